#include "sound/pan.h"

#include <algorithm>
#include <cmath>

#include "sound/dsp.h"

namespace sound {
namespace {

constexpr float kField = 2400.0f;     // the play field's size, after which it wraps
constexpr float kHalfView = 320.0f;   // half the width a player sees: one player's whole screen
constexpr float kHalfSplit = 160.0f;  // half of one half of the split screen

// The signed distance from a to b the short way round the wrapping field.
float Wrapped(float from, float to) {
  float d = std::fmod(to - from, kField);
  if (d > kField / 2) d -= kField;
  if (d < -kField / 2) d += kField;
  return d;
}

float Lean(int player, int players) {
  if (players != 2) return 0.0f;
  return player == 1 ? kPlayerLean : player == 2 ? -kPlayerLean : 0.0f;
}

}  // namespace

PanGains PanLaw(float pan) {
  const float p = std::clamp(pan, -kMaxPan, kMaxPan);
  const float a = (p + 1.0f) * 0.25f * kPi;
  return {std::sqrt(2.0f) * std::cos(a), std::sqrt(2.0f) * std::sin(a)};
}

float PanFor(const platform::SoundFrom& from, const Listeners& l) {
  if (!from.placed) return Lean(from.player, l.players);
  // The listening ship: the nearer living one (player 1 on a tie, or when none lives).
  int who = 1;
  if (l.players == 2) {
    auto far = [&](int p) { return std::hypot(Wrapped(l.x[p], from.x), Wrapped(l.y[p], from.y)); };
    if (!l.alive[1] || (l.alive[2] && far(2) < far(1))) who = 2;
    if (!l.alive[1] && !l.alive[2]) who = 1;
  }
  const float dx = Wrapped(l.x[who], from.x);
  if (l.players != 2) return kMaxPan * std::clamp(dx / kHalfView, -1.0f, 1.0f);
  // Across that player's half: its middle is the player's lean, its edges the centre and kMaxPan.
  const float pan = Lean(who, 2) + kPlayerLean * std::clamp(dx / kHalfSplit, -1.0f, 1.0f);
  return std::clamp(pan, -kMaxPan, kMaxPan);
}

}  // namespace sound
