#include "pilot/pilot_dodge.h"

namespace pilot {
namespace {

using state::PlayerShip;
using state::tables;

// The ship looks this many frames ahead, trying each way of holding the keys. A shot meets the
// ship when their centres are this close on each axis (the two pictures' half sizes, a little
// generous).
constexpr int kLookAhead = 24;
constexpr float kHitX = 14, kHitY = 12;

// An enemy shot seen from the ship's centre.
struct Threat {
  Vec at, velocity;
  int life = 0;
  float damage = 0;
};
struct Threats {
  Threat list[state::kShotCount];
  int count = 0;
};

Threats ThreatsTo(Vec centre) {
  Threats threats;
  constexpr float kReach = 8.0f * kLookAhead + 40;  // no shot flies 8 a frame
  for (int i = 1; i <= state::kShotCount; ++i) {
    const state::ShotRecord& s = tables.shots[i];
    if (s.active != 1 || !combat::EnemyShot(s.kind)) continue;
    const Vec at = Toward(centre, {s.x, s.y});
    if (std::fabs(at.x) > kReach || std::fabs(at.y) > kReach) continue;
    threats.list[threats.count++] = {at, ShotVelocity(s), s.life + 1, s.damage};
  }
  return threats;
}

// Shield the ship would lose over the look-ahead holding these keys. Each frame the shots move
// and hit before the ship moves.
float Danger(const PlayerShip& s, const Threats& threats, int turn, int engine) {
  Flight f = {{0, 0}, s.heading, s.speed};
  bool hit[state::kShotCount] = {};
  float lost = 0;
  for (int t = 1; t <= kLookAhead; ++t) {
    for (int i = 0; i < threats.count; ++i) {
      const Threat& th = threats.list[i];
      if (hit[i] || t > th.life) continue;
      const Vec q = th.at + th.velocity * static_cast<float>(t);
      if (std::fabs(q.x - f.at.x) < kHitX && std::fabs(q.y - f.at.y) < kHitY) {
        hit[i] = true;
        // Sooner hits weigh more: later ones may yet be dodged another way.
        lost += th.damage * static_cast<float>(2 * kLookAhead - t);
      }
    }
    FlyOneFrame(s, turn, engine, f);
  }
  return lost;
}

}  // namespace

void Dodge(const PlayerShip& s, Controls& c) {
  const Threats threats = ThreatsTo(ShipCentre(s));
  if (threats.count == 0) return;
  float best = Danger(s, threats, c.turn, c.engine);
  if (best == 0) return;
  const Controls wanted = c;
  int best_likeness = 3;
  for (int turn = -1; turn <= 1; ++turn) {
    for (int engine = -1; engine <= 1; ++engine) {
      const float d = Danger(s, threats, turn, engine);
      const int likeness = (turn == wanted.turn ? 2 : 0) + (engine == wanted.engine ? 1 : 0);
      if (d < best || (d == best && likeness > best_likeness)) {
        best = d;
        best_likeness = likeness;
        c.turn = turn;
        c.engine = engine;
      }
    }
  }
}

}  // namespace pilot
