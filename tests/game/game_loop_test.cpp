// A story game played headless through NewStoryGame and RunGameLoop with a key script, checked
// through the trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "frontend/story_session.h"
#include "game/game.h"
#include "game_fixture.h"
#include "input/key_doubles.h"
#include "input/key_events.h"
#include "input/keyboard.h"
#include "record/trace.h"

namespace {

using game_test::HeldDuring;
using game_test::Json;
using state::world;

// Plays a story game for player_count players with the script; returns the trace.
// The ships are made hard to destroy so that the enemies cannot end a flight test early.
std::vector<Json> PlayStory(const std::string& script, int player_count = 1, bool tough = true) {
  game_test::StartHeadless(script);
  const std::string path = game_test::TempPath("trace.jsonl");
  EXPECT_TRUE(record::OpenTrace(path));
  world.player_count = player_count;
  game::NewStoryGame();
  if (tough)
    for (int p = 1; p <= player_count; ++p) world.players[p].shield = 1e9f;
  frontend::RunGame();
  record::CloseTrace();
  std::vector<Json> frames = game_test::ReadTrace(path);
  std::remove(path.c_str());
  return frames;
}

const Json& P1(const Json& frame) { return frame["players"][0]; }

TEST(GameLoopTest, ThrustCoastAndReverseFollowTheSpeedRules) {
  // Up for 2 s, then coast to a stop; reverse for 0.5 s at 4 s, then coast; quit at 6 s.
  const auto frames =
      PlayStory("0 down Up\n2015 up Up\n4015 down Down\n4515 up Down\n6015 down Esc\n6115 down Y\n");
  ASSERT_GT(frames.size(), 150u);
  const float thrust = 0.2f;
  int reached_top = 0, forward_stops = 0, reverse_stops = 0;
  for (size_t k = 2; k <= frames.size(); ++k) {
    const double before = P1(frames[k - 2])["speed"](), now = P1(frames[k - 1])["speed"]();
    const bool up = HeldDuring(frames, k, 0, 2015), down = HeldDuring(frames, k, 4015, 4515);
    SCOPED_TRACE("frame " + std::to_string(k));
    if (up) {
      EXPECT_NEAR(now, std::min(before + thrust, 4.4), 1e-5);
      if (now > 4.39) ++reached_top;
    } else if (down) {
      EXPECT_NEAR(now, std::max(before - 0.7 * thrust, -1.4), 1e-5);
    } else if (before > 0) {
      // Coasting forward: 0.5 x thrust a frame, and anything up to 2 x thrust stops dead.
      if (now == 0) {
        EXPECT_LE(before - 0.5 * thrust, 2 * thrust + 1e-5);
        ++forward_stops;
      } else {
        EXPECT_NEAR(now, before - 0.5 * thrust, 1e-5);
        EXPECT_GE(now, 2 * thrust - 1e-5);
      }
    } else if (before < 0) {
      // Coasting backwards climbs by 0.5 x thrust to 0, where the same rule holds it.
      if (now == 0) {
        EXPECT_GE(before + 0.5 * thrust, -1e-5);
        ++reverse_stops;
      } else {
        EXPECT_NEAR(now, before + 0.5 * thrust, 1e-5);
      }
    } else {
      EXPECT_EQ(now, 0);
    }
    // No drift: the ship moves along its heading (0, straight up) by its new speed.
    EXPECT_NEAR(P1(frames[k - 1])["y"]() - P1(frames[k - 2])["y"](), -now, 1e-3);
    EXPECT_EQ(P1(frames[k - 1])["x"](), 1200);
  }
  EXPECT_GT(reached_top, 10);  // 4.4 is reached after 22 frames and held
  EXPECT_EQ(forward_stops, 1);
  EXPECT_EQ(reverse_stops, 1);
  // The speed that the reverse key reached is the reverse limit.
  double lowest = 0;
  for (const Json& f : frames) lowest = std::min(lowest, P1(f)["speed"]());
  EXPECT_NEAR(lowest, -1.4, 1e-5);
}

TEST(GameLoopTest, TurnsBy22Point5OverTurnDivisorAndWrapsAt359) {
  // Left for 4 s: 2.8125 degrees a frame, once past the wrap point; then right for 1 s, back
  // past 0.
  const auto frames = PlayStory(
      "0 down Left\n4015 up Left\n4015 down Right\n5015 up Right\n"
      "5515 down Esc\n5615 down Y\n");
  int wraps_left = 0, wraps_right = 0;
  for (size_t k = 2; k <= frames.size(); ++k) {
    const double before = P1(frames[k - 2])["heading"](), now = P1(frames[k - 1])["heading"]();
    SCOPED_TRACE("frame " + std::to_string(k));
    EXPECT_GE(now, 0);
    EXPECT_LT(now, 359);
    if (HeldDuring(frames, k, 0, 4015)) {
      double expected = before + 22.5 / 8;
      if (expected >= 359) {
        expected = 0;
        ++wraps_left;
      }
      EXPECT_NEAR(now, expected, 1e-3);
    } else if (HeldDuring(frames, k, 4015, 5015)) {
      double expected = before - 22.5 / 8;
      if (expected < 0) {
        expected += 360;
        ++wraps_right;
      }
      EXPECT_NEAR(now, expected, 1e-3);
    } else {
      EXPECT_EQ(now, before);
    }
  }
  EXPECT_EQ(wraps_left, 1);
  EXPECT_EQ(wraps_right, 1);
}

TEST(GameLoopTest, FlyingOffTheTopComesBackAtTheBottomEdge) {
  const auto frames = PlayStory("0 down Up\n9015 down Esc\n9115 down Y\n");
  int wraps = 0;
  for (size_t k = 1; k < frames.size(); ++k) {
    const double before = P1(frames[k - 1])["y"](), now = P1(frames[k])["y"]();
    if (now > before) {
      ++wraps;
      EXPECT_LT(before, 4.41);
      EXPECT_EQ(now, 2400);  // the fraction past the seam is dropped
    }
  }
  EXPECT_EQ(wraps, 1);
}

TEST(GameLoopTest, AnEmptyBatteryOnlySlowsTheFire) {
  platform::RecordSoundCalls(true);
  const auto frames = PlayStory("0 down Enter\n6015 up Enter\n7015 down Esc\n7115 down Y\n");
  std::vector<size_t> shot_frames;
  for (size_t k = 1; k <= frames.size(); ++k) {
    const double before = k >= 2 ? P1(frames[k - 2])["shots_fired"]() : 0;
    const double now = P1(frames[k - 1])["shots_fired"]();
    if (now > before) {
      EXPECT_EQ(now, before + 1);
      shot_frames.push_back(k);
    }
    EXPECT_LE(P1(frames[k - 1])["battery_drain"](), 10);
  }
  // Twenty shots 5 frames apart drain 10.4 of 10; after that one shot every 14 frames.
  ASSERT_GT(shot_frames.size(), 25u);
  for (size_t i = 1; i < shot_frames.size(); ++i)
    EXPECT_EQ(shot_frames[i] - shot_frames[i - 1], i < 20 ? 5u : 14u) << "shot " << i;
  const auto& calls = platform::RecordedSoundCalls();
  EXPECT_EQ(static_cast<size_t>(std::count(calls.begin(), calls.end(), "sfx 1")), shot_frames.size());
  platform::RecordSoundCalls(false);
  // Released, the battery recharges 0.4 a frame once the fire delay is over.
  const Json& last = P1(frames.back());
  EXPECT_EQ(last["battery_drain"](), 0);
}

TEST(GameLoopTest, PausePromptQuitsWithYAndWithZ) {
  for (const char* key : {"Y", "Z"}) {
    SCOPED_TRACE(key);
    const auto frames = PlayStory(std::string("1015 down Esc\n1115 up Esc\n1515 down ") + key + "\n");
    ASSERT_FALSE(frames.empty());
    // The frame that saw Esc is the last one; nothing is written while the prompt is open.
    EXPECT_LT(frames.back()["clock"](), 1.015 + 0.04);
    EXPECT_GE(frames.back()["clock"](), 1.015);
    EXPECT_EQ(frames.back()["frame"](), static_cast<double>(frames.size()));
  }
}

TEST(GameLoopTest, PausePromptResumesWithNAndFreezesTheGame) {
  const auto frames = PlayStory(
      "0 down Up\n1015 down Esc\n1115 up Esc\n2015 down N\n2115 up N\n2515 down Esc\n2615 up Esc\n"
      "2715 down Y\n");
  size_t resumed = 0;
  for (size_t k = 1; k < frames.size(); ++k) {
    const double t0 = frames[k - 1]["clock"](), t1 = frames[k]["clock"]();
    EXPECT_EQ(frames[k]["frame"](), frames[k - 1]["frame"]() + 1);
    if (t1 - t0 > 0.5) {
      resumed = k;
      EXPECT_LT(t0, 1.06);
      EXPECT_GT(t1, 2.015);
      // Nothing advanced during the pause: the ship is one frame further on.
      EXPECT_NEAR(P1(frames[k])["y"](), P1(frames[k - 1])["y"]() - 4.4, 1e-3);
    }
  }
  EXPECT_GT(resumed, 0u);
  EXPECT_GE(frames.back()["clock"](), 2.515);
}

// What the window does when it loses the focus, done as Q goes down: tap the focus-loss key.
void LoseFocusOnQ(const input::KeyEvent& e) {
  if (e.kind != input::KeyEvent::kDown || e.scan_code != platform::kKeyQ) return;
  if (const int key = input::FocusLossKey()) {
    input::QueueLiveKeyEvent(input::KeyEvent::kDown, key);
    input::QueueLiveKeyEvent(input::KeyEvent::kUp, key);
  }
}

TEST(GameLoopTest, EscAnswersThePausePromptAsNAndAFocusLossThereChangesNothing) {
  // Esc opens the prompt; the focus is lost at 1.5 s while it is open; Esc at 2.015 goes on as
  // its release comes; Esc at 3.015 opens the prompt again and Y quits.
  key_doubles::KeyObserverDouble lose_focus(LoseFocusOnQ);
  const auto frames = PlayStory(
      "0 down Up\n1015 down Esc\n1115 up Esc\n1500 down Q\n1550 up Q\n2015 down Esc\n2115 up Esc\n"
      "3015 down Esc\n3115 up Esc\n3215 down Y\n");
  std::vector<size_t> gaps;
  for (size_t k = 1; k < frames.size(); ++k)
    if (frames[k]["clock"]() - frames[k - 1]["clock"]() > 0.5) gaps.push_back(k);
  ASSERT_EQ(gaps.size(), 1u) << "one pause, ended by Esc";
  EXPECT_LT(frames[gaps[0] - 1]["clock"](), 1.06);
  EXPECT_GE(frames[gaps[0]]["clock"](), 2.115);
  // Play went on until the second Esc, which opened the prompt again.
  EXPECT_GE(frames.back()["clock"](), 3.015);
  EXPECT_LT(frames.back()["clock"](), 3.06);
}

TEST(GameLoopTest, EscIsIgnoredOnceTheShipIsGoneAndTheGameEndsAt120) {
  platform::RecordSoundCalls(true);
  game_test::StartHeadless("0 down Esc\n");
  const std::string path = game_test::TempPath("game_over_trace.jsonl");
  ASSERT_TRUE(record::OpenTrace(path));
  world.player_count = 1;
  game::NewStoryGame();
  world.players[1].alive = 0;
  world.playing_again = 1;  // a game played again ends without the final score screen
  frontend::RunGame();
  record::CloseTrace();
  const auto frames = game_test::ReadTrace(path);
  std::remove(path.c_str());
  ASSERT_EQ(frames.size(), 120u);
  for (size_t k = 1; k <= frames.size(); ++k) EXPECT_EQ(P1(frames[k - 1])["death_timer"](), k);
  std::vector<std::string> calls = platform::RecordedSoundCalls();
  platform::RecordSoundCalls(false);
  // Battle music at the start; stopped when the death timer reaches 15 and again at the end.
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0], "stop");
  EXPECT_EQ(calls[1], "music Sound/battle.mp3");
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "stop"), 3);
}

