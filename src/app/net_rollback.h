#pragma once
// Network play's rollback during play: each frame of play is saved as it starts; the side plays on
// ahead of the other side's keys within the window; when keys come for a wait already passed, the
// frame before it is put back and the frames since are played again silently. Trace, snapshot
// and hash lines and sounds are held until their frames are confirmed. Menus, prompts and
// transitions keep the lockstep: a frame that would leave play, open the prompt, hold on F2 or
// slide a screen in first waits until everything before it is confirmed.
#include <deque>

#include "app/rollback_sounds.h"
#include "game/frame_state.h"
#include "game/play_frame.h"
#include "net/session.h"

namespace app {

class NetRollback : public game::FrameGuard {
 public:
  // window: how far, seconds, play may run ahead of the other side's keys (0: lockstep).
  NetRollback(net::Session& session, double window) : session_(session), window_(window) {}
  ~NetRollback() override;

  void FrameStarts() override;
  bool MayCommit() override;
  // Waits until every frame played is confirmed, plays again what must be, and writes what was
  // held: before a screen slides in, or mid_frame when the program ends inside a frame (that frame
  // is never finished, as without rollback). Throws ConnectionLost.
  void Settle(bool mid_frame = false);
  // Drops whatever is held (the connection is lost).
  void Drop();

 private:
  struct Slot {
    long long frame;  // the frame's number (the snapshot's count)
    game::FrameState state;
  };
  void Start();
  void Stop();
  void PlayAgainIfLate(size_t end);
  void GoBackTo(size_t k);
  void ConfirmFrames();
  void WaitForConfirmation();
  void TakeNewGuest();

  net::Session& session_;
  double window_;
  bool active_ = false;
  std::deque<Slot> slots_;  // the frames not confirmed yet, oldest first
  RollbackSounds sounds_;
};

}  // namespace app
