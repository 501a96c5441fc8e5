/*
 * Saves rollback state by copying each part of FrameState from the module that owns it, and puts
 * it back through the matching setters in the same order. A frame is played again by turning the
 * platform's resimulating mode on around one PlayFrame call, with ResimulatedWaitEnd as what each
 * wait runs when it ends.
 */
#include "game/frame_state.h"

#include "input/key_stream.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "record/trace.h"

namespace game {

void SaveFrameState(FrameState& saved) {
  saved.world = state::world;
  saved.tables = state::tables;
  saved.random = platform::RandomState();
  saved.pilot = pilot::pilot_state;
  saved.keyboard = input::CurrentKeyboard();
  saved.clock = platform::Now();
  saved.presentation = render::presentation;
  saved.frames_shown = platform::FramesShown();
  saved.traced_frames = record::TracedFrames();
  saved.snapshot_count = record::CurrentFrameCount();
  saved.recorder = record::CurrentRecorderClock();
}

// Every field of FrameState is restored here in the order SaveFrameState saved it, so a field
// added to the struct needs a line in both functions.
void RestoreFrameState(const FrameState& saved) {
  state::world = saved.world;
  state::tables = saved.tables;
  platform::SetRandomState(saved.random);
  pilot::pilot_state = saved.pilot;
  input::RestoreKeyboard(saved.keyboard);
  platform::SetClock(saved.clock);
  render::presentation = saved.presentation;
  platform::SetFramesShown(saved.frames_shown);
  record::SetTracedFrames(saved.traced_frames);
  record::RestoreFrameCount(saved.snapshot_count);
  record::RestoreRecorderClock(saved.recorder);
}

namespace {

// The end of a wait played again: the keys, then the recording's clock, as at every wait's end.
void ResimulatedWaitEnd(double now) {
  input::ApplyDueResimulated(now);
  record::RecorderWaitEnded(now);
}

}  // namespace

FrameEnd PlayFrameAgain() {
  // The mode is switched off again right after the frame, so only this one frame is played
  // silently.
  platform::SetResimulating(true, ResimulatedWaitEnd);
  const FrameEnd end = PlayFrame();
  platform::SetResimulating(false);
  return end;
}

}  // namespace game
