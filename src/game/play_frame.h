#pragma once
// One frame of play, the unit the game loop repeats (and the frame benchmark measures).

namespace game {

// How a frame of play ended.
enum class FrameEnd {
  kNext,     // go on with the next frame
  kRestart,  // a new stage was set up: restart the loop (the battle music starts again)
  kLeave,    // the game is over or was quit: return to the menu
};

// Runs one whole frame of play: counters, both view passes, presentation, the death and
// stage-end sequences, the stage changes, the pause prompt, screenshot, pacing and the trace line.
FrameEnd PlayFrame();

}  // namespace game
