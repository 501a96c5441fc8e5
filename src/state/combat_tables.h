#pragma once
// The combat tables: enemies, shots, explosions, debris and energy modules. Indexed from 1
// (element 0 unused); a record is free when its activity slot is 0, and records are reused in
// place (slots a setup does not write keep their old values).
#include <cstdint>

namespace state {

constexpr int kEnemyCount = 28;
constexpr int kShotCount = 100;
constexpr int kExplosionCount = 700;
constexpr int kDebrisCount = 90;
constexpr int kModuleCount = 20;

struct EnemyRecord {
  int32_t alive = 0;
  float x = 0, y = 0;
  float speed = 0;
  int32_t kind = 0;       // 1..13, named in combat/enemy_kinds.h
  int32_t drop = 0;       // energy module left when destroyed, 0 none
  int32_t frame = 0;      // ships.spr frame
  int32_t behaviour = 0;  // 1..9 or 11, named in combat/behaviours.h
  int32_t phase = 0;      // 1 approach, 2 break-off
  float heading = 0;      // degrees, clockwise from up
  float shield = 0;
  float turn_rate = 0;
  int32_t cooldown = 0;
  int32_t hit_dx = 0, hit_dy = 0;
  float shot_damage = 0;
  int32_t launches_left = 0;
  int32_t score = 0;
};

struct ShotRecord {
  float x = 0, y = 0;
  float speed = 0;
  int32_t active = 0;
  int32_t kind = 0;  // 1, 2 the players' shots; 3..14 the enemies' (named in combat/combat.h)
  int32_t life = 0;
  int32_t frame = 0;  // projs.spr frame
  float heading = 0;
  float turn_rate = 0;  // kind 9 only
  float damage = 0;
};

struct ExplosionRecord {
  float x = 0, y = 0;
  int32_t active = 0;
  int32_t size = 0;  // 1 small, 2 large, 4 spark
  int32_t age = 0;
  float duration = 0;
};

struct DebrisRecord {
  float x = 0, y = 0;
  float speed = 0;
  int32_t active = 0;
  int32_t trail = 0;
  int32_t life = 0;
  float heading = 0;
};

struct ModuleRecord {
  float x = 0, y = 0;
  int32_t active = 0;
  int32_t type = 0;  // 1 red (shield repair), 2..6 green (upgrades)
};

struct CombatTables {
  EnemyRecord enemies[kEnemyCount + 1];
  ShotRecord shots[kShotCount + 1];
  ExplosionRecord explosions[kExplosionCount + 1];
  DebrisRecord debris[kDebrisCount + 1];
  ModuleRecord modules[kModuleCount + 1];
  int32_t carrier_blast_timer = 0;
  int32_t dying_enemy = 0;  // the enemy whose death blasts are being set off (their debris heading)

  // Start-up values: everything zero.
  void Reset() { *this = CombatTables(); }
};
extern CombatTables tables;

}  // namespace state
