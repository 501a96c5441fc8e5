// The pure pieces of the time a network game keeps: the recent round trips and their percentile,
// the input delay chosen from it and how the host follows it, how far one side runs ahead and how
// it slows, and the line of a long wait.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "net/input_delay.h"
#include "net/round_trips.h"
#include "net/time_sync.h"
#include "net/wait_notice.h"

namespace net {
namespace {

constexpr double kFrame = 1.0 / 33.0;

RoundTrips Of(const std::vector<double>& samples) {
  RoundTrips r;
  for (double s : samples) r.Add(s);
  return r;
}

std::vector<double> Steady(size_t n, double value) { return std::vector<double>(n, value); }

std::vector<double> With(std::vector<double> v, double extra) {
  v.push_back(extra);
  return v;
}

TEST(RoundTrips, HighPercentileAndMedianOfTheRecentOnes) {
  std::vector<double> ramp;  // 0.010 .. 0.200 s
  for (int i = 1; i <= 20; ++i) ramp.push_back(0.01 * i);
  const struct {
    const char* what;
    std::vector<double> samples;
    double high, median;
  } cases[] = {
      {"none", {}, 0, 0},
      {"one", {0.05}, 0.05, 0.05},
      {"three: the worst counts while there are so few", {0.03, 0.09, 0.05}, 0.09, 0.05},
      {"four: never the single worst", {0.03, 0.09, 0.05, 0.04}, 0.05, 0.04},
      {"a ramp of twenty: the 18th", ramp, 0.18, 0.10},
      {"steady, one late ping among them", With(Steady(20, 0.1), 0.9), 0.1, 0.1},
      {"steady, two late pings", With(With(Steady(20, 0.1), 0.9), 0.7), 0.1, 0.1},
      {"a few, one late ping", With(Steady(5, 0.06), 1.5), 0.06, 0.06},
      {"nonsense is no sample",
       {0.02, -1, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()},
       0.02,
       0.02},
      {"only the newest are kept: an old slow spell is forgotten",
       [] {
         std::vector<double> v = Steady(30, 0.3);
         for (size_t i = 0; i < RoundTrips::kKept; ++i) v.push_back(0.04);
         return v;
       }(),
       0.04, 0.04},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const RoundTrips r = Of(c.samples);
    EXPECT_DOUBLE_EQ(r.HighPercentile(), c.high);
    EXPECT_DOUBLE_EQ(r.Median(), c.median);
    EXPECT_LE(r.Count(), RoundTrips::kKept);
  }
  // A lost ping is no sample at all: the figures stay where they were.
  const RoundTrips before = Of(Steady(12, 0.08));
  EXPECT_DOUBLE_EQ(Of(With(Steady(12, 0.08), 2.0)).HighPercentile(), before.HighPercentile());
}

TEST(InputDelay, TheWayThereAndAFrameInWholeFramesWithinTheLimits) {
  const struct {
    double round_trip;
    int frames;
  } cases[] = {
      {0, 1},                   // the same machine
      {0.0008, 1},              // a LAN
      {0.008, 1},               // a few ms either way: made good by the next wait
      {0.010, 2},  {0.060, 2},  // 30 ms there
      {0.100, 3},               // 50 ms there: more than a frame
      {0.128, 3},  {0.140, 4},
      {0.300, 6},  {0.420, 8},
      {0.600, 8},  // no further
      {-1, 1},     {std::numeric_limits<double>::quiet_NaN(), 1},
  };
  for (const auto& c : cases) {
    // In plain lockstep (no rollback).
    EXPECT_EQ(ChooseInputDelay(c.round_trip, kFrame, 0), c.frames) << c.round_trip;
    // Whatever it is, it covers the way there with a frame to spare (up to the limit).
    const int frames = ChooseInputDelay(c.round_trip, kFrame, 0);
    if (c.round_trip > 0 && frames < kMaxDelayFrames) {
      EXPECT_GE(frames * kFrame + kUnseenWait, c.round_trip / 2 + kFrame) << c.round_trip;
    }
  }
}

// Play that rolls back needs the delay only for what its frames do not cover: one frame on a LAN,
// two beyond, more only when the way there outruns the rollback.
TEST(InputDelay, RollbackCoversTheWayThereBeyondTwoFrames) {
  const struct {
    double round_trip;
    int rollback, frames;
  } cases[] = {
      {0.0008, 8, 1}, {0.020, 8, 1},  // under a frame: a LAN
      {0.040, 8, 2},  {0.100, 8, 2}, {0.120, 8, 2},
      {0.400, 8, 2},  {0.540, 8, 2},  // 266 ms there: 9 frames, 8 rolled back over
      {0.600, 8, 3},  {1.000, 8, 8},  // the limit
      {0.100, 1, 2},  {0.200, 1, 4},  // a short rollback covers less
      {0.100, 0, 3},                  // none: the lockstep's delay
  };
  for (const auto& c : cases)
    EXPECT_EQ(ChooseInputDelay(c.round_trip, kFrame, c.rollback), c.frames)
        << c.round_trip << " s with " << c.rollback << " frames of rollback";
}

// The host's delay rises at once and falls only after the lower choice held for a while; a single
// frame that asks for less (or a jitter that comes and goes) changes nothing.
TEST(InputDelay, TheHostRisesAtOnceAndFallsOnlyOnceTheLowerChoiceHeld) {
  DelayFollower follow(3);
  EXPECT_EQ(follow.Follow(5), 5);
  for (int i = 1; i < DelayFollower::kSettleFrames; ++i) ASSERT_EQ(follow.Follow(i % 2 ? 2 : 3), 5) << i;
  EXPECT_EQ(follow.Follow(5), 5);  // jitter again: the count starts over
  for (int i = 1; i < DelayFollower::kSettleFrames; ++i) ASSERT_EQ(follow.Follow(2), 5);
  EXPECT_EQ(follow.Follow(3), 3);  // held long enough: down to the most the lower spell asked for
  EXPECT_EQ(follow.Follow(99), kMaxDelayFrames);
  EXPECT_EQ(DelayFollower(1).Follow(0), 1);  // never under the least
}

// Out of play the delay covers the lockstep's whole way there; play lowers it to its own choice at
// once, but only after a run of play frames, and leaving play raises it again at once. Play that comes
// and goes with every few frames (a prompt, a held frame) keeps the menus' delay throughout.
TEST(InputDelay, TheMenusDelayCoversTheWayThereAndPlayLowersItOnlyAfterARunOfPlay) {
  const struct {
    double round_trip;
    int rollback, menus, play;
  } cases[] = {
      {0.0008, 8, 1, 1},  // a LAN: one frame everywhere
      {0.100, 8, 3, 2},
      {0.300, 8, 6, 2},
      {0.100, 0, 3, 3},  // no rollback: play keeps the lockstep too
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.round_trip) + " s, " + std::to_string(c.rollback) + " frames of rollback");
    DelayRule rule(c.round_trip, kFrame, c.rollback);
    EXPECT_EQ(rule.Current(), c.menus);  // the handshake is held in the menus
    for (int i = 0; i < 100; ++i) ASSERT_EQ(rule.Follow(c.round_trip, false), c.menus);
    for (int i = 1; i < DelayRule::kPlayHeldFrames; ++i)
      ASSERT_EQ(rule.Follow(c.round_trip, true), c.menus) << i;
    EXPECT_EQ(rule.Follow(c.round_trip, true), c.play);  // at once, not after DelayFollower's settling
    for (int i = 0; i < 100; ++i) ASSERT_EQ(rule.Follow(c.round_trip, true), c.play);
    EXPECT_EQ(rule.Follow(c.round_trip, false), c.menus);  // leaving play: at once
    for (int i = 0; i < 10 * DelayRule::kPlayHeldFrames; ++i)
      ASSERT_EQ(rule.Follow(c.round_trip, i % DelayRule::kPlayHeldFrames != 0), c.menus) << i;
  }
}

