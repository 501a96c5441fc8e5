#include "combat/behaviours.h"

#include <cmath>
#include <cstdlib>

#include "combat/combat.h"
#include "combat/enemy_kinds.h"
#include "platform/sound.h"
#include "state/combat_tables.h"
#include "state/numbers.h"
#include "state/world.h"

namespace combat {

using state::EnemyRecord;
using state::RoundEven;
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
constexpr Salvo kLightGun     = {1, {{kLightGunShot, 35, 0, 3, 0, 0}}};
constexpr Salvo kTwinGuns     = {2, {{kTwinGunShot, 40, 5, 0, 0, 0}, {kTwinGunShot, 40, -5, 0, 0, 0}}};
constexpr Salvo kFighterPair  = {2, {{kCarrierFighterShot, 43, 5, 0, 0, 0},
                                     {kCarrierFighterShot, 43, -5, 0, 0, 0}}};
constexpr Salvo kGunshipGun   = {1, {{kGunshipShot, 30, 0, 6, 0, 0}}};
constexpr Salvo kGunshipPair  = {2, {{kTwinGunshipShot, 40, 6, 0, 0, 0},
                                     {kTwinGunshipShot, 40, -6, 0, 0, 0}}};
constexpr Salvo kRaiderGun    = {1, {{kRaiderShot, 40, 0, 21, 0, 0}}};
constexpr Salvo kMissile      = {1, {{kMissileShot, 200, 0, 16, 0, 0}}};
constexpr Salvo kSwooperGun   = {1, {{kSwooperShot, 40, 0, 3, 0, 0}}};
constexpr Salvo kRearGun      = {1, {{kRearGunShot, 40, 0, -5, -180, 0}}};
constexpr Salvo kHeavySalvo   = {3, {{kHeavyFighterShot, 40, 13, 0, 0, 0},
                                     {kHeavyFighterShot, 40, -13, 0, 0, 0},
                                     {kGunshipShot, 30, 0, 13, 0, -1}}};
// The turret's four-way volley, fired after its twist; placed from the heading before it.
constexpr Salvo kTurretVolley = {4, {{kTurretShot, 50, 0, 16, 0, 0}, {kTurretShot, 50, 0, -16, 180, 0},
                                     {kTurretShot, 50, 16, 0, 90, 0}, {kTurretShot, 50, -16, 0, -90, 0}}};
constexpr Salvo kCarrierNear  = {3, {{kCarrierShot, 45, 20, 30, 0, 0}, {kCarrierShot, 45, -20, 30, 0, 0},
                                     {kGunshipShot, 45, 0, 35, 0, -1}}};
constexpr Salvo kCarrierAway  = {3, {{kCarrierShot, 40, 20, 30, 0, 0}, {kCarrierShot, 40, -20, 30, 0, 0},
                                     {kGunshipShot, 45, 0, 35, 0, -1}}};

// The approach-and-break-off ships (fighters, gunships, swoopers, rear gunners, heavy fighters),
// one row per enemy kind. Distances are per axis. Phase 1 acts only within `acts`: it advances,
// slows to half speed within `slows`, fires within `fires` when the cooldown is out, and turns to
// phase 2 within `closes`. Phase 2 retreats, fires when the aim error passes the cone (and within
// `p2_fires` if set), and goes back to phase 1 outside `opens`.
enum Cone { kNoFire, kBelow, kAbove };
struct Diver {
  int kind;
  int acts, slows, fires, closes, opens;
  int cooldown;
  const Salvo* salvo;
  platform::Sound sound;  // salvo sound, kNone for none (the shot kind may sound of its own)
  Cone p2_cone;
  int cone, p2_fires;
  int p2_cooldown;
  bool p2_full_speed;    // phase 2 flies at full cruise speed again
};
constexpr platform::Sound kNo = platform::Sound::kNone, kGun = platform::Sound::kLightEnemyGun,
                          kSlv = platform::Sound::kEnemySalvo;
constexpr Diver kDivers[] = {
  // kind            acts slow fire close open cd  salvo         snd cone    e    p2in p2cd full
  {kLightFighter,    300,   0, 100,  50, 120, 15, &kLightGun,    kGun, kNoFire,  0,   0,  0, false},
  {kTwinGunFighter,  300,   0, 100,  50, 120, 20, &kTwinGuns,    kGun, kBelow,  50,   0, 20, false},
  {kCarrierFighter,  300,   0, 100,  50, 120, 15, &kFighterPair, kGun, kBelow,  50,   0, 12, false},
  {kGunship,         400,   0, 100,  50, 100, 12, &kGunshipGun,  kSlv, kBelow,  50,   0, 12, false},
  {kTwinGunship,     400,   0, 100,  50, 100, 12, &kGunshipPair, kSlv, kBelow,  50,   0, 12, false},
  {kSwooper,         300, 110, 120,  50, 200, 12, &kSwooperGun,  kNo,  kNoFire,  0,   0,  0, true},
  {kRearGunner,      500,   0, 100,  50, 200, 12, &kRearGun,     kNo,  kAbove, 120,  90, 12, false},
  {kHeavyFighter,    500, 110, 120,  60, 100, 16, &kHeavySalvo,  kSlv, kNoFire,  0,   0,  0, true},
};
// clang-format on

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

void Fire(const EnemyRecord& e, const Salvo& salvo, float h, platform::Sound sound) {
  const float sh = std::sin(h), ch = std::cos(h);
  const int bonus = static_cast<int>(std::floor(e.speed));
  for (int i = 0; i < salvo.count; ++i) {
    const SalvoShot& shot = salvo.shots[i];
    const float x = e.x + shot.right * ch + shot.ahead * sh;
    const float y = e.y + shot.right * sh - shot.ahead * ch;
    SpawnShot(x, y, shot.kind, e.heading + shot.turn, bonus, shot.life, e.shot_damage + shot.damage_delta);
  }
  if (sound != platform::Sound::kNone) platform::PlaySound(sound, platform::SoundAt(e.x, e.y));
}

void RunDiver(EnemyRecord& e, const Diver& d, EnemyStep& s) {
  if (e.phase == 1 && Within(e, s, d.acts)) {
    Advance(s);
    if (d.slows > 0 && Within(e, s, d.slows)) s.step = RoundEven(e.speed / 2);
    if (Within(e, s, d.fires) && e.cooldown == 0) {
      e.cooldown = d.cooldown;
      Fire(e, *d.salvo, s.h, d.sound);
    }
    if (Within(e, s, d.closes)) e.phase = 2;
  }
  // Also on the step in which phase 1 just ended.
  if (e.phase == 2) {
    if (d.p2_full_speed) s.step = RoundEven(e.speed);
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
    Fire(e, kRaiderGun, s.h, kNo);
  }
}

void RunTurret(EnemyRecord& e, EnemyStep& s) {
  s.move = 0;
  if (e.cooldown == 0 && Within(e, s, 110)) {
    // The twist makes the four-way volley rotate from one volley to the next.
    e.heading += e.turn_rate;
    e.cooldown = 15;
    Fire(e, kTurretVolley, s.h, platform::Sound::kHeavyEnemyGun);
    s.end_turn = true;
  }
}

void RunMissileShip(EnemyRecord& e, EnemyStep& s) {
  if (!Within(e, s, 400)) return;
  Advance(s);
  if (e.cooldown == 0 && Within(e, s, 130)) {
    e.cooldown = 130;
    Fire(e, kMissile, s.h, kNo);
  }
}

void Launch(EnemyRecord& e, const EnemyStep& s) {
  if (state::world.tick200 != 10 || e.launches_left <= 0) return;
  SpawnEnemy(e.x + 10 * std::sin(s.h), e.y - 10 * std::cos(s.h), kCarrierFighter, e.heading);
  e.launches_left -= 1;  // counted even when no element was free
}

void RunCarrier(EnemyRecord& e, EnemyStep& s) {
  const EnemyRecord& boss = tables.enemies[1];
  if (e.phase == 1 && Within(e, s, 200)) {
    Launch(e, s);
    Advance(s);
    if (Within(e, s, 130) && e.cooldown == 0) {
      e.cooldown = 18;
      Fire(e, kCarrierNear, s.h, kSlv);
    }
    if (std::fabs(boss.x - e.x) > 200 || std::fabs(boss.y - e.y) > 200) e.phase = 2;
  }
  // Phase 2 flies back to enemy element 1, backing up; it also runs on the step phase 1 ended
  // (so on a tick200 of 10 that step may launch twice).
  if (e.phase == 2) {
    Launch(e, s);
    if (e.cooldown == 0 && s.aim_error < 70) {
      e.cooldown = 18;
      Fire(e, kCarrierAway, s.h, kSlv);
    }
    s.step = RoundEven(-e.speed);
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
    case kFighterBehaviour:
    case kGunshipBehaviour:
    case kSwooperBehaviour:
    case kRearGunnerBehaviour:
    case kHeavyFighterBehaviour:
      for (const Diver& d : kDivers)
        if (d.kind == e.kind) RunDiver(e, d, s);
      return;
    case kRaiderBehaviour:
      RunRaider(e, s);
      return;
    case kTurretBehaviour:
      RunTurret(e, s);
      return;
    case kMissileShipBehaviour:
      RunMissileShip(e, s);
      return;
    case kCarrierBehaviour:
      RunCarrier(e, s);
      return;
    case kBossBehaviour:
      RunBoss(e, s);
      return;
    default:
      return;  // there is no behaviour 10
  }
}

}  // namespace combat
