#pragma once
// Where each sound sits between the speakers. In a two-player game each player's own sounds lean
// to the side of their half of the split screen (player 1 right, player 2 left); a sound of the
// play field sits where it is seen from the nearer ship; with one player the player's sounds are
// in the centre and the field's spread around them.
#include "platform/sound.h"

namespace sound {

// How far a sound may go to one side: 0.7 of the way, so that both speakers always carry some
// of it (a sound in one ear alone tires, and is lost to a player on the far side).
constexpr float kMaxPan = 0.7f;
// How far a two-player game leans each player's own sounds (to the middle of their half).
constexpr float kPlayerLean = 0.35f;

struct PanGains {
  float left, right;
};
// Constant-power gains for a pan -1 (left) .. 1 (right), first held to -kMaxPan..kMaxPan:
// left^2 + right^2 = 2 everywhere, so the centre is 1 in each speaker and a sound keeps its
// loudness wherever it goes.
PanGains PanLaw(float pan);

// What the mix needs to know of the players to place a sound.
struct Listeners {
  int players = 1;                        // 1 or 2
  bool alive[3] = {false, false, false};  // by player 1..2
  float x[3] = {}, y[3] = {};             // the ships' world positions
};

// The pan (-kMaxPan..kMaxPan) of a sound coming from `from`. The play field wraps every 2400
// units; a point is heard on the side where it is nearest.
float PanFor(const platform::SoundFrom& from, const Listeners& l);

}  // namespace sound
