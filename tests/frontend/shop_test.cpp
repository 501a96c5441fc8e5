// The upgrade shop: purchases and their refusals, the equipment list, the takeover of a surviving
// second ship, and both players' keys in a whole shop visit.
#include "frontend/shop.h"

#include "frontend/screens.h"
#include "frontend_fixture.h"
#include "state/world.h"

namespace frontend_test {
namespace {

using frontend::front;
using state::PlayerShip;
using state::world;

// A ship as a new story game leaves it.
PlayerShip NewShip(int p) {
  PlayerShip s;
  s.alive = 1;
  s.shield = 35;
  s.shield_max = 35;
  s.reverse_max = 1.4f;
  s.thrust = 0.2f;
  s.battery_max = 10;
  s.weapon_level = 1;
  s.turn_divisor = 8;
  s.base_frame = p == 1 ? 2 : 6;
  s.frame = s.base_frame;
  s.shot_power = 1.0f;
  s.player_id = p;
  return s;
}

class FrontendShop : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    world.players[1] = NewShip(1);
    world.players[2] = NewShip(2);
    world.current_player = 1;
  }
  PlayerShip& ship() { return world.players[1]; }
};

TEST_F(FrontendShop, RepairTakesFifteenForOnePointAndNeverPassesTheMaximum) {
  ship().shield = 10;
  ship().reserve_energy = 14;
  EXPECT_FALSE(frontend::TryPurchase(1));
  EXPECT_EQ(ship().shield, 10.0f);
  EXPECT_EQ(ship().reserve_energy, 14);

  ship().reserve_energy = 40;
  EXPECT_TRUE(frontend::TryPurchase(1));
  EXPECT_EQ(ship().shield, 11.0f);
  EXPECT_EQ(ship().reserve_energy, 25);
  EXPECT_EQ(CountSound("sfx 11"), 1);

  ship().shield = 34.5f;
  EXPECT_TRUE(frontend::TryPurchase(1));
  EXPECT_EQ(ship().shield, 35.0f);
  EXPECT_FALSE(frontend::TryPurchase(1));  // full: no energy taken
  EXPECT_EQ(ship().reserve_energy, 10);
}

