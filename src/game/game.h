#pragma once
// The game's set-ups for the main menu and the story session (frames of play: play_frame.h).
namespace game {

// A new story game for player_count players; ends with StageSetup().
void NewStoryGame();
// Sets up a head-on-head game (two players); the main menu then runs the game.
void StartHeadOnHead();
// Gives player p's ship the values of a new game (story or duel): in play, the first of every
// fitting, full shield, no score or energy, standing still at the middle of the view, heading up,
// in its resting frame (base_frame must be set). shot_power is what a story game and a duel set
// differently.
void FreshShip(int p, float shot_power);
// Sets up the current stage: planets, suns, ships' per-stage fields, wave 1 or the boss.
void StageSetup();
// Places the vortex beside the stage's sun.
void PlaceVortex();

}  // namespace game
