#pragma once
// The game's set-ups for the main menu and the story session (frames of play: play_frame.h).
namespace game {

// A new story game for player_count players; ends with StageSetup().
void NewStoryGame();
// Sets up the current stage: planets, suns, ships' per-stage fields, wave 1 or the boss.
void StageSetup();
// Places the vortex beside the stage's sun.
void PlaceVortex();

}  // namespace game
