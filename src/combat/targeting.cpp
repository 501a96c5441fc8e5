/*
 * Computes compass bearings between field points, sorts angles into quadrants and turns a heading
 * toward a bearing for enemies and homing missiles. Bearing supplies the angle. EnemyTurn and
 * MissileTurn look up the heading's and bearing's quadrants in a 4x4 table to pick a direction,
 * and fall back to comparing the two angles inside one quadrant. SeenFrom reads a player's ship
 * from the shared world state, shifts it across the field's wrap and measures the distance.
 */
#include "combat/targeting.h"

#include <cmath>

#include "state/world.h"

namespace combat {

// The target counts as below when ty > y. atan(dx / dy) gives the angle off the vertical, and the
// quadrant fixes below turn it into a compass value. From (0,0), a target at (10,-10) gives
// atan(-1) = -45, negated to 45. A target at (10,10) gives 180 - 45 = 135, and one at (-10,-10)
// gives 360 - 45 = 315.
float Bearing(float x, float y, float tx, float ty) {
  const float dx = tx - x;
  const float dy = ty - y;
  float b;
  if (dy != 0) {
    const float a = std::atan(dx / dy);
    b = 180.0f * a / 3.14159f;
  } else {
    // Level with the target: 90 to the east, 270 to the west, and 0 when the points coincide.
    b = 0;
    if (tx < x) b = 270;
    if (tx > x) b = 90;
  }
  if (x < tx) {
    if (ty < y)
      b = -b;
    else if (ty > y)
      b = 180 - b;
  }
  if (tx < x) {
    if (ty < y)
      b = 360 - b;
    else if (ty > y)
      b = 180 - b;
  }
  if (b == 0 && ty > y) b = 180;  // straight below
  if (b < 0) b += 360;
  if (b > 359) b -= 360;  // 359.5 becomes -0.5 on purpose; it still counts as quadrant 1
  return b;
}

int EnemyQuadrant(float angle) {
  if (angle >= 90 && angle < 180) return 2;
  if (angle >= 180 && angle < 270) return 3;
  if (angle >= 270 && angle < 360) return 4;
  return 1;
}

int MissileQuadrant(float angle) {
  // Written as !(angle < 360) so that NaN also gives 0.
  if (angle < 0 || !(angle < 360)) return 0;
  return EnemyQuadrant(angle);
}

int AimError(float heading, float bearing) {
  long h = std::lrint(heading);
  long b = std::lrint(bearing);
  // Unwraps across north before subtracting: heading 10 and bearing 350 become 370 and 350, an
  // error of 20.
  if (h < 90 && b > 270) h += 360;
  if (b < 90 && h > 270) b += 360;
  return static_cast<int>(std::labs(h - b));
}

namespace {

enum Turn { kSame, kPlus, kMinus, kShorter };

// Rows: the heading's quadrant; columns: the bearing's.
constexpr Turn kEnemyTurns[4][4] = {
    {kSame, kPlus, kShorter, kMinus},
    {kMinus, kSame, kPlus, kShorter},
    {kShorter, kMinus, kSame, kPlus},
    {kPlus, kShorter, kMinus, kSame},
};

// No kShorter here: from quadrant 1 to 3 or 2 to 4 the missile always turns plus, and from 3 to 1
// or 4 to 2 it always turns minus.
constexpr Turn kMissileTurns[4][4] = {
    {kSame, kPlus, kPlus, kMinus},
    {kMinus, kSame, kPlus, kPlus},
    {kMinus, kMinus, kSame, kPlus},
    {kPlus, kMinus, kMinus, kSame},
};

// The same-quadrant rule: +t when the heading is below the bearing, -t when above, 0 when equal.
float Compare(float h, float b, float t) {
  if (h < b) return t;
  if (h > b) return -t;
  return 0;
}

}  // namespace

float EnemyTurn(float h, float b, float t) {
  const int qh = EnemyQuadrant(h);
  const int qb = EnemyQuadrant(b);
  switch (kEnemyTurns[qh - 1][qb - 1]) {
    case kSame:
      return Compare(h, b, t);
    case kPlus:
      return t;
    case kMinus:
      return -t;
    case kShorter:
      break;
  }
  // Heading 45, bearing 200: the clockwise gap b - h is 155 and the other way round is 160 + 45 =
  // 205, so +t.
  if (qh < qb) {  // 1 -> 3 and 2 -> 4
    const float other = static_cast<float>(std::lrint(360 - b) + std::lrint(h));
    if (b - h < other) return t;
    if (b - h > other) return -t;
    return 0;
  }
  // 3 -> 1 and 4 -> 2
  const float other = static_cast<float>(std::lrint(b) + std::lrint(360 - h));
  // Heading 200, bearing 45: h - b is 155 against 45 + 160 = 205, so -t.
  if (h - b < other) return -t;
  if (h - b > other) return t;
  return 0;
}

float MissileTurn(float h, float b, float turn_rate) {
  const int qh = MissileQuadrant(h);
  const int qb = MissileQuadrant(b);
  // Two angles outside [0, 360) still compare directly; one outside alone gives no turn.
  if (qh == 0 && qb == 0) return Compare(h, b, turn_rate);
  if (qh == 0 || qb == 0) return 0;
  switch (kMissileTurns[qh - 1][qb - 1]) {
    case kPlus:
      return turn_rate;
    case kMinus:
      return -turn_rate;
    default:
      return Compare(h, b, turn_rate);
  }
}

namespace {
float SeenAxis(float p, float o) {
  if (p > 2000 && o < 400) return p - 2400;
  if (p < 400 && o > 2000) return p + 2400;
  return p;
}
}  // namespace

SeenPoint SeenFrom(int p, float ox, float oy) {
  const state::PlayerShip& ship = state::world.players[p];
  SeenPoint s;
  s.x = static_cast<int32_t>(std::lrint(SeenAxis(ship.x, ox)));
  s.y = static_cast<int32_t>(std::lrint(SeenAxis(ship.y, oy)));
  // Each axis gap is taken from the rounded seen position and rounded again before squaring. Ship
  // x 2100 seen from ox 300 is shifted to -300, a gap of 600.
  const long dx = std::lrint(std::fabs(ox - static_cast<float>(s.x)));
  const long dy = std::lrint(std::fabs(oy - static_cast<float>(s.y)));
  s.d = static_cast<int32_t>(std::lrint(std::sqrt(static_cast<float>(dx * dx + dy * dy))));
  return s;
}

}  // namespace combat
