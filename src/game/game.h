#pragma once
// The game's entry points for the main menu and the between-stage screens.
namespace game {

// Runs one game, story or head-on-head, until it ends or the player quits at the pause prompt.
void RunGameLoop();
// The same loop entered from the state as it stands, the frame-rate count included (play resumed
// from a snapshot).
void ContinueGameLoop();
// A new story game for player_count players; ends with StageSetup().
void NewStoryGame();
// Sets up the current stage: planets, suns, ships' per-stage fields, wave 1 or the boss.
void StageSetup();
// Places the vortex beside the stage's sun.
void PlaceVortex();

}  // namespace game
