#pragma once
// Network play's rollback: everything a frame of play reads and writes, saved whole at the start of
// a frame and put back, and frames played again silently from there. Whoever adds state that play
// reads or changes adds it to FrameState (the one list of what is saved).
#include <cstdint>

#include "game/play_frame.h"
#include "input/keyboard.h"
#include "pilot/pilot_state.h"
#include "record/recorder.h"
#include "record/snapshot.h"
#include "render/present.h"
#include "state/combat_tables.h"
#include "state/world.h"

namespace game {

struct FrameState {
  state::World world;
  state::CombatTables tables;
  uint64_t random = 0;  // the random source
  pilot::PilotState pilot;
  input::KeyboardState keyboard;      // held keys, taps, typed characters
  double clock = 0;                   // the program clock
  render::Presentation presentation;  // the page drawn on, the last frame's time
  long long frames_shown = 0;         // the tap rule counts shown pages
  long long traced_frames = 0;        // the trace's and the snapshot's frame numbers
  record::FrameCount snapshot_count;
  record::RecorderClock recorder;  // the waits the recording has seen
};
// The pages are not saved: every frame of play draws them whole before it reads them.

// Copies the state as it stands now into saved.
void SaveFrameState(FrameState& saved);
// Puts saved back: the clock, the random source, the keys and everything play reads.
void RestoreFrameState(const FrameState& saved);
// Plays one frame again after a restore, silently: no sound is started (a sound holder gets them),
// no page goes to the window, no pacing and no gate; its waits move the clock at once and only the
// network's and the pilot's keys apply at them (and the recording's clock). Its recording, trace
// and snapshot lines are written as usual (network play holds them until confirmed).
FrameEnd PlayFrameAgain();

}  // namespace game
