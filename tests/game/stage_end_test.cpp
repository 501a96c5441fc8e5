// The stage-end sequence frame by frame: exit timers, the vortex, the catch, and the boss stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/story_session.h"
#include "game/game.h"
#include "game/play_frame.h"
#include "game_fixture.h"
#include "state/combat_tables.h"

namespace {

using game::FrameEnd;
using state::world;

class StageEndTest : public testing::Test {
 protected:
  void SetUp() override {
    game_test::StartHeadless();
    world.player_count = 1;
    game::NewStoryGame();
    world.players[1].shield = 1e9f;
  }
  static void ClearEnemies() {
    for (auto& e : state::tables.enemies) e.alive = 0;
  }
  static int Vortices() {
    int n = 0;
    for (int i = 1; i <= state::kCelestialCount; ++i)
      n += world.celestials[i].active == 1 && world.celestials[i].kind == 10;
    return n;
  }
};

TEST_F(StageEndTest, LastWaveGoneOpensTheVortexAndACaughtShipSinksIntoIt) {
  world.wave = 3;
  ClearEnemies();
  world.wave_cleared = 1;
  for (int frame = 1; frame <= 135; ++frame) {
    ASSERT_EQ(game::PlayFrame(), FrameEnd::kNext);
    // Both timers count, player 2's too although it does not play; they stop at 130.
    EXPECT_EQ(world.exit_timer[1], std::min(frame, 130));
    EXPECT_EQ(world.exit_timer[2], std::min(frame, 130));
    EXPECT_EQ(world.wave, 3);
    EXPECT_EQ(Vortices(), frame < 6 ? 0 : 5) << frame;  // stage 1 has 3 bodies
  }
  EXPECT_EQ(world.vortex_x, 1390);
  EXPECT_EQ(world.vortex_y, 1240);
  // Fly the ship onto the vortex: caught in the next frame, then it shrinks one step a frame.
  world.players[1].x = 1390 - 10 + 5;
  world.players[1].y = 1240 - 8 - 5;
  state::WrapShipAndFollow(1);
  ASSERT_EQ(game::PlayFrame(), FrameEnd::kNext);
  EXPECT_EQ(world.exit_timer[1], 131);
  EXPECT_EQ(world.exit_timer[2], 130);
  for (int frame = 1; frame < 19; ++frame) ASSERT_EQ(game::PlayFrame(), FrameEnd::kNext);
  EXPECT_EQ(world.exit_timer[1], 131);
  EXPECT_NEAR(world.players[1].vortex_scale, 0.05f, 1e-5);
  EXPECT_EQ(world.players[1].speed, 0);
}

TEST_F(StageEndTest, ACompletedStageGoesThroughTheShopToTheNextStage) {
  // The shop waits for keys: should it never end, the test fails instead of hanging.
  platform::InitPlatform({.headless = true, .quit_after = platform::Now() + 300});
  input::ResetInput();
  platform::SetQuitHandler([] {
    std::fputs("the shop did not end\n", stderr);
    std::_Exit(3);
  });
  world.wave = 3;
  ClearEnemies();
  world.wave_cleared = 1;
  for (int frame = 1; frame <= 10; ++frame) ASSERT_EQ(game::PlayFrame(), FrameEnd::kNext);
  world.players[1].x = 1390 - 10;
  world.players[1].y = 1240 - 8;
  state::WrapShipAndFollow(1);
  for (int frame = 1; frame < 20; ++frame) ASSERT_EQ(game::PlayFrame(), FrameEnd::kNext);
  EXPECT_EQ(world.exit_timer[1], 131);
  world.stage_seconds = 3;
  world.players[1].shield = 35;  // the stage score counts the shield

  // The stage score ends on Enter; in the shop six steps down reach Exit.
  const int t0 = static_cast<int>(platform::Now() * 1000) + 1000;
  std::string script = std::to_string(t0) + " down Enter\n" + std::to_string(t0 + 5000) + " up Enter\n";
  int t = t0 + 15500;
  for (int i = 0; i < 6; ++i, t += 100)
    script += std::to_string(t) + " down Down\n" + std::to_string(t + 50) + " up Down\n";
  script += std::to_string(t + 500) + " down Enter\n" + std::to_string(t + 600) + " up Enter\n";
  std::vector<input::KeyEvent> events;
  std::string error;
  ASSERT_TRUE(input::ParseKeyScript(script, events, error)) << error;
  input::SetKeyScript(std::move(events));
  platform::RecordSoundCalls(true);

  ASSERT_EQ(game::PlayFrame(), FrameEnd::kStageCleared);              // the ship vanished inside the vortex
  EXPECT_TRUE(frontend::FollowPlayOutcome(FrameEnd::kStageCleared));  // the shop, then stage 2
  const auto calls = platform::RecordedSoundCalls();
  platform::RecordSoundCalls(false);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front(), "stop");
  EXPECT_NE(std::find(calls.begin(), calls.end(), "music Sound/atmosphere.mp3"), calls.end());
  EXPECT_EQ(world.stage, 2);
  EXPECT_EQ(world.wave, 1);
  EXPECT_EQ(world.exit_timer[1], 0);
  EXPECT_EQ(world.stage_seconds, 0);
  EXPECT_EQ(world.message_timer, 60);
  EXPECT_EQ(world.players[1].x, 1200);
  EXPECT_EQ(world.players[1].vortex_scale, 1);
  EXPECT_EQ(world.celestials[4].kind, 9);  // stage 2's sun
  int alive = 0;
  for (const auto& e : state::tables.enemies) alive += e.alive != 0;
  EXPECT_EQ(alive, 10);  // stage 2, wave 1
}

