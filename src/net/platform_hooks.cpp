#include "net/platform_hooks.h"

#include <string>

#include "input/key_events.h"
#include "input/key_stream.h"
#include "platform/clock.h"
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
void ReadWhileIdle() { attached->ReadWhileIdle(); }
void NoteFrame(long long frame) {
  if (attached) attached->NoteFrame(frame, StateHash);
}

// The lockstep as a key source: it takes this side's live keys and applies both sides' due keys.
class LockstepKeys : public input::KeySource {
 public:
  void ApplyDue(double now) override {
    for (const input::KeyEvent& event : attached->TakeDueEvents(now)) input::ApplyKeyEvent(event);
  }
  bool TakeLiveKey(const input::KeyEvent& event) override {
    attached->RouteLiveEvent(event);
    return true;
  }
};
LockstepKeys lockstep_keys;

}  // namespace

void AttachToPlatform(Session* session) {
  attached = session;
  platform::SetWaitGate(session ? Gate : nullptr);
  platform::SetRealTimeIdle(session ? ReadWhileIdle : nullptr);
  if (session)
    input::AddKeySource(&lockstep_keys, input::KeySlot::kNetwork);
  else
    input::RemoveKeySource(&lockstep_keys);
  record::SetFrameListener(session ? NoteFrame : nullptr);
}

}  // namespace net
