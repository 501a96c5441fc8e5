#include "combat/behaviours.h"

#include <cmath>
#include <cstdlib>

#include "combat/combat.h"
#include "platform/sound.h"
#include "state/combat_tables.h"
#include "state/world.h"

namespace combat {

using state::EnemyRecord;
using state::tables;

namespace {

// One shot of a salvo, placed relative to the firer: `right` units to its right and `ahead` units
// ahead of it (negative: left, behind), flying at the firer's heading + `turn`.
struct SalvoShot {
  int kind, life;
  float right, ahead;
  float turn;
  float damage_delta;  // added to the firer's shot_damage
};

struct Salvo {
  int count;
  SalvoShot shots[4];
};

// clang-format off
constexpr Salvo kKind1Gun     = {1, {{3, 35, 0, 3, 0, 0}}};
constexpr Salvo kKind2Pair    = {2, {{4, 40, 5, 0, 0, 0}, {4, 40, -5, 0, 0, 0}}};
constexpr Salvo kKind12Pair   = {2, {{14, 43, 5, 0, 0, 0}, {14, 43, -5, 0, 0, 0}}};
constexpr Salvo kKind3Gun     = {1, {{5, 30, 0, 6, 0, 0}}};
constexpr Salvo kKind5Pair    = {2, {{7, 40, 6, 0, 0, 0}, {7, 40, -6, 0, 0, 0}}};
constexpr Salvo kRaiderGun    = {1, {{6, 40, 0, 21, 0, 0}}};
constexpr Salvo kMissile      = {1, {{9, 200, 0, 16, 0, 0}}};
constexpr Salvo kDiverGun     = {1, {{10, 40, 0, 3, 0, 0}}};
constexpr Salvo kRearGun      = {1, {{11, 40, 0, -5, -180, 0}}};
constexpr Salvo kHeavySalvo   = {3, {{12, 40, 13, 0, 0, 0}, {12, 40, -13, 0, 0, 0}, {5, 30, 0, 13, 0, -1}}};
// The turret's four-way volley, fired after its twist; placed from the heading before it.
constexpr Salvo kTurretVolley = {4, {{8, 50, 0, 16, 0, 0}, {8, 50, 0, -16, 180, 0},
                                     {8, 50, 16, 0, 90, 0}, {8, 50, -16, 0, -90, 0}}};
constexpr Salvo kCarrierNear  = {3, {{13, 45, 20, 30, 0, 0}, {13, 45, -20, 30, 0, 0}, {5, 45, 0, 35, 0, -1}}};
constexpr Salvo kCarrierAway  = {3, {{13, 40, 20, 30, 0, 0}, {13, 40, -20, 30, 0, 0}, {5, 45, 0, 35, 0, -1}}};

// The approach-and-break-off ships (behaviours 1, 2, 6, 7, 8), one row per enemy kind. Distances are
// per axis. Phase 1 acts only within `acts`: it advances, slows to half speed within `slows`, fires
// within `fires` when the cooldown is out, and turns to phase 2 within `closes`. Phase 2 retreats,
// fires when the aim error passes the cone (and within `p2_fires` if set), and goes back to phase 1
// outside `opens`.
enum Cone { kNoFire, kBelow, kAbove };
struct Diver {
  int kind;
  int acts, slows, fires, closes, opens;
  int cooldown;
  const Salvo* salvo;
  int sound;             // salvo sound, 0 none (the shot kind may sound of its own)
  Cone p2_cone;
  int cone, p2_fires;
  int p2_cooldown;
  bool p2_full_speed;    // phase 2 flies at full cruise speed again
};
constexpr Diver kDivers[] = {
  // kind acts slow fire close open cd  salvo         snd cone    e    p2in p2cd full
  {  1,  300,   0, 100,  50, 120, 15, &kKind1Gun,    4, kNoFire,  0,   0,  0, false},
  {  2,  300,   0, 100,  50, 120, 20, &kKind2Pair,   4, kBelow,  50,   0, 20, false},
  { 12,  300,   0, 100,  50, 120, 15, &kKind12Pair,  4, kBelow,  50,   0, 12, false},
  {  3,  400,   0, 100,  50, 100, 12, &kKind3Gun,    5, kBelow,  50,   0, 12, false},
  {  5,  400,   0, 100,  50, 100, 12, &kKind5Pair,   5, kBelow,  50,   0, 12, false},
  {  8,  300, 110, 120,  50, 200, 12, &kDiverGun,    0, kNoFire,  0,   0,  0, true},
  {  9,  500,   0, 100,  50, 200, 12, &kRearGun,     0, kAbove, 120,  90, 12, false},
  { 10,  500, 110, 120,  60, 100, 16, &kHeavySalvo,  5, kNoFire,  0,   0,  0, true},
};
// clang-format on

int Round(float v) { return static_cast<int>(std::lrint(v)); }

bool Within(const EnemyRecord& e, const EnemyStep& s, float r) {
  return std::fabs(static_cast<float>(s.tx) - e.x) < r && std::fabs(static_cast<float>(s.ty) - e.y) < r;
}
bool Outside(const EnemyRecord& e, const EnemyStep& s, float r) {
  return std::fabs(static_cast<float>(s.tx) - e.x) > r || std::fabs(static_cast<float>(s.ty) - e.y) > r;
}

void Advance(EnemyStep& s) {
  s.move = 1;
  s.steer = 1;
}
void Retreat(EnemyStep& s) {
  s.move = 1;
  s.steer = -1;
}

void Fire(const EnemyRecord& e, const Salvo& salvo, float h, int sound) {
  const float sh = std::sin(h), ch = std::cos(h);
  const int bonus = static_cast<int>(std::floor(e.speed));
  for (int i = 0; i < salvo.count; ++i) {
    const SalvoShot& shot = salvo.shots[i];
    const float x = e.x + shot.right * ch + shot.ahead * sh;
    const float y = e.y + shot.right * sh - shot.ahead * ch;
    SpawnShot(x, y, shot.kind, e.heading + shot.turn, bonus, shot.life, e.shot_damage + shot.damage_delta);
  }
  if (sound > 0) platform::PlaySound(sound);
}

void RunDiver(EnemyRecord& e, const Diver& d, EnemyStep& s) {
  if (e.phase == 1 && Within(e, s, d.acts)) {
    Advance(s);
    if (d.slows > 0 && Within(e, s, d.slows)) s.step = Round(e.speed / 2);
    if (Within(e, s, d.fires) && e.cooldown == 0) {
      e.cooldown = d.cooldown;
      Fire(e, *d.salvo, s.h, d.sound);
    }
    if (Within(e, s, d.closes)) e.phase = 2;
  }
  // Also on the step in which phase 1 just ended.
  if (e.phase == 2) {
    if (d.p2_full_speed) s.step = Round(e.speed);
    const bool in_cone =
        (d.p2_cone == kBelow && s.aim_error < d.cone) || (d.p2_cone == kAbove && s.aim_error > d.cone);
    if (in_cone && e.cooldown == 0 && (d.p2_fires == 0 || Within(e, s, d.p2_fires))) {
      e.cooldown = d.p2_cooldown;
      Fire(e, *d.salvo, s.h, d.sound);
    }
    Retreat(s);
    if (Outside(e, s, d.opens)) e.phase = 1;
  }
}

void RunRaider(EnemyRecord& e, EnemyStep& s) {
  s.steer = 1;
  if (!Within(e, s, 600)) return;
  s.move = 1;
  if (e.cooldown == 0 && Within(e, s, 120) && s.aim_error < 40) {
    e.cooldown = 20;
    Fire(e, kRaiderGun, s.h, 0);
  }
}

void RunTurret(EnemyRecord& e, EnemyStep& s) {
  s.move = 0;
  if (e.cooldown == 0 && Within(e, s, 110)) {
    // The twist makes the four-way volley rotate from one volley to the next.
    e.heading += e.turn_rate;
    e.cooldown = 15;
    Fire(e, kTurretVolley, s.h, 7);
    s.end_turn = true;
  }
}

void RunMissileShip(EnemyRecord& e, EnemyStep& s) {
  if (!Within(e, s, 400)) return;
  Advance(s);
  if (e.cooldown == 0 && Within(e, s, 130)) {
    e.cooldown = 130;
    Fire(e, kMissile, s.h, 0);
  }
}

void Launch(EnemyRecord& e, const EnemyStep& s) {
  if (state::world.tick200 != 10 || e.launches_left <= 0) return;
  SpawnEnemy(e.x + 10 * std::sin(s.h), e.y - 10 * std::cos(s.h), 12, e.heading);
  e.launches_left -= 1;  // counted even when no element was free
}

void RunCarrier(EnemyRecord& e, EnemyStep& s) {
  const EnemyRecord& boss = tables.enemies[1];
  if (e.phase == 1 && Within(e, s, 200)) {
    Launch(e, s);
    Advance(s);
    if (Within(e, s, 130) && e.cooldown == 0) {
      e.cooldown = 18;
      Fire(e, kCarrierNear, s.h, 5);
    }
    if (std::fabs(boss.x - e.x) > 200 || std::fabs(boss.y - e.y) > 200) e.phase = 2;
  }
  // Phase 2 flies back to enemy element 1, backing up; it also runs on the step phase 1 ended
  // (so on a tick200 of 10 that step may launch twice).
  if (e.phase == 2) {
    Launch(e, s);
    if (e.cooldown == 0 && s.aim_error < 70) {
      e.cooldown = 18;
      Fire(e, kCarrierAway, s.h, 5);
    }
    s.step = Round(-e.speed);
    Retreat(s);
    if (std::fabs(boss.x - e.x) < 100 && std::fabs(boss.y - e.y) < 100) e.phase = 1;
  }
}

void RunBoss(EnemyRecord& e, EnemyStep& s) {
  s.move = 0;
  e.heading += e.turn_rate;  // it spins in place and never fires
  s.end_turn = true;
}

}  // namespace

void RunBehaviour(int index, EnemyStep& s) {
  EnemyRecord& e = tables.enemies[index];
  switch (e.behaviour) {
    case 1:
    case 2:
    case 6:
    case 7:
    case 8:
      for (const Diver& d : kDivers)
        if (d.kind == e.kind) RunDiver(e, d, s);
      return;
    case 3:
      RunRaider(e, s);
      return;
    case 4:
      RunTurret(e, s);
      return;
    case 5:
      RunMissileShip(e, s);
      return;
    case 9:
      RunCarrier(e, s);
      return;
    case 11:
      RunBoss(e, s);
      return;
    default:
      return;  // there is no behaviour 10
  }
}

}  // namespace combat
