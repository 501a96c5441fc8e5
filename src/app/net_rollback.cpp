#include "app/net_rollback.h"

#include <string>
#include <vector>

#include "app/running_game.h"
#include "frontend/hs_file.h"
#include "input/key_events.h"
#include "input/keyboard.h"
#include "pilot/pilot_state.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "record/held_frames.h"
#include "record/snapshot.h"
#include "render/present.h"

namespace app {

NetRollback::~NetRollback() { Drop(); }

void NetRollback::Start() {
  if (active_) return;
  active_ = true;
  record::HoldFrameLines(true);
  session_.HoldHashes(true);
  sounds_.Hold();
  session_.PlayAhead(window_);
}

void NetRollback::Stop() {
  record::WriteHeldFrames(record::HeldFrames());
  record::HoldFrameLines(false);
  session_.HoldHashes(false);
  sounds_.Release();
  session_.PlayAhead(0);
  slots_.clear();
  active_ = false;
}

void NetRollback::Drop() {
  if (!active_) return;
  record::HoldFrameLines(false);
  session_.PlayAhead(0);
  slots_.clear();
  platform::SetSoundHolder(nullptr);
  active_ = false;
}

void NetRollback::FrameStarts() {
  if (active_) {
    session_.Listen();
    PlayAgainIfLate(slots_.size());
    ConfirmFrames();
  }
  if (session_.GuestAway()) TakeNewGuest();
  // A screen sliding in keeps the lockstep: everything before it is settled first.
  if (window_ <= 0 || render::presentation.transition_pending == 1) return Settle();
  Start();
  const long long frame = record::CurrentFrameCount().frame + 1;
  slots_.push_back({frame, {}});
  game::SaveFrameState(slots_.back().state);
  sounds_.BeginFrame(frame);
  sounds_.StartOld(frame);
}

// The other side's keys came for a wait already passed: back to the last frame that began before
// it, and the frames since played again, silently, up to (not including) the end-th.
void NetRollback::PlayAgainIfLate(size_t end) {
  const double late = session_.MispredictedFrom();
  if (late < 0 || slots_.empty()) return;
  size_t from = 0;
  while (from + 1 < slots_.size() && slots_[from + 1].state.clock < late) ++from;
  if (from >= end) return;
  GoBackTo(from);
  session_.NoteRollback(static_cast<long long>(end - from));
  for (size_t k = from; k < end; ++k) {
    if (k > from) game::SaveFrameState(slots_[k].state);
    sounds_.BeginFrame(slots_[k].frame);
    if (game::PlayFrameAgain() == game::FrameEnd::kAgain) {
      // A frame that leaves play or pauses now: it is played as the present frame, confirmed.
      GoBackTo(k);
      slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(k), slots_.end());
      return;
    }
  }
}

// Puts back the k-th frame saved as it began: the state, the keys taken since, and the lines and
// hashes held of it and of the frames after it.
void NetRollback::GoBackTo(size_t k) {
  game::RestoreFrameState(slots_[k].state);
  session_.Rewind(slots_[k].state.clock);
  record::DropHeldFrames(k);
  session_.DropHashesFrom(slots_[k].frame);
}

// A frame is confirmed once the other side's keys cover its last wait (where the next began).
void NetRollback::ConfirmFrames() {
  while (!slots_.empty()) {
    const double next_start = slots_.size() > 1 ? slots_[1].state.clock : platform::Now();
    if (!session_.Covers(next_start)) return;
    record::WriteHeldFrames(1);
    session_.ReleaseHashes(slots_.front().frame);
    sounds_.Confirm(slots_.front().frame);
    slots_.pop_front();
  }
}

// Holds the clock until the other side's keys cover it, as the lockstep's gate does.
void NetRollback::WaitForConfirmation() {
  session_.PlayAhead(0);
  while (!session_.Gate(platform::Now())) platform::PumpWindow();
}

// The guest went quiet in the middle of play (no goodbye): its keys end where they stopped, so
// every frame played is final as it was played; the keys it held are let go here, and the game
// holds at this frame's start until a new guest takes it over as it stands (or the wait ends the
// game: ConnectionLost).
void NetRollback::TakeNewGuest() {
  if (active_) Stop();
  // Let go as events, so that the recording (which goes to the new guest too) holds them.
  for (int code = 1; code < platform::kKeyCount; ++code) {
    const bool guests =
        net::PeerMaySend(net::Role::kGuest, {0, net::NetEvent::kDown, static_cast<uint8_t>(code)});
    // A key the built-in pilot holds is the pilot's, on both sides alike.
    if (guests && input::CurrentKeyboard().keys[code] && !pilot::pilot_state.pressed[code])
      input::ApplyKeyEvent({platform::Now(), input::KeyEvent::kUp, code, ""});
  }
  const std::vector<uint8_t> game = RunningGameBytes();
  const std::vector<uint8_t> table = frontend::HighScoreFileBytes();
  while (!session_.TakeRejoiningGuest(platform::Now(), std::string(table.begin(), table.end()), game))
    if (!platform::PumpWindow()) platform::RequestQuit();  // the window closed meanwhile
}

bool NetRollback::MayCommit() {
  if (platform::Resimulating()) return false;
  if (!active_) return true;
  WaitForConfirmation();
  if (session_.MispredictedFrom() >= 0) {
    session_.PlayAhead(window_);
    return false;
  }
  ConfirmFrames();
  Stop();
  return true;
}

void NetRollback::Settle(bool mid_frame) {
  if (!active_) return;
  for (;;) {
    WaitForConfirmation();
    if (session_.MispredictedFrom() < 0) break;
    const double at = platform::Now();
    PlayAgainIfLate(mid_frame ? slots_.size() - 1 : slots_.size());
    platform::SetClock(at);  // the frame in progress, if any, stays where it was
    if (mid_frame) break;
  }
  ConfirmFrames();
  Stop();
}

}  // namespace app
