#include "net/platform_hooks.h"

#include <string>

#include "platform/clock.h"
#include "platform/key_events.h"
#include "platform/platform.h"
#include "record/snapshot.h"

namespace net {
namespace {

// The session the hooks below lead to (the hooks take plain functions).
Session* attached = nullptr;

uint64_t Fnv1a(const std::string& text) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : text) h = (h ^ c) * 0x100000001b3ull;
  return h;
}

// The hash of the whole state of play: of its snapshot line.
uint64_t StateHash() { return Fnv1a(record::SnapshotLine()); }

bool Gate(double target) { return attached->Gate(target); }
void RouteLiveEvent(const platform::KeyEvent& event) { attached->RouteLiveEvent(event); }
void ApplyDueEvents(double now) {
  for (const platform::KeyEvent& event : attached->TakeDueEvents(now)) platform::ApplyKeyEvent(event);
}
void NoteFrame(long long frame) {
  if (attached) attached->NoteFrame(frame, StateHash);
}

}  // namespace

void AttachToPlatform(Session* session) {
  attached = session;
  platform::SetWaitGate(session ? Gate : nullptr);
  platform::SetLiveEventRouter(session ? RouteLiveEvent : nullptr);
  platform::SetTimedEventSource(session ? ApplyDueEvents : nullptr);
  record::SetFrameListener(session ? NoteFrame : nullptr);
}

}  // namespace net
