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
  kAgain,         // network play: the frame was played on a wrong guess and is played again
};

// Network play's rollback looks over the frames of play: told before each frame PlayUntilOutcome
// plays, and asked before a frame does what cannot be undone (leave play, open the pause prompt,
// hold on F2). Null (the default): no rollback, nothing changes.
class FrameGuard {
 public:
  virtual ~FrameGuard() = default;
  // Before every frame of play PlayUntilOutcome plays (not before a frame played again).
  virtual void FrameStarts() = 0;
  // True once the frame so far is confirmed as played; false when it must be played again
  // (PlayFrame then returns kAgain and changes nothing more).
  virtual bool MayCommit() = 0;
};
void SetFrameGuard(FrameGuard* guard);

// Runs one whole frame of play: counters, both view passes, presentation, the death and
// stage-end sequences, the pause prompt, screenshot, pacing and the trace line.
FrameEnd PlayFrame();
// Starts the battle music and plays frames until one ends with an outcome, which it returns.
FrameEnd PlayUntilOutcome();

}  // namespace game
