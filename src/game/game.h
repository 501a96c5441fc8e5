#pragma once
// The game's set-ups for the main menu and the story session (frames of play: play_frame.h).
#include <cstdint>
#include <span>

namespace game {

// A planet or sun of a story stage as StageSetup places it.
struct BodyPlacement {
  float x, y;    // world position of the centre
  int32_t kind;  // planets.spr frame: state::kYellowSun, state::kWhiteSun or a planet
  float spin_rate;
};
// The planets and suns of story stage 1..4 in celestial element order, from element 1; none for
// any other stage.
std::span<const BodyPlacement> StageBodies(int stage);
// The vortex opens this far above and left of the stage's sun, and spins at this rate.
constexpr float kVortexOffset = 80;
constexpr float kVortexSpinRate = 25;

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