TEST_F(FrontendShop, EachUpgradeStopsAtItsLastModel) {
  struct Case {
    int line;
    int allowed;  // upgrades accepted from a new ship before the refusal
    int price;
  };
  const Case cases[] = {{2, 3, 500}, {3, 2, 500}, {4, 2, 450}, {5, 2, 400}, {6, 2, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ship() = NewShip(1);
    ship().reserve_energy = 10000;
    for (int i = 0; i < c.allowed; ++i) EXPECT_TRUE(frontend::TryPurchase(c.line));
    EXPECT_FALSE(frontend::TryPurchase(c.line));
    EXPECT_EQ(ship().reserve_energy, 10000 - c.allowed * c.price);
  }
  EXPECT_EQ(CountSound("sfx 12"), 11);
}

TEST_F(FrontendShop, UpgradesChangeTheShipAndTheFittedModels) {
  ship().reserve_energy = 10000;
  ship().shield = 20;
  frontend::MarkFittedEquipment();
  const int new_ship[17] = {0, 0, 7, 7, 7, 0, 7, 7, 0, 7, 7, 0, 7, 7, 0, 7, 7};
  for (int m = 1; m <= 16; ++m) EXPECT_EQ(front.equipment_dim[m], new_ship[m]) << m;

  frontend::TryPurchase(4);  // a new shield comes full
  EXPECT_EQ(ship().shield_max, 42);
  EXPECT_EQ(ship().shield, 42.0f);
  for (int i = 0; i < 2; ++i) frontend::TryPurchase(5);
  // Two engine upgrades leave the float nearest 0.6, just above it: a third is refused.
  EXPECT_EQ(ship().thrust, 0.6f);
  EXPECT_GT(static_cast<double>(ship().thrust), 0.6);
  EXPECT_FALSE(frontend::TryPurchase(5));
  EXPECT_FLOAT_EQ(ship().reverse_max, 2.2f);
  frontend::TryPurchase(2);
  frontend::TryPurchase(3);
  frontend::TryPurchase(6);
  frontend::MarkFittedEquipment();
  // Front and Back; Class II; Aleus II; SW-L2 and SW-HI lit together; Varny-B.
  const int upgraded[17] = {0, 0, 0, 7, 7, 7, 0, 7, 7, 0, 7, 7, 0, 0, 7, 0, 7};
  for (int m = 1; m <= 16; ++m) EXPECT_EQ(front.equipment_dim[m], upgraded[m]) << m;
}

TEST_F(FrontendShop, SurvivingSecondShipTakesOverRecordOne) {
  world.player_count = 2;
  world.players[1].alive = 0;
  world.players[1].score = 1234;
  PlayerShip& two = world.players[2];
  two.score = 777;
  two.reserve_energy = 321;
  two.weapon_level = 3;
  two.shield = 12;
  two.shots_fired = 9;
  world.stage_seconds_at_exit[2] = 88;
  frontend::SettleSurvivors();
  EXPECT_EQ(world.player_count, 1);
  EXPECT_EQ(state::world.player2_moved, 1);
  EXPECT_EQ(state::world.player1_final_score, 1234);
  const PlayerShip& one = world.players[1];
  EXPECT_EQ(one.alive, 1);
  EXPECT_EQ(world.players[2].alive, 0);
  EXPECT_EQ(one.score, 777);
  EXPECT_EQ(one.reserve_energy, 321);
  EXPECT_EQ(one.weapon_level, 3);
  EXPECT_EQ(one.shield, 12.0f);
  EXPECT_EQ(one.shots_fired, 9);
  EXPECT_EQ(one.base_frame, 6);  // keeps its own look and shot tag
  EXPECT_EQ(one.player_id, 2);
  EXPECT_EQ(world.stage_seconds_at_exit[1], 88);
}

TEST_F(FrontendShop, OnlyADestroyedShipChangesTheGame) {
  world.player_count = 2;
  world.players[2].alive = 0;
  world.players[1].score = 5;
  frontend::SettleSurvivors();
  EXPECT_EQ(world.player_count, 1);
  EXPECT_EQ(state::world.player2_moved, 0);
  EXPECT_EQ(world.players[1].score, 5);

  world.player_count = 2;
  world.players[2].alive = 1;
  frontend::SettleSurvivors();
  EXPECT_EQ(world.player_count, 2);

  world.player_count = 1;
  world.players[1].alive = 0;
  frontend::SettleSurvivors();
  EXPECT_EQ(state::world.player2_moved, 0);
}

// A whole visit with both ships alive. Player 1's stage score ends on Enter, player 2's on Q.
// Player 1 repairs once with Enter held long, then leaves through Exit; during player 2's turn the
// arrows and Enter do nothing, and E, D and Q drive the menu.
TEST_F(FrontendShop, BothPlayersShopWithTheirOwnKeys) {
  world.player_count = 2;
  render::presentation.transition_pending = 1;
  ship().shield = 20;
  ship().reserve_energy = 100;
  PlayerShip& two = world.players[2];
  two.shield = 20;
  two.reserve_energy = 100;
  std::string script =
      // stage scores: player 1 holds Enter from the start; player 2 presses Q
      "0 down Enter\n5000 up Enter\n10000 down Q\n10100 up Q\n"
      // player 1's turn: repair with Enter held for a second, then six times Down and Enter
      "14000 down Enter\n15000 up Enter\n";
  int t = 15500;
  for (int i = 0; i < 6; ++i, t += 100)
    script += std::to_string(t) + " down Down\n" + std::to_string(t + 50) + " up Down\n";
  script += "16500 down Enter\n16600 up Enter\n";
  // player 2's turn: Enter and Down do nothing; Q repairs; E/D then Q on Exit.
  script += "19000 down Enter\n19100 up Enter\n19150 down Down\n19200 up Down\n19300 down Q\n19400 up Q\n";
  t = 19600;
  for (int i = 0; i < 6; ++i, t += 100)
    script += std::to_string(t) + " down D\n" + std::to_string(t + 50) + " up D\n";
  script += "20500 down E\n20550 up E\n20700 down D\n20750 up D\n21000 down Q\n21100 up Q\n";
  Script(script);
  frontend::RunUpgradeShop();
  EXPECT_EQ(ship().shield, 21.0f);
  EXPECT_EQ(ship().reserve_energy, 85);
  EXPECT_EQ(two.shield, 21.0f);
  EXPECT_EQ(two.reserve_energy, 85);
  EXPECT_GE(platform::Now(), 21.0);
  EXPECT_EQ(CountSound("music Sound/atmosphere.mp3"), 1);
  EXPECT_EQ(CountSound("sfx 13"), 10);
}

}  // namespace
}  // namespace frontend_test
