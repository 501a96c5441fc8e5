#include "pilot/autopilot.h"

#include <cmath>

#include "combat/combat.h"
#include "combat/enemy_kinds.h"
#include "pilot/pilot_dodge.h"
#include "pilot/pilot_flight.h"
#include "state/combat_tables.h"
#include "state/ship_gun.h"
#include "state/ship_keys.h"
#include "state/world.h"

namespace pilot {
namespace {

using state::CelestialBody;
using state::kCelestialCount;
using state::kMaxPlayers;
using state::PlayerShip;
using state::tables;
using state::world;

// Distances (centre to centre) that shape a fight. Most enemies open fire within about 100 to
// 130 on each axis; the ship's shots carry about 160 from a standstill.
struct FightRange {
  float close;  // closer than this the ship backs away
  float far;    // farther than this it closes in
};
constexpr FightRange kFightRange = {95, 175};
constexpr FightRange kCarefulRange = {130, 200};  // with the shield low
constexpr int kLowShieldPercent = 30;
constexpr float kModuleDetour = 260;  // a module is fetched first when the fight is this far away
constexpr int kVortexPlaced = 6;      // exit_timer value at which the vortex opens

// Something to shoot at: where it is, how it moves and how wide it is.
struct Mark {
  Vec at, velocity;
  float radius = 0;
};
constexpr int kMaxMarks = state::kEnemyCount + state::kShotCount + 1;

struct Marks {
  Mark list[kMaxMarks];
  int count = 0;
  void Add(const Mark& m) {
    if (count < kMaxMarks) list[count++] = m;
  }
};

// The boss cannot be hurt while its carrier, enemy element 2, lives.
bool Shielded(const state::EnemyRecord& e) { return e.kind == combat::kBoss && tables.enemies[2].alive == 1; }

Mark EnemyMark(const state::EnemyRecord& e) {
  const float half = static_cast<float>(e.hit_dx < e.hit_dy ? e.hit_dx : e.hit_dy);
  return {{e.x, e.y}, EnemyVelocity(e), half > 4 ? half : 4};
}

// In a duel the other ship comes first: it is the one being hunted.
Marks MarksFor(int p) {
  Marks marks;
  if (world.game_mode == state::kHeadOnHead) {
    const PlayerShip& other = world.players[p == 1 ? 2 : 1];
    if (other.alive) marks.Add({ShipCentre(other), ShipVelocity(other), 7});
  }
  for (int i = 1; i <= state::kEnemyCount; ++i) {
    const state::EnemyRecord& e = tables.enemies[i];
    if (e.alive == 1 && !Shielded(e)) marks.Add(EnemyMark(e));
  }
  // The ship's shots bring missiles down.
  for (int i = 1; i <= state::kShotCount; ++i) {
    const state::ShotRecord& m = tables.shots[i];
    if (m.active == 1 && m.kind == combat::kMissileShot) marks.Add({{m.x, m.y}, ShotVelocity(m), 3});
  }
  return marks;
}

// Where a shot fired now meets the mark, if the mark keeps its course: a few rounds of
// "time of flight, then where it will be".
Vec LeadPoint(Vec from, float shot_speed, const Mark& m) {
  Vec aim = m.at;
  for (int round = 0; round < 3; ++round) {
    const float t = Length(Toward(from, aim)) / shot_speed;
    aim = m.at + m.velocity * t;
  }
  return aim;
}

float ShotSpeed(const PlayerShip& s) {
  // Both players' shots fly alike.
  const float v = combat::ShotKindSpeed(combat::kPlayer1Shot) + s.speed;
  return v > 0.5f ? v : 0.5f;
}

// True when one of the guns, fired now, would put a shot through a mark within its reach.
bool ShotWouldHit(const PlayerShip& s, const Marks& marks) {
  const Vec from = ShipCentre(s);
  const float speed = ShotSpeed(s);
  const float reach = speed * state::kShotLife;
  const int level = s.weapon_level >= 1 && s.weapon_level <= 4 ? s.weapon_level : 1;
  for (int i = 0; i < marks.count; ++i) {
    const Vec to = Toward(from, LeadPoint(from, speed, marks.list[i]));
    const float d = Length(to);
    if (d > reach) continue;
    // Half the angle the mark covers at that distance, and never finer than one turn step.
    const float spread = std::atan2(marks.list[i].radius, d) * 180 / kPi;
    const float step = state::TurnStep(s);
    const float tolerance = spread > step * 0.5f ? spread : step * 0.5f;
    for (float gun : state::kWeaponPatterns[level]) {
      if (gun == state::kNoShot) break;
      if (std::fabs(TurnBetween(s.heading + gun, HeadingOf(to))) <= tolerance) return true;
    }
  }
  return false;
}

void TurnToward(const PlayerShip& s, float heading, Controls& c) {
  const float off = TurnBetween(s.heading, heading);
  const float half_step = state::TurnStep(s) * 0.5f;
  if (off > half_step) c.turn = 1;
  if (off < -half_step) c.turn = -1;
}

// Engine for a wanted speed: thrust below it, reverse well above it, coast in between.
void HoldSpeed(const PlayerShip& s, float wanted, Controls& c) {
  if (s.speed < wanted - s.thrust * 0.5f)
    c.engine = 1;
  else if (s.speed > wanted + s.thrust)
    c.engine = -1;
}

// To a point to be touched (a module, the vortex): face it, fast while far and straight ahead,
// slowly while it lies to the side so the turn is tight enough to reach it.
void FlyTo(const PlayerShip& s, Vec point, Controls& c) {
  const Vec to = Toward(ShipCentre(s), point);
  const float heading = HeadingOf(to);
  TurnToward(s, heading, c);
  const float off = std::fabs(TurnBetween(s.heading, heading));
  const float d = Length(to);
  float wanted = d / 14;
  if (wanted > state::kShipTopSpeed) wanted = state::kShipTopSpeed;
  if (off > 25) wanted = wanted < 1.2f ? wanted : 1.2f;
  if (off > 70) wanted = 0;
  HoldSpeed(s, wanted, c);
}

// To a mark to be shot: face where the shots will meet it, close in from afar, back away when too
// close (farther with the shield low).
void Attack(const PlayerShip& s, const Mark& m, bool careful, Controls& c) {
  const Vec from = ShipCentre(s);
  const Vec to = Toward(from, LeadPoint(from, ShotSpeed(s), m));
  const float heading = HeadingOf(to);
  TurnToward(s, heading, c);
  const float off = std::fabs(TurnBetween(s.heading, heading));
  const float d = Length(Toward(from, m.at));
  const FightRange range = careful ? kCarefulRange : kFightRange;
  if (d > range.far)
    HoldSpeed(s, off < 45 ? state::kShipTopSpeed : 0.8f, c);
  else if (d < range.close)
    HoldSpeed(s, -s.reverse_max, c);
  else
    HoldSpeed(s, 0.6f, c);
}

int ShieldPercentOf(const PlayerShip& s) {
  if (s.shield_max <= 0) return 0;
  return static_cast<int>(100.0f / static_cast<float>(s.shield_max) * s.shield);
}

// The nearest of the marks; -1 when there is none.
int Nearest(Vec from, const Marks& marks) {
  int best = -1;
  float best_d = 0;
  for (int i = 0; i < marks.count; ++i) {
    const float d = Length(Toward(from, marks.list[i].at));
    if (best < 0 || d < best_d) {
      best = i;
      best_d = d;
    }
  }
  return best;
}

// The nearest energy module's centre; false when none floats.
bool NearestModule(Vec from, Vec& at) {
  bool found = false;
  float best_d = 0;
  for (int i = 1; i <= state::kModuleCount; ++i) {
    const state::ModuleRecord& m = tables.modules[i];
    if (m.active != 1) continue;
    const Vec centre = {m.x + 7, m.y + 7};
    const float d = Length(Toward(from, centre));
    if (!found || d < best_d) {
      at = centre;
      best_d = d;
      found = true;
    }
  }
  return found;
}

// The vortex's centre once it has opened in this stage; false before.
bool OpenVortex(int p, Vec& at) {
  if (world.stage >= state::kBossStage || world.exit_timer[p] < kVortexPlaced) return false;
  for (int i = 1; i <= kCelestialCount; ++i) {
    const CelestialBody& body = world.celestials[i];
    if (body.active == 1 && body.kind == state::kVortex) {
      at = {body.x, body.y};
      return true;
    }
  }
  return false;
}

Controls Decide(int p) {
  const PlayerShip& s = world.players[p];
  Controls c;
  const Vec from = ShipCentre(s);
  const Marks marks = MarksFor(p);
  const int target = world.game_mode == state::kHeadOnHead && marks.count > 0 ? 0 : Nearest(from, marks);
  const float target_d = target >= 0 ? Length(Toward(from, marks.list[target].at)) : 0;
  Vec module;
  const bool has_module = NearestModule(from, module);
  Vec vortex;
  if (target >= 0 && !(has_module && target_d > kModuleDetour)) {
    Attack(s, marks.list[target], ShieldPercentOf(s) < kLowShieldPercent, c);
  } else if (has_module) {
    FlyTo(s, module, c);
  } else if (OpenVortex(p, vortex)) {
    FlyTo(s, vortex, c);
  } else if (target < 0) {
    // Only a shielded boss left: go and find its carrier's launches near it.
    for (int i = 1; i <= state::kEnemyCount; ++i) {
      const state::EnemyRecord& e = tables.enemies[i];
      if (e.alive == 1) {
        FlyTo(s, {e.x, e.y}, c);
        break;
      }
    }
  }
  Dodge(s, c);
  c.fire = ShotWouldHit(s, marks) && s.battery_drain + state::kShotCost < s.battery_max;
  return c;
}

bool Flies(int p) {
  const PlayerShip& s = world.players[p];
  if (s.alive == 0 || world.exit_timer[p] > 130) return false;
  // A decided duel: the survivor's controls are dead.
  if (world.game_mode == state::kHeadOnHead && world.players[p == 1 ? 2 : 1].alive == 0) return false;
  return true;
}

}  // namespace

void ChooseFlightKeys(KeyChoice& keys) {
  for (int p = 1; p <= world.player_count && p <= kMaxPlayers; ++p) {
    if (!Flies(p)) continue;
    const Controls c = Decide(p);
    const state::ShipKeys k = state::ShipKeysOf(p);
    if (c.turn > 0) keys.Hold(k.left);
    if (c.turn < 0) keys.Hold(k.right);
    if (c.engine > 0) keys.Hold(k.thrust);
    if (c.engine < 0) keys.Hold(k.reverse);
    if (c.fire) keys.Hold(k.fire);
  }
}

}  // namespace pilot