TEST(GameLoopTest, TwoPlayersFlyTheirOwnShips) {
  // Player 1 thrusts with Up, player 2 turns with S (left) and later thrusts with E.
  const auto frames =
      PlayStory("0 down Up\n0 down S\n515 up S\n1015 down E\n2015 down Esc\n2115 down Y\n", 2);
  ASSERT_GT(frames.size(), 40u);
  const Json& last = frames.back();
  ASSERT_EQ(last["players"].items.size(), 2u);
  const Json& p1 = last["players"][0];
  const Json& p2 = last["players"][1];
  EXPECT_EQ(p1["heading"](), 0);
  EXPECT_EQ(p1["x"](), 1150);
  EXPECT_LT(p1["y"](), 1200 - 100);
  EXPECT_GT(p2["heading"](), 30);  // turned left for about 17 frames
  EXPECT_GT(p2["speed"](), 4);
  EXPECT_LT(p2["x"](), 1250 - 50);  // heading between 0 and 90: up and to the left
  for (const Json& f : frames) {
    EXPECT_EQ(f["player_count"](), 2);
    EXPECT_EQ(f["game_mode"](), 1);
  }
}

TEST(GameLoopTest, TraceLinesCarryEveryField) {
  const auto frames = PlayStory("100 down Esc\n200 down Y\n");
  ASSERT_FALSE(frames.empty());
  const Json& f = frames.front();
  for (const char* name :
       {"frame", "clock", "game_mode", "player_count", "stage", "wave", "message_timer", "stage_seconds",
        "enemies_alive", "shots_active", "explosions_active", "modules_active"})
    EXPECT_FALSE(f[name].is_null) << name;
  for (const char* name : {"alive", "x", "y", "heading", "speed", "shield", "shield_max", "battery_drain",
                           "battery_max", "weapon_level", "turn_divisor", "thrust", "score", "reserve_energy",
                           "shots_fired", "frame", "exit_timer", "death_timer"})
    EXPECT_FALSE(P1(f)[name].is_null) << name;
  EXPECT_EQ(f["frame"](), 1);
  EXPECT_EQ(f["stage"](), 1);
  EXPECT_EQ(f["message_timer"](), 59);
  EXPECT_EQ(P1(f)["turn_divisor"](), 8);
  EXPECT_NEAR(P1(f)["thrust"](), 0.2, 1e-6);
}

TEST(GameLoopTest, F1SavesOnePicturePerPressAndF2TogglesTheFrameRate) {
  const std::filesystem::path folder = std::filesystem::path(game_test::TempPath("shots"));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  PlayStory(
      "315 down F1\n615 up F1\n915 down F1\n1015 up F1\n1215 down F2\n1315 up F2\n"
      "1515 down Esc\n1615 down Y\n");
  std::filesystem::current_path(previous);
  EXPECT_EQ(render::presentation.screenshot_counter, 3);
  EXPECT_TRUE(std::filesystem::exists(folder / "screenshot1.bmp"));
  EXPECT_TRUE(std::filesystem::exists(folder / "screenshot2.bmp"));
  EXPECT_FALSE(std::filesystem::exists(folder / "screenshot3.bmp"));
  EXPECT_EQ(world.show_fps, 1);
  std::filesystem::remove_all(folder);
}

TEST(GameLoopTest, OpenTraceRefusesAFileItCannotWrite) {
  EXPECT_FALSE(record::OpenTrace(game_test::TempPath("no/such/folder/trace.jsonl")));
}

}  // namespace
