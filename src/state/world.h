#pragma once
// The shared state of a game: the wrapping play field, the player ships and their cameras and
// timers, the planets, suns and vortex, the star fields, and the game and settings globals.
// Tables are indexed from 1 (element 0 unused) except menu_stars, which uses 0..200.
#include <cstdint>
#include <string>

#include "input/controls.h"
#include "render/effects.h"

namespace state {

constexpr float kFieldSize = 2400.0f;
constexpr int kMaxPlayers = 2;
constexpr int kCelestialCount = 8;
constexpr int kStarCount = 800;

// world.game_mode: a story game or a duel.
constexpr int32_t kStoryGame = 1;
constexpr int32_t kHeadOnHead = 2;
// The story's stages 1..4, then the boss stage.
constexpr int32_t kStoryStages = 4;
constexpr int32_t kBossStage = 5;

// Celestial kinds (planets.spr frames) with rules of their own; the others are planets.
constexpr int32_t kYellowSun = 2;
constexpr int32_t kWhiteSun = 9;
constexpr int32_t kVortex = 10;
inline bool IsSun(int32_t kind) { return kind == kYellowSun || kind == kWhiteSun; }

// The nine positions of wrapped drawing, in the order used everywhere.
constexpr float kWrapOffsets[9][2] = {{0, 0},       {2400, 0},      {-2400, 0},    {0, 2400},    {0, -2400},
                                      {2400, 2400}, {-2400, -2400}, {-2400, 2400}, {2400, -2400}};

struct PlayerShip {
  int32_t alive = 0;             // 1 while in play
  float x = 0, y = 0;            // world position of the sprite's top-left corner
  float view_x = 0, view_y = 0;  // sprite position on the work page
  float speed = 0;               // signed, units per frame
  int32_t reserve_energy = 0;
  int32_t frame = 0;  // main.spr frame, base_frame - 1 .. base_frame + 1
  float heading = 0;  // degrees in [0, 359); grows turning left
  float shield = 0;
  int32_t shield_max = 0;
  float thrust = 0;
  float turn_divisor = 0;  // turns 22.5 / turn_divisor degrees per frame
  int32_t fire_delay = 0;
  float shot_power = 0;
  float reverse_max = 0;
  float battery_drain = 0;
  float battery_max = 0;
  int32_t weapon_level = 0;  // 1..4
  float vortex_scale = 0;
  int32_t base_frame = 0;  // 2 for player 1, 6 for player 2
  int32_t score = 0;
  int32_t shots_fired = 0;
  int32_t player_id = 0;
};

struct CelestialBody {
  int32_t active = 0;
  float x = 0, y = 0;  // world position of the centre
  int32_t kind = 0;    // planets.spr frame: kYellowSun, kWhiteSun, kVortex or a planet
  float spin = 0;
  float spin_rate = 0;
};

struct Star {
  float x = 0, y = 0;
  int32_t colour = 0;
};

struct World {
  PlayerShip players[kMaxPlayers + 1];
  CelestialBody celestials[kCelestialCount + 1];
  Star stars[kStarCount + 2];                           // 1..800 used
  render::MenuStar menu_stars[render::kMenuStarCount];  // 0..200 used

  // Per-player arrays, elements 1..2.
  float camera_x[kMaxPlayers + 1] = {};
  float camera_y[kMaxPlayers + 1] = {};
  int32_t death_timer[kMaxPlayers + 1] = {};
  int32_t exit_timer[kMaxPlayers + 1] = {};
  int32_t stage_seconds_at_exit[kMaxPlayers + 1] = {};
  int32_t low_shield_armed[kMaxPlayers + 1] = {};

  // Game globals.
  int32_t player_count = 0;
  int32_t current_player = 0;
  int32_t game_mode = 0;  // kStoryGame or kHeadOnHead
  int32_t stage = 0;      // 1..kStoryStages, then kBossStage
  int32_t wave = 0;
  int32_t wave_cleared = 0;
  int32_t message_timer = 0;
  int32_t stage_seconds = 0;
  int32_t fps = 0;
  int32_t frame_count = 0;       // frames counted towards the next fps figure
  double second_mark = 0;        // clock second at which the current fps count started
  int32_t playing_again = 0;     // 1 once play again was chosen after the ending (snapshot key "replay_mode")
  int32_t players_at_start = 0;  // player_count when the story game began (final score)
  int32_t player2_moved = 0;     // set by the shop when player 2's ship takes player 1's place
  int32_t player1_final_score = 0;  // player 1's score kept when that happens
  float vortex_x = 0, vortex_y = 0;
  int32_t show_fps = 0;
  int32_t tick2 = 0, tick3 = 0, tick4 = 0, tick5 = 0, tick6 = 0, tick8 = 0, tick200 = 0;

  // Start-up values: everything zero.
  void Reset() { *this = World(); }
};
extern World world;

struct Settings {
  int32_t game_speed = input::kNormalSpeed;  // frames per second: kNormalSpeed or kSlowSpeed
  int32_t graphic_mode = 1;                  // 1 SCALE2X, 2 STRETCH
  int32_t sfx_volume = 3;                    // 0..4
  int32_t music_volume = 3;
  std::string palette_name = "NORMAL";
  int32_t display_flags = 0;  // from data/setup.dat
  int32_t minimap_x = 587;
  int32_t minimap_y = 428;

  // Start-up values (the defaults start-up sets).
  void Reset() { *this = Settings(); }
};
extern Settings settings;

// Counts one frame towards the frame rate: once the clock is more than a second past
// second_mark, fps takes the count, stage_seconds grows by one and a new count starts at the
// clock's second rounded. The game loop and the menus that can show the rate call it every frame.
void CountFrameRate();
// After a move of ship p: wrap x and y (below 0 -> 2400, above 2400 -> 0) and set the camera.
void WrapShipAndFollow(int p);
// Degrees to radians as the game does it (3.14159, not a finer pi).
inline float GameRadians(float degrees) { return 3.14159f * degrees / 180.0f; }

}  // namespace state
