/*
 * Tests module pickups. In story play each module adds 75 reserve energy and plays sound 6. In
 * head-on-head play, types 1 to 6 each raise one ship stat up to a cap, and the module is used up
 * even when the stat is already at its cap. A destroyed ship collects nothing, and when two ships
 * overlap a module, player 1's pass takes it. Modules are drawn with a frame that follows tick6,
 * and a spawn into a full table of modules is lost.
 */
#include <gtest/gtest.h>

#include "combat_fixture.h"

namespace combat_test {
namespace {

class CombatModules : public CombatTest {};

TEST_F(CombatModules, StoryModulesAreWorth75Each) {
  OnePlayer(1000, 1000);
  platform::RecordSoundCalls(true);
  for (int i = 0; i < 3; ++i) combat::SpawnModule(1005, 1003, 1);
  for (int frame = 0; frame < 3; ++frame) combat::UpdateModules();
  // Three modules at 75 each give 3 × 75 = 225, with one sfx 6 per pickup.
  EXPECT_EQ(state::world.players[1].reserve_energy, 225);
  EXPECT_EQ(platform::RecordedSoundCalls(), (std::vector<std::string>{"sfx 6", "sfx 6", "sfx 6"}));
  for (int i = 1; i <= state::kModuleCount; ++i) EXPECT_EQ(state::tables.modules[i].active, 0);
}

TEST_F(CombatModules, HeadOnHeadEffectsAndCaps) {
  struct Case {
    const char* name;
    int type;
    state::PlayerShip before, after;
  };
  auto ship = [](float shield, int shield_max, int weapon, float turn, float thrust, float reverse,
                 float battery) {
    state::PlayerShip s;
    s.shield = shield;
    s.shield_max = shield_max;
    s.weapon_level = weapon;
    s.turn_divisor = turn;
    s.thrust = thrust;
    s.reverse_max = reverse;
    s.battery_max = battery;
    return s;
  };
  // Type 1 repairs 3 shield up to shield max; 2 adds a weapon level up to 4; 3 lowers the turn
  // divisor by 2, down to 4; 4 sets shield max and shield to 49; 5 adds 0.2 thrust and 0.4
  // reverse, up to 0.6 thrust; 6 adds 5 battery, up to 20.
  const Case cases[] = {
      {"red repairs 3", 1, ship(20, 35, 1, 8, 0.2f, 1.4f, 10), ship(23, 35, 1, 8, 0.2f, 1.4f, 10)},
      {"red caps at max", 1, ship(34, 35, 1, 8, 0.2f, 1.4f, 10), ship(35, 35, 1, 8, 0.2f, 1.4f, 10)},
      {"weapon", 2, ship(20, 35, 3, 8, 0.2f, 1.4f, 10), ship(20, 35, 4, 8, 0.2f, 1.4f, 10)},
      {"weapon at 4", 2, ship(20, 35, 4, 8, 0.2f, 1.4f, 10), ship(20, 35, 4, 8, 0.2f, 1.4f, 10)},
      {"turning", 3, ship(20, 35, 1, 6, 0.2f, 1.4f, 10), ship(20, 35, 1, 4, 0.2f, 1.4f, 10)},
      {"turning at 4", 3, ship(20, 35, 1, 4, 0.2f, 1.4f, 10), ship(20, 35, 1, 4, 0.2f, 1.4f, 10)},
      {"shield upgrade", 4, ship(20, 42, 1, 8, 0.2f, 1.4f, 10), ship(49, 49, 1, 8, 0.2f, 1.4f, 10)},
      {"shield at 49", 4, ship(20, 49, 1, 8, 0.2f, 1.4f, 10), ship(20, 49, 1, 8, 0.2f, 1.4f, 10)},
      {"engine", 5, ship(20, 35, 1, 8, 0.4f, 1.8f, 10), ship(20, 35, 1, 8, 0.6f, 2.2f, 10)},
      {"engine at 0.6", 5, ship(20, 35, 1, 8, 0.6f, 2.2f, 10), ship(20, 35, 1, 8, 0.6f, 2.2f, 10)},
      {"battery", 6, ship(20, 35, 1, 8, 0.2f, 1.4f, 15), ship(20, 35, 1, 8, 0.2f, 1.4f, 20)},
      {"battery at 20", 6, ship(20, 35, 1, 8, 0.2f, 1.4f, 20), ship(20, 35, 1, 8, 0.2f, 1.4f, 20)},
  };
  for (const Case& c : cases) {
    state::tables.Reset();
    state::world.player_count = 2;
    // Mode 2 is head-on-head, where a module changes a stat instead of adding reserve energy.
    state::world.game_mode = 2;
    state::world.current_player = 1;
    state::world.players[1] = c.before;
    PlaceShip(1, 1000, 1000);
    // Shield and shield max are set again after PlaceShip, so the case's values are the ones the
    // module meets.
    state::world.players[1].shield = c.before.shield;
    state::world.players[1].shield_max = c.before.shield_max;
    combat::SpawnModule(1002, 1002, c.type);
    combat::UpdateModules();
    const state::PlayerShip& s = state::world.players[1];
    EXPECT_EQ(state::tables.modules[1].active, 0) << c.name;  // used up even without effect
    EXPECT_FLOAT_EQ(s.shield, c.after.shield) << c.name;
    EXPECT_EQ(s.shield_max, c.after.shield_max) << c.name;
    EXPECT_EQ(s.weapon_level, c.after.weapon_level) << c.name;
    EXPECT_FLOAT_EQ(s.turn_divisor, c.after.turn_divisor) << c.name;
    EXPECT_NEAR(s.thrust, c.after.thrust, 1e-6) << c.name;
    EXPECT_NEAR(s.reverse_max, c.after.reverse_max, 1e-6) << c.name;
    EXPECT_FLOAT_EQ(s.battery_max, c.after.battery_max) << c.name;
    EXPECT_EQ(s.reserve_energy, 0) << c.name;
  }
}

TEST_F(CombatModules, DestroyedShipCollectsNothingAndPlayerOneComesFirst) {
  OnePlayer(1000, 1000);
  state::world.players[1].alive = 0;
  combat::SpawnModule(1005, 1003, 1);
  combat::UpdateModules();
  // A destroyed ship leaves the module floating.
  EXPECT_EQ(state::tables.modules[1].active, 1);
  EXPECT_EQ(state::world.players[1].reserve_energy, 0);

  state::world.player_count = 2;
  PlaceShip(1, 1000, 1000);
  PlaceShip(2, 1004, 1000);
  // Passes run in player order, so player 1 takes the module first and player 2's pass finds it
  // gone.
  for (int p = 1; p <= 2; ++p) {
    state::world.current_player = p;
    combat::UpdateModules();
  }
  EXPECT_EQ(state::world.players[1].reserve_energy, 75);
  EXPECT_EQ(state::world.players[2].reserve_energy, 0);
}

TEST_F(CombatModules, PulseFramesAndFullTable) {
  OnePlayer(1200, 1200);  // camera (890, 968)
  combat::SpawnModule(1000, 1000, 1);
  combat::SpawnModule(1100, 1000, 3);
  state::world.tick6 = 4;
  combat::UpdateModules();
  // At tick6 4, type 1 shows 74 and type 3 shows 80; row 33 with columns 111 and 211 lies one
  // pixel in from each module's corner relative to camera (890, 968).
  EXPECT_EQ(platform::WorkPage()[33 * 640 + 111], 70 + 4);
  EXPECT_EQ(platform::WorkPage()[33 * 640 + 211], 70 + 10);
  // Filling slots 3 to kModuleCount leaves no room for the next spawn.
  for (int i = 3; i <= state::kModuleCount; ++i) combat::SpawnModule(0, 0, 1);
  combat::SpawnModule(5, 5, 2);  // all 20 in use: lost
  for (int i = 1; i <= state::kModuleCount; ++i) EXPECT_NE(state::tables.modules[i].x, 5);
}

}  // namespace
}  // namespace combat_test
