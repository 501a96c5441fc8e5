// The built-in pilot at the screens between stages: it fires at the stage score once "Press Fire"
// shows, shops in its order and leaves, skips the story pages and the ending's closing text, and
// answers N to the final score and the play-again prompt. Every screen also gets a late scripted
// key, so a pilot that fails to answer shows as a late return rather than a hang.
#include "frontend/autopilot_answers.h"

#include "frontend/screens.h"
#include "frontend_fixture.h"
#include "game/game.h"
#include "pilot/screen_up.h"
#include "state/switches.h"
#include "state/world.h"

namespace frontend_test {
namespace {

using state::world;

class PilotAnswers : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    state::switches = state::Switches();
    pilot::ScreenUp(pilot::Screen::kMenus);
    input::AddKeySource(&frontend::AutopilotKeys(), input::KeySlot::kPilot);
  }
  void TearDown() override {
    input::RemoveKeySource(&frontend::AutopilotKeys());
    pilot::ScreenUp(pilot::Screen::kMenus);
    state::switches = state::Switches();
    FrontendTest::TearDown();
  }
  // Seconds the screen took.
  template <typename Screen>
  double Timed(Screen screen) {
    const double start = platform::Now();
    screen();
    return platform::Now() - start;
  }
};

TEST_F(PilotAnswers, FiresAtTheStageScoreOnlyOnceItSaysPressFire) {
  world.player_count = 2;
  game::NewStoryGame();
  world.players[1].score = 100;
  world.players[2].score = 100;
  world.stage_seconds_at_exit[1] = world.stage_seconds_at_exit[2] = 10;
  Script("20000 down Enter\n20100 up Enter\n21000 down Q\n21100 up Q\n");
  // Each player's screen takes 152 frames at 1/65 s before it listens, then one tap.
  const double taken = Timed(frontend::RunStageScore);
  EXPECT_GT(taken, 2 * 152 / 65.0);
  EXPECT_LT(taken, 10.0);
  EXPECT_EQ(world.players[1].score, 100 - 5 + 400);
  EXPECT_EQ(world.players[2].score, 100 - 5 + 400);
}

// Upgrades one of each in the order weapon, shield, engines, turning, battery (the least fitted
// first), then repairs; then Exit.
TEST_F(PilotAnswers, ShopsInItsOrderUntilNothingMoreCanBeBought) {
  struct Case {
    const char* what;
    int players;
    int energy[2];
    float shield[2];
    // After the visit:
    int weapon[2], shield_max[2];
    float thrust[2], turn_divisor[2], battery_max[2];
    int energy_left[2];
    float shield_left[2];
  };
  const Case cases[] = {
      {"weapon, shield (refilled), battery",
       1,
       {1300, 0},
       {20, 35},
       {2, 1},
       {42, 35},
       {0.2f, 0.2f},
       {8, 8},
       {15, 10},
       {50, 0},
       {42, 35}},
      {"a second weapon only after one of everything",
       1,
       {2750, 0},
       {35, 35},
       {3, 1},
       {42, 35},
       {0.4f, 0.2f},
       {6, 8},
       {15, 10},
       {100, 0},
       {42, 35}},
      {"repairs until full",
       1,
       {100, 0},
       {30, 35},
       {1, 1},
       {35, 35},
       {0.2f, 0.2f},
       {8, 8},
       {10, 10},
       {25, 0},
       {35, 35}},
      {"each player with its own keys",
       2,
       {16, 950},
       {30, 35},
       {1, 2},
       {35, 42},
       {0.2f, 0.2f},
       {8, 8},
       {10, 10},
       {1, 0},
       {31, 42}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world.player_count = c.players;
    game::NewStoryGame();
    for (int p = 1; p <= c.players; ++p) {
      world.players[p].reserve_energy = c.energy[p - 1];
      world.players[p].shield = c.shield[p - 1];
    }
    // A late fallback: Exit by hand, long after a pilot would have left.
    std::string script;
    for (int t = 60000; t < 61000; t += 100)
      script += std::to_string(t) + " down Down\n" + std::to_string(t + 50) + " up Down\n";
    Script(script + "62000 down Enter\n62100 up Enter\n63000 down Q\n63100 up Q\n");
    EXPECT_LT(Timed(frontend::RunUpgradeShop), 30.0);
    for (int p = 1; p <= c.players; ++p) {
      const state::PlayerShip& s = world.players[p];
      EXPECT_EQ(s.weapon_level, c.weapon[p - 1]) << p;
      EXPECT_EQ(s.shield_max, c.shield_max[p - 1]) << p;
      EXPECT_EQ(s.battery_max, c.battery_max[p - 1]) << p;
      EXPECT_EQ(s.reserve_energy, c.energy_left[p - 1]) << p;
      EXPECT_EQ(s.shield, c.shield_left[p - 1]) << p;
      EXPECT_EQ(s.thrust, c.thrust[p - 1]) << p;
      EXPECT_EQ(s.turn_divisor, c.turn_divisor[p - 1]) << p;
    }
  }
}

TEST_F(PilotAnswers, SkipsTheStoriesAndTheEndingAndDeclinesTheLastPrompts) {
  world.player_count = 1;
  game::NewStoryGame();
  world.players_at_start = 1;
  world.players[1].score = 500;  // qualifies: there is no table yet
  Script("40000 down Esc\n40100 up Esc\n41000 down N\n41100 up N\n");
  // Each screen closes with a slide-out of about 1.5 s.
  EXPECT_LT(Timed(frontend::RunStoryIntro), 2.5);  // 81 s unanswered
  EXPECT_LT(Timed(frontend::RunBossStory), 2.5);   // 41 s unanswered
  // The flash and the fade take 41 frames at 1/33 s whatever is pressed; the text waits for Esc.
  EXPECT_LT(Timed(frontend::RunEnding), 41 / 33.0 + 1.0);
  EXPECT_EQ(pilot::CurrentScreen(), pilot::Screen::kEndingText);
  EXPECT_LT(Timed(frontend::RunFinalScore), 2.5);
  EXPECT_EQ(pilot::CurrentScreen(), pilot::Screen::kFinalScore) << "the record prompt came up";
  EXPECT_FALSE(std::filesystem::exists(dir_ / "data/hs.dat"));
  double taken = 0;
  int replay = -1;
  taken = Timed([&] { replay = frontend::RunPlayAgain(); });
  EXPECT_LT(taken, 2.5);
  EXPECT_EQ(replay, 0);
}

TEST_F(PilotAnswers, AnInvulnerableRunIsNotOfferedAHighScore) {
  state::switches.invulnerable = true;
  world.players_at_start = 1;
  world.players[1].score = 500;
  Script("5000 down N\n5100 up N\n");
  EXPECT_EQ(Timed(frontend::RunFinalScore), 0.0);
  EXPECT_NE(pilot::CurrentScreen(), pilot::Screen::kFinalScore);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "data/hs.dat"));
}

}  // namespace
}  // namespace frontend_test
