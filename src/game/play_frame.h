#pragma once
// One frame of play, the unit the game loop repeats (and the frame benchmark measures).

namespace game {

// How a frame of play ended: go on, or the outcome the front end's story session acts on. Every
// outcome's trace line is already written.
enum class FrameEnd {
  kNext,          // go on with the next frame
  kStageCleared,  // every living ship left a story stage through the vortex
  kBossBeaten,    // the boss stage is over
  kGameOver,      // every ship of a story game is lost (a duel's double loss counts too)
  kDuelOver,      // a head-on-head ship is lost
  kQuit,          // the player answered Y at the pause prompt (the screen is already faded out)
};

// Runs one whole frame of play: counters, both view passes, presentation, the death and
// stage-end sequences, the pause prompt, screenshot, pacing and the trace line.
FrameEnd PlayFrame();
// Starts the battle music and plays frames until one ends with an outcome, which it returns.
FrameEnd PlayUntilOutcome();

}  // namespace game