// Each choice follows the round trips on its own: a longer way raises both at once, and a shorter
// one lowers each only once it has held.
TEST(InputDelay, BothChoicesFollowTheRoundTrips) {
  DelayRule rule(0.100, kFrame, 8);
  for (int i = 0; i < DelayRule::kPlayHeldFrames; ++i) rule.Follow(0.100, true);
  ASSERT_EQ(rule.Current(), 2);
  EXPECT_EQ(rule.Follow(0.600, true), 3);  // beyond what 8 frames of rollback cover
  EXPECT_EQ(rule.Follow(0.600, false), 8);
  EXPECT_EQ(rule.Follow(0.100, false), 8);  // not yet: the shorter way has not held
  for (int i = 2; i < DelayFollower::kSettleFrames; ++i) ASSERT_EQ(rule.Follow(0.100, false), 8) << i;
  EXPECT_EQ(rule.Follow(0.100, false), 3);
}

TEST(TimeSync, AheadAndTheRoundTripOfAnExchange) {
  const struct {
    const char* what;
    ClockExchange e;
    double ahead, round_trip;
  } cases[] = {
      {"level, 20 ms each way", {10.00, 10.02, 10.02, 10.04}, 0, 0.04},
      {"30 ms ahead", {10.03, 10.02, 10.02, 10.07}, 0.03, 0.04},
      {"45 ms behind, the answer held 5 ms", {9.95, 10.02, 10.025, 10.005}, -0.045, 0.05},
      {"an answer taken as held longer than the trip", {1, 5, 9, 2}, -5.5, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(AheadOf(c.e), c.ahead, 1e-9);
    EXPECT_NEAR(RoundTripOf(c.e), c.round_trip, 1e-9);
  }
}

// The side ahead slows by at most an eighth of a frame a frame until it is level (kLevelShare);
// the side behind, and a side ahead by less than a quarter frame, never slows; a single wild estimate
// among steady ones moves nothing.
TEST(TimeSync, TheSideAheadSlowsGentlyUntilLevel) {
  const struct {
    const char* what;
    std::vector<double> estimates;
    bool slows;
  } cases[] = {
      {"too few to tell", {0.2, 0.2}, false},
      {"behind", {-0.1, -0.1, -0.1}, false},
      {"level", {0.002, -0.003, 0.001}, false},
      {"ahead by under a quarter frame", {0.006, 0.007, 0.0065}, false},
      {"ahead by two frames", {0.06, 0.061, 0.059}, true},
      {"one wild estimate among level ones", {0.001, 0.9, 0.0, 0.002, -0.001}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TimeSync sync;
    for (double a : c.estimates) sync.Add(a);
    const double start = sync.Ahead();
    double held = 0;
    int frames = 0;
    for (; frames < 200; ++frames) {
      const double hold = sync.HoldThisFrame(kFrame);
      ASSERT_GE(hold, 0);
      ASSERT_LE(hold, TimeSync::kMostShare * kFrame + 1e-12);
      if (hold == 0) break;
      held += hold;
    }
    if (!c.slows) {
      EXPECT_EQ(held, 0);
      continue;
    }
    // Level now, having slowed by what it was ahead less the little it may keep.
    EXPECT_LE(sync.Ahead(), TimeSync::kLevelShare * kFrame);
    EXPECT_GE(sync.Ahead(), 0);
    EXPECT_NEAR(held, start - sync.Ahead(), 1e-9);
    EXPECT_GE(frames,
              static_cast<int>((start - TimeSync::kLevelShare * kFrame) / (TimeSync::kMostShare * kFrame)));
  }
}

TEST(WaitNotice, TheLineComesAfterHalfASecondWithTheTimeWaited) {
  const struct {
    double waited;
    const char* line;
  } cases[] = {
      {0, ""},
      {0.49, ""},
      {std::numeric_limits<double>::quiet_NaN(), ""},
      {0.5, "Waiting for the other player 0.5 s"},
      {0.7, "Waiting for the other player 0.7 s"},
      {2.43, "Waiting for the other player 2.4 s"},
      {2.49, "Waiting for the other player 2.4 s"},  // never ahead of the wait
      {61.0, "Waiting for the other player 61.0 s"},
  };
  for (const auto& c : cases) EXPECT_EQ(WaitingLine(c.waited), c.line) << c.waited;
}

}  // namespace
}  // namespace net
