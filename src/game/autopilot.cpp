#include "game/autopilot.h"

#include <cmath>

#include "combat/tables.h"
#include "game/ship.h"
#include "game/world.h"

namespace game {
namespace {

using combat::tables;

constexpr float kPi = 3.14159265f;
constexpr float kHalfField = kFieldSize / 2;

// What the pilot knows of the ship's handling and its guns (the flight rules of ship.cpp).
constexpr float kTurnRate = 22.5f;  // degrees per frame, divided by turn_divisor
constexpr float kTopSpeed = 4.4f;
constexpr float kShotSpeed = 3.5f;  // added to the ship's own speed
constexpr float kShotLife = 45;
constexpr float kShotCost = 0.52f;
constexpr float kShipHalfWidth = 10, kShipHalfHeight = 8;

// The gun offsets of one trigger pull by weapon level, in player degrees; kNoGun ends a row.
constexpr float kNoGun = 1000;
constexpr float kGuns[5][3] = {
    {kNoGun, kNoGun, kNoGun}, {0, kNoGun, kNoGun}, {0, -180, kNoGun}, {0, -90, 90}, {0, -20, 20},
};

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
constexpr int kMissileKind = 9;       // the homing missile among the enemy shot kinds

// Dodging: the ship looks this many frames ahead for enemy shots that would meet it, trying each
// way of holding the keys. A shot meets the ship when their centres are this close on each axis.
constexpr int kLookAhead = 24;
constexpr float kHitX = 14, kHitY = 12;

struct Vec {
  float x = 0, y = 0;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator*(Vec a, float k) { return {a.x * k, a.y * k}; }
float Length(Vec v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// The shortest way across the wrapping field.
float WrapDelta(float d) {
  if (d > kHalfField) return d - kFieldSize;
  if (d < -kHalfField) return d + kFieldSize;
  return d;
}
Vec Toward(Vec from, Vec to) { return {WrapDelta(to.x - from.x), WrapDelta(to.y - from.y)}; }

float Normalised(float degrees) {
  degrees = std::fmod(degrees, 360.0f);
  return degrees < 0 ? degrees + 360 : degrees;
}
// The player heading (0 up, growing to the left) that points along v.
float HeadingOf(Vec v) { return Normalised(std::atan2(-v.x, -v.y) * 180 / kPi); }
// The turn from one heading to another, in (-180, 180]; positive turns left.
float TurnBetween(float from, float to) {
  const float d = Normalised(to - from);
  return d > 180 ? d - 360 : d;
}

Vec ShipCentre(const PlayerShip& s) { return {s.x + kShipHalfWidth, s.y + kShipHalfHeight}; }
Vec ShipVelocity(const PlayerShip& s) {
  const float a = GameRadians(s.heading);
  return {-std::sin(a) * s.speed, -std::cos(a) * s.speed};
}
// Enemy headings grow clockwise; they move by their speed rounded.
Vec EnemyVelocity(const combat::EnemyRecord& e) {
  const float a = GameRadians(e.heading);
  const float step = std::nearbyint(e.speed);
  return {std::sin(a) * step, -std::cos(a) * step};
}

// Something to shoot at: where it is, how it moves and how wide it is.
struct Mark {
  Vec at, velocity;
  float radius = 0;
};
constexpr int kMaxMarks = combat::kEnemyCount + combat::kShotCount + 1;

struct Marks {
  Mark list[kMaxMarks];
  int count = 0;
  void Add(const Mark& m) {
    if (count < kMaxMarks) list[count++] = m;
  }
};

// The boss cannot be hurt while its carrier, enemy element 2, lives.
bool Shielded(const combat::EnemyRecord& e) { return e.kind == 13 && tables.enemies[2].alive == 1; }

Mark EnemyMark(const combat::EnemyRecord& e) {
  const float half = static_cast<float>(e.hit_dx < e.hit_dy ? e.hit_dx : e.hit_dy);
  return {{e.x, e.y}, EnemyVelocity(e), half > 4 ? half : 4};
}

// Enemy shots fly along their heading (clockwise from up); a homing missile moves twice a frame.
Vec ShotVelocity(const combat::ShotRecord& s) {
  const float a = GameRadians(s.heading);
  const float speed = s.kind == kMissileKind ? 2 * s.speed : s.speed;
  return {std::sin(a) * speed, -std::cos(a) * speed};
}

// In a duel the other ship comes first: it is the one being hunted.
Marks MarksFor(int p) {
  Marks marks;
  if (world.game_mode == 2) {
    const PlayerShip& other = world.players[p == 1 ? 2 : 1];
    if (other.alive) marks.Add({ShipCentre(other), ShipVelocity(other), 7});
  }
  for (int i = 1; i <= combat::kEnemyCount; ++i) {
    const combat::EnemyRecord& e = tables.enemies[i];
    if (e.alive == 1 && !Shielded(e)) marks.Add(EnemyMark(e));
  }
  // The ship's shots bring missiles down.
  for (int i = 1; i <= combat::kShotCount; ++i) {
    const combat::ShotRecord& m = tables.shots[i];
    if (m.active == 1 && m.kind == kMissileKind) marks.Add({{m.x, m.y}, ShotVelocity(m), 3});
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
  const float v = kShotSpeed + s.speed;
  return v > 0.5f ? v : 0.5f;
}

// True when one of the guns, fired now, would put a shot through a mark within its reach.
bool ShotWouldHit(const PlayerShip& s, const Marks& marks) {
  const Vec from = ShipCentre(s);
  const float speed = ShotSpeed(s);
  const float reach = speed * kShotLife;
  const int level = s.weapon_level >= 1 && s.weapon_level <= 4 ? s.weapon_level : 1;
  for (int i = 0; i < marks.count; ++i) {
    const Vec to = Toward(from, LeadPoint(from, speed, marks.list[i]));
    const float d = Length(to);
    if (d > reach) continue;
    // Half the angle the mark covers at that distance, and never finer than one turn step.
    const float spread = std::atan2(marks.list[i].radius, d) * 180 / kPi;
    const float step = kTurnRate / s.turn_divisor;
    const float tolerance = spread > step * 0.5f ? spread : step * 0.5f;
    for (float gun : kGuns[level]) {
      if (gun == kNoGun) break;
      if (std::fabs(TurnBetween(s.heading + gun, HeadingOf(to))) <= tolerance) return true;
    }
  }
  return false;
}

// Steering and engine for one frame.
struct Controls {
  int turn = 0;    // +1 left, -1 right
  int engine = 0;  // +1 thrust, -1 reverse
  bool fire = false;
};

// An enemy shot seen from the ship's centre.
struct Threat {
  Vec at, velocity;
  int life = 0;
  float damage = 0;
};
struct Threats {
  Threat list[combat::kShotCount];
  int count = 0;
};

Threats ThreatsTo(Vec centre) {
  Threats threats;
  constexpr float kReach = 8.0f * kLookAhead + 40;  // no shot flies 8 a frame
  for (int i = 1; i <= combat::kShotCount; ++i) {
    const combat::ShotRecord& s = tables.shots[i];
    if (s.active != 1 || s.kind < 3) continue;
    const Vec at = Toward(centre, {s.x, s.y});
    if (std::fabs(at.x) > kReach || std::fabs(at.y) > kReach) continue;
    threats.list[threats.count++] = {at, ShotVelocity(s), s.life + 1, s.damage};
  }
  return threats;
}

// The ship's flight rules (ship.cpp) for one frame of held keys, from its centre's point of view.
struct Flight {
  Vec at;
  float heading, speed;
};
void FlyOneFrame(const PlayerShip& s, int turn, int engine, Flight& f) {
  f.heading += static_cast<float>(turn) * kTurnRate / s.turn_divisor;
  if (engine > 0) {
    f.speed += s.thrust;
  } else if (engine < 0) {
    f.speed -= 0.7f * s.thrust;
  } else {
    if (f.speed > 0) f.speed -= 0.5f * s.thrust;
    if (f.speed < 0) f.speed += 0.5f * s.thrust;
    if (std::fabs(f.speed - s.thrust) <= s.thrust) f.speed = 0;
  }
  if (f.speed > kTopSpeed) f.speed = kTopSpeed;
  if (f.speed < -s.reverse_max) f.speed = -s.reverse_max;
  const float a = GameRadians(f.heading);
  f.at.x -= std::sin(a) * f.speed;
  f.at.y -= std::cos(a) * f.speed;
}

// Shield the ship would lose over the look-ahead holding these keys. Each frame the shots move
// and hit before the ship moves.
float Danger(const PlayerShip& s, const Threats& threats, int turn, int engine) {
  Flight f = {{0, 0}, s.heading, s.speed};
  bool hit[combat::kShotCount] = {};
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

// Keeps the wanted keys unless a shot would land; then the way of holding the keys that loses
// the least, the nearest to the wanted one among equals.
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

void TurnToward(const PlayerShip& s, float heading, Controls& c) {
  const float off = TurnBetween(s.heading, heading);
  const float half_step = kTurnRate / s.turn_divisor * 0.5f;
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
  if (wanted > kTopSpeed) wanted = kTopSpeed;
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
    HoldSpeed(s, off < 45 ? kTopSpeed : 0.8f, c);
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
  for (int i = 1; i <= combat::kModuleCount; ++i) {
    const combat::ModuleRecord& m = tables.modules[i];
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
  if (world.stage >= 5 || world.exit_timer[p] < kVortexPlaced) return false;
  for (int i = 1; i <= kCelestialCount; ++i) {
    const CelestialBody& body = world.celestials[i];
    if (body.active == 1 && body.kind == 10) {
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
  const int target = world.game_mode == 2 && marks.count > 0 ? 0 : Nearest(from, marks);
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
    for (int i = 1; i <= combat::kEnemyCount; ++i) {
      const combat::EnemyRecord& e = tables.enemies[i];
      if (e.alive == 1) {
        FlyTo(s, {e.x, e.y}, c);
        break;
      }
    }
  }
  Dodge(s, c);
  c.fire = ShotWouldHit(s, marks) && s.battery_drain + kShotCost < s.battery_max;
  return c;
}

bool Flies(int p) {
  const PlayerShip& s = world.players[p];
  if (s.alive == 0 || world.exit_timer[p] > 130) return false;
  // A decided duel: the survivor's controls are dead.
  if (world.game_mode == 2 && world.players[p == 1 ? 2 : 1].alive == 0) return false;
  return true;
}

}  // namespace

void ChooseFlightKeys(KeyChoice& keys) {
  for (int p = 1; p <= world.player_count && p <= kMaxPlayers; ++p) {
    if (!Flies(p)) continue;
    const Controls c = Decide(p);
    const ShipKeys& k = kShipKeys[p];
    if (c.turn > 0) keys.Hold(k.left);
    if (c.turn < 0) keys.Hold(k.right);
    if (c.engine > 0) keys.Hold(k.thrust);
    if (c.engine < 0) keys.Hold(k.reverse);
    if (c.fire) keys.Hold(k.fire);
  }
}

}  // namespace game