TEST_F(StageEndTest, BossStageEndsFiveFramesAfterTheBossAndAReplayStartsAgainAtStage1) {
  world.stage = 5;
  game::StageSetup();
  ClearEnemies();
  world.playing_again = 1;  // after the ending the game goes on from stage 1 without asking
  for (int frame = 1; frame <= 4; ++frame) {
    ASSERT_EQ(game::PlayFrame(), FrameEnd::kNext);
    EXPECT_EQ(world.exit_timer[1], frame);
    EXPECT_EQ(world.exit_timer[2], frame);
  }
  ASSERT_EQ(game::PlayFrame(), FrameEnd::kBossBeaten);
  EXPECT_TRUE(frontend::FollowPlayOutcome(FrameEnd::kBossBeaten));  // the ending, then stage 1
  EXPECT_EQ(world.stage, 1);
  EXPECT_EQ(world.exit_timer[1], 0);
  EXPECT_EQ(world.message_timer, 60);
}

TEST_F(StageEndTest, ADestroyedShipBlowsUpInStagesAndTheMusicStops) {
  platform::RecordSoundCalls(true);
  world.players[1].alive = 0;
  world.tick3 = 0;
  ASSERT_EQ(game::PlayFrame(), FrameEnd::kNext);
  EXPECT_EQ(world.death_timer[1], 1);
  bool first_blast = false;
  for (const auto& ex : state::tables.explosions)
    first_blast |= ex.active != 0 && ex.size == 2 && ex.x == 1200 && ex.y == 1200 - 3;
  EXPECT_TRUE(first_blast);
  for (int frame = 2; frame <= 40; ++frame) ASSERT_EQ(game::PlayFrame(), FrameEnd::kNext);
  const auto calls = platform::RecordedSoundCalls();
  platform::RecordSoundCalls(false);
  // Five fixed blasts (timer 1, 3, 5, 6, 10) and one on every third frame while 8 < timer < 30.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "sfx 3"), 5 + 7);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "stop"), 1);  // at timer 15
  EXPECT_EQ(world.death_timer[1], 40);
}

TEST_F(StageEndTest, ADuelHasNoBossStage) {
  // A duel keeps the stage number of the last story game; its element 1 is no boss.
  world.stage = 5;
  world.game_mode = 2;
  world.player_count = 2;
  world.players[2] = world.players[1];
  ClearEnemies();
  for (int frame = 1; frame <= 10; ++frame) ASSERT_EQ(game::PlayFrame(), FrameEnd::kNext);
  EXPECT_EQ(world.exit_timer[1], 0);
  EXPECT_EQ(world.exit_timer[2], 0);
}

}  // namespace
