// The built-in pilot inside the game's own process: its hands on the keys, the flight keys it
// chooses in set situations, a shot dodged, and a stage's last enemy hunted down, its module
// taken and the stage left through the vortex.
#include "pilot/autopilot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/combat_fixture.h"
#include "frontend/autopilot_answers.h"
#include "frontend/story_session.h"
#include "game/game.h"
#include "game/game_fixture.h"
#include "game/play_frame.h"
#include "pilot/pilot_keys.h"
#include "pilot/screen_up.h"
#include "state/ship_keys.h"
#include "state/switches.h"

namespace {

using input::KeyDown;
using state::world;

class Autopilot : public testing::Test {
 protected:
  void SetUp() override {
    game_test::StartHeadless();
    combat_test::BuildTestSheets();
    state::switches = state::Switches();
    pilot::ScreenUp(pilot::Screen::kMenus);
    world.player_count = 1;
    game::NewStoryGame();
    ClearField();
  }
  void TearDown() override {
    input::RemoveKeySource(&frontend::AutopilotKeys());
    pilot::ScreenUp(pilot::Screen::kMenus);
    input::ResetKeyboard();
  }
  static void ClearField() {
    for (auto& e : state::tables.enemies) e.alive = 0;
    for (auto& s : state::tables.shots) s.active = 0;
    for (auto& m : state::tables.modules) m.active = 0;
  }
  // An enemy of the kind at (x, y), standing still unless it is given a speed.
  static state::EnemyRecord& PlaceEnemy(int index, int kind, float x, float y) {
    state::EnemyRecord& e = state::tables.enemies[index];
    e.alive = 1;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.heading = 0;
    combat::InitEnemy(index);
    e.speed = 0;
    return e;
  }
  // Ship 1 with its centre at (cx, cy), facing up, at rest.
  static void PlaceShip(float cx, float cy) {
    state::PlayerShip& s = world.players[1];
    s.x = cx - 10;
    s.y = cy - 8;
    s.heading = 0;
    s.speed = 0;
    state::WrapShipAndFollow(1);
  }
  // The pilot's keys for the game as it stands, as a string of the held ship keys: L R U D F.
  static std::string FlightKeys() {
    pilot::KeyChoice keys;
    pilot::ChooseFlightKeys(keys);
    std::string held;
    const state::ShipKeys k = state::ShipKeysOf(1);
    const std::pair<int, char> names[] = {
        {k.left, 'L'}, {k.right, 'R'}, {k.thrust, 'U'}, {k.reverse, 'D'}, {k.fire, 'F'}};
    for (const auto& [code, name] : names)
      if (keys.down[code]) held += name;
    return held;
  }
};

TEST_F(Autopilot, LetsGoOnlyOfTheKeysItPressedAndOfAllOfThemWhenTheScreenChanges) {
  pilot::ScreenUp(pilot::Screen::kPlay);
  input::SetKey(platform::kKeyEnter, true);  // held by someone else
  pilot::KeyChoice both;
  both.Hold(platform::kKeyEnter);
  both.Hold(platform::kKeyLeft);
  pilot::PilotHold(both);
  EXPECT_TRUE(KeyDown(platform::kKeyLeft));
  pilot::PilotHold(pilot::KeyChoice{});
  EXPECT_FALSE(KeyDown(platform::kKeyLeft));
  EXPECT_TRUE(KeyDown(platform::kKeyEnter)) << "not the pilot's to release";

  pilot::KeyChoice up;
  up.Hold(platform::kKeyUp);
  pilot::PilotHold(up);
  pilot::ScreenUp(pilot::Screen::kPlay);  // the same screen again: hands stay on
  EXPECT_TRUE(KeyDown(platform::kKeyUp));
  pilot::ScreenUp(pilot::Screen::kShop);
  EXPECT_FALSE(KeyDown(platform::kKeyUp));
  EXPECT_TRUE(KeyDown(platform::kKeyEnter));
}

// Start-up resets the pilot with the other globals: the menus are up and it holds no key, so a key
// held at start by someone else is not its to release.
TEST_F(Autopilot, StartUpLeavesThePilotInTheMenusWithItsHandsOffTheKeys) {
  pilot::ScreenUp(pilot::Screen::kPlay);
  pilot::KeyChoice up;
  up.Hold(platform::kKeyUp);
  pilot::PilotHold(up);
  ASSERT_TRUE(KeyDown(platform::kKeyUp));
  game_test::StartHeadless();
  EXPECT_EQ(pilot::CurrentScreen(), pilot::Screen::kMenus);
  input::SetKey(platform::kKeyUp, true);  // held by someone else
  pilot::PilotHold(pilot::KeyChoice{});
  EXPECT_TRUE(KeyDown(platform::kKeyUp));
}

// Ship 1's centre at (1210, 1208) facing up unless stated; one standing enemy of kind 1.
TEST_F(Autopilot, ChoosesItsFlightKeysByWhereTheEnemiesAre) {
  struct Case {
    const char* what;
    float ship_x, ship_y;
    float enemy_x, enemy_y;
    std::string keys;
  };
  const Case cases[] = {
      {"dead ahead in range: fire, holding a slow approach", 1210, 1208, 1210, 1078, "UF"},
      {"far to the left: turn left and get going", 1210, 1208, 990, 1208, "LU"},
      {"far to the right", 1210, 1208, 1430, 1208, "RU"},
      {"just across the right seam, not far to the left", 2395, 1200, 215, 1200, "RU"},
      {"just across the top seam, not far below", 1200, 10, 1200, 2300, "UF"},
      {"too close ahead: back away, still firing", 1210, 1208, 1210, 1150, "DF"},
  };
  for (const Case& c : cases) {
    ClearField();
    PlaceShip(c.ship_x, c.ship_y);
    PlaceEnemy(1, 1, c.enemy_x, c.enemy_y);
    EXPECT_EQ(FlightKeys(), c.keys) << c.what;
  }
}

TEST_F(Autopilot, HoldsFireWhenTheBatteryIsAlmostEmptyAndLeavesTheShieldedBossForItsCarrier) {
  PlaceShip(1210, 1208);
  PlaceEnemy(1, 1, 1210, 1078);
  world.players[1].battery_drain = world.players[1].battery_max - 0.3f;
  EXPECT_EQ(FlightKeys(), "U");

  ClearField();
  world.players[1].battery_drain = 0;
  PlaceEnemy(1, 13, 1000, 1208);  // the boss, nearer, to the left
  PlaceEnemy(2, 11, 1500, 1208);  // its carrier to the right
  EXPECT_EQ(FlightKeys()[0], 'R');
  state::tables.enemies[2].alive = 0;
  EXPECT_EQ(FlightKeys()[0], 'L');
}

TEST_F(Autopilot, KeepsItsHandsOffADestroyedShipAndOneInsideTheVortex) {
  PlaceShip(1210, 1208);
  PlaceEnemy(1, 1, 990, 1208);
  world.players[1].alive = 0;
  EXPECT_EQ(FlightKeys(), "");
  world.players[1].alive = 1;
  world.exit_timer[1] = 131;
  EXPECT_EQ(FlightKeys(), "");
}

TEST_F(Autopilot, HuntsTheOtherShipInAHeadOnHeadGame) {
  game::StartHeadOnHead();
  ClearField();
  // Ship 2 far to the left of ship 1 and an enemy nearer on its right: ship 1 turns to ship 2.
  world.players[1].x = 1200;
  world.players[1].y = 1200;
  world.players[2].x = 800;
  world.players[2].y = 1200;
  state::WrapShipAndFollow(1);
  state::WrapShipAndFollow(2);
  PlaceEnemy(1, 1, 1400, 1208);
  EXPECT_EQ(FlightKeys()[0], 'L');
}

// An enemy shot comes straight down at the ship from 110 ahead, no enemy near. Left alone the
// ship is hit; the pilot gets out of its way.
TEST_F(Autopilot, GetsOutOfTheWayOfAShot) {
  for (const bool pilot : {false, true}) {
    SetUp();
    PlaceShip(1210, 1208);
    PlaceEnemy(1, 1, 1210, 300);  // far: no threat of its own, not in range
    combat::SpawnShot(1210, 1098, 3, 180, 1, 60, 1.0f);
    if (pilot) input::AddKeySource(&frontend::AutopilotKeys(), input::KeySlot::kPilot);
    for (int frame = 0; frame < 45; ++frame) ASSERT_EQ(game::PlayFrame(), game::FrameEnd::kNext);
    if (pilot)
      EXPECT_EQ(world.players[1].shield, 35.0f);
    else
      EXPECT_LT(world.players[1].shield, 35.0f) << "the shot must be on target";
    TearDown();
  }
}

// The last wave's last enemy, carrying a module: the pilot shoots it, takes the module, flies into
// the vortex, and answers the stage score and the shop; stage 2 begins.
TEST_F(Autopilot, FinishesAStageThroughTheVortexAndTheShop) {
  state::switches.invulnerable = true;
  world.wave = 3;
  PlaceShip(1210, 1208);
  PlaceEnemy(1, 1, 1700, 700).drop = 1;
  input::AddKeySource(&frontend::AutopilotKeys(), input::KeySlot::kPilot);
  int most_energy = 0;
  game::FrameEnd end = game::FrameEnd::kNext;
  for (int frame = 0; frame < 3000 && end == game::FrameEnd::kNext; ++frame) {
    end = game::PlayFrame();
    most_energy = std::max(most_energy, world.players[1].reserve_energy);
  }
  ASSERT_EQ(end, game::FrameEnd::kStageCleared);
  EXPECT_TRUE(frontend::FollowPlayOutcome(end));
  EXPECT_EQ(world.stage, 2);
  EXPECT_EQ(most_energy, 75) << "the module was picked up";
  EXPECT_GE(world.players[1].score, 50) << "the enemy's worth, then the stage score";
  EXPECT_EQ(pilot::CurrentScreen(), pilot::Screen::kShop) << "the last screen answered";
}

}  // namespace
