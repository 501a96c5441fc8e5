// The stage score: the total and its rounding, the number formats, and the screen's timing and
// fire keys.
#include "frontend/stage_score.h"

#include "frontend/screen_common.h"
#include "frontend/screens.h"
#include "frontend_fixture.h"
#include "state/numbers.h"
#include "state/world.h"

namespace frontend_test {
namespace {

using state::world;

TEST(FrontendStageScoreSums, TotalRoundsHalvesToEvenAndStopsAtZero) {
  struct Case {
    int32_t score, seconds, shots, percent, total;
  };
  const Case cases[] = {
      {100, 95, 2, 0, 52},  // 100 - 47.5 - 0.5
      {100, 95, 0, 0, 52},  // 52.5 goes to the even 52
      {100, 97, 0, 0, 52},  // 51.5 goes to the even 52
      {10, 300, 0, 0, 0},   // negative becomes 0
      {0, 0, 0, 100, 400},  // a full shield adds 400
      {1000, 100, 37, 50, 1141},
  };
  for (const Case& c : cases)
    EXPECT_EQ(frontend::StageTotal(c.score, c.seconds, c.shots, c.percent), c.total)
        << c.score << " " << c.seconds << " " << c.shots << " " << c.percent;
}

TEST(FrontendStageScoreSums, QuotientsAndPercentagesAreWrittenAsTheScreenShowsThem) {
  EXPECT_EQ(frontend::QuotientText(95 / 2.0f), "47.5");
  EXPECT_EQ(frontend::QuotientText(100 / 2.0f), "50");
  EXPECT_EQ(frontend::QuotientText(37 / 4.0f), "9.25");
  EXPECT_EQ(frontend::QuotientText(0), "0");
  EXPECT_EQ(state::Percentage(35, 35), 100);
  EXPECT_EQ(state::Percentage(0, 35), 0);
  EXPECT_EQ(state::Percentage(7, 42), 17);  // 16.67
  EXPECT_EQ(state::Percentage(5, 0), 0);    // no shield fitted: nothing to divide by
}

class FrontendStageScore : public FrontendTest {};

TEST_F(FrontendStageScore, HeldFireEndsOnTheLastFrameAndStoresTheTotal) {
  world.player_count = 1;
  world.players[1].score = 100;
  world.players[1].shield = 35;
  world.players[1].shield_max = 35;
  world.players[1].shots_fired = 2;
  world.stage_seconds_at_exit[1] = 95;
  input::SetKey(platform::kKeyEnter, true);
  Script("4000 up Enter\n");
  const double start = platform::Now();
  frontend::RunStageScore();
  EXPECT_EQ(world.players[1].score, 452);
  EXPECT_EQ(CountSound("sfx 13"), 5);
  // 152 frames of at least 1/65 s, then the slide-out, then the release of Enter.
  EXPECT_GE(platform::Now() - start, 4.0);
  EXPECT_GE(platform::Now() - start, 152 / 65.0);
}

TEST_F(FrontendStageScore, SecondPlayerWaitsForQ) {
  world.player_count = 2;
  for (int p = 1; p <= 2; ++p) {
    world.players[p].score = 1000;
    world.players[p].shield_max = 35;
    world.stage_seconds_at_exit[p] = 10;
  }
  // Player 1's screen takes Enter; on player 2's screen Enter does nothing until Q at 12 s.
  Script("3000 down Enter\n3100 up Enter\n8000 down Enter\n9000 up Enter\n12000 down Q\n12100 up Q\n");
  frontend::RunStageScore();
  EXPECT_GE(platform::Now(), 12.0);
  EXPECT_EQ(world.players[1].score, 995);
  EXPECT_EQ(world.players[2].score, 995);
}

}  // namespace
}  // namespace frontend_test
