// Where sounds sit between the speakers: the constant-power law and its 70 % limit, the players'
// sides in a two-player game, and field sounds placed from the listening ship.
#include <gtest/gtest.h>

#include <cmath>

#include "sound/pan.h"

namespace sound_test {
namespace {

TEST(SoundStereo, ThePanLawKeepsThePowerAndGoesAtMostSeventyPercentToOneSide) {
  const sound::PanGains centre = sound::PanLaw(0);
  EXPECT_FLOAT_EQ(centre.left, 1.0f);
  EXPECT_FLOAT_EQ(centre.right, 1.0f);
  const sound::PanGains left = sound::PanLaw(-0.7f), right = sound::PanLaw(0.7f);
  EXPECT_GT(left.left, 3 * left.right);
  EXPECT_GT(right.right, 3 * right.left);
  EXPECT_FLOAT_EQ(left.left, right.right);
  // Beyond the limit nothing moves further: a little of the sound stays in the far speaker.
  EXPECT_FLOAT_EQ(sound::PanLaw(-1).right, left.right);
  EXPECT_FLOAT_EQ(sound::PanLaw(5).left, right.left);
  EXPECT_GT(right.left, 0.2f);
  for (float p = -1; p <= 1; p += 0.125f) {
    const sound::PanGains g = sound::PanLaw(p);
    EXPECT_NEAR(g.left * g.left + g.right * g.right, 2.0f, 1e-5f) << p;
  }
}

sound::Listeners Players(int n, float x1, float x2) {
  sound::Listeners l;
  l.players = n;
  l.alive[1] = true;
  l.alive[2] = n == 2;
  l.x[1] = x1;
  l.y[1] = 1200;
  l.x[2] = x2;
  l.y[2] = 1200;
  return l;
}

TEST(SoundStereo, PlayersSoundsTakeTheirSidesAndFieldSoundsAreHeardFromTheNearerShip) {
  const sound::Listeners one = Players(1, 1200, 0), two = Players(2, 1000, 1600);
  const struct {
    sound::Listeners l;
    platform::SoundFrom from;
    float low, high;  // the pan expected
  } kCases[] = {
      {one, platform::PlayerSound(1), 0, 0},             // one player: the player's own in the centre
      {one, platform::kScreenSound, 0, 0},               // screens in the centre
      {one, platform::SoundAt(1200, 900), 0, 0},         // straight ahead
      {one, platform::SoundAt(1360, 1200), 0.3f, 0.4f},  // half a screen to the right
      {one, platform::SoundAt(1000, 1200), -0.7f, -0.4f},
      {one, platform::SoundAt(2000, 1200), 0.7f, 0.7f},                   // far off: held at the limit
      {Players(1, 10, 0), platform::SoundAt(2390, 1200), -0.1f, -0.01f},  // left, the short way round
      {two, platform::PlayerSound(1), 0.35f, 0.35f},                      // player 1 leans right
      {two, platform::PlayerSound(2), -0.35f, -0.35f},                    // player 2 left
      {two, platform::kScreenSound, 0, 0},
      {two, platform::SoundAt(1000, 1200), 0.35f, 0.35f},  // at player 1's ship
      {two, platform::SoundAt(1600, 1200), -0.35f, -0.35f},
      {two, platform::SoundAt(1700, 1200), -0.2f, 0},    // right of player 2: towards the centre
      {two, platform::SoundAt(1100, 1200), 0.5f, 0.7f},  // right of player 1: further right
  };
  for (const auto& c : kCases) {
    const float pan = sound::PanFor(c.from, c.l);
    EXPECT_GE(pan, c.low - 1e-6f) << c.from.x << " players " << c.l.players;
    EXPECT_LE(pan, c.high + 1e-6f) << c.from.x << " players " << c.l.players;
  }
  // With player 1 gone, player 2 listens even to what is nearer player 1's wreck.
  sound::Listeners alone = two;
  alone.alive[1] = false;
  EXPECT_LT(sound::PanFor(platform::SoundAt(1000, 1200), alone), -0.35f);
}

}  // namespace
}  // namespace sound_test
