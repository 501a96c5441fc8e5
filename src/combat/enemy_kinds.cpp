#include "combat/enemy_kinds.h"

#include <cmath>

#include "combat/behaviours.h"
#include "combat/combat.h"
#include "state/combat_tables.h"

namespace combat {

using state::EnemyRecord;
using state::kEnemyCount;
using state::tables;

// clang-format off
const EnemyKind enemy_kinds[kKindCount + 1] = {
  //  speed frame behaviour          shield turn  hdx hdy  dmg  score launches
  {},
  {   1.5f,  1, kFighterBehaviour,       1, 3.0f,   5,  6, 1.0f,  50, 0},  // kLightFighter
  {   1.8f,  2, kFighterBehaviour,       1, 3.0f,   6,  5, 1.2f,  60, 0},  // kTwinGunFighter
  {   2.0f,  3, kGunshipBehaviour,       2, 3.5f,  13,  7, 1.5f,  80, 0},  // kGunship
  {   3.0f,  4, kRaiderBehaviour,        3, 1.8f,   8, 19, 2.7f, 120, 0},  // kRaider
  {   3.0f,  5, kGunshipBehaviour,       3, 4.0f,  18, 10, 1.6f, 100, 0},  // kTwinGunship
  {   0.0f,  6, kTurretBehaviour,        4, 6.0f,  16, 16, 2.0f, 150, 0},  // kTurret
  {   1.2f,  7, kMissileShipBehaviour,   5, 2.7f,  16, 16, 3.4f, 200, 0},  // kMissileShip
  {   3.0f,  8, kSwooperBehaviour,       1, 3.0f,   9,  7, 1.4f,  80, 0},  // kSwooper
  {   3.6f,  9, kRearGunnerBehaviour,    2, 2.7f,  12, 12, 2.1f, 150, 0},  // kRearGunner
  {   3.0f, 10, kHeavyFighterBehaviour,  6, 3.5f,  22, 13, 2.2f, 250, 0},  // kHeavyFighter
  // kCarrier; launches: 4.7 stored as an int.
  {   1.0f, 11, kCarrierBehaviour,      40, 2.1f,  50, 38, 3.7f, 500, 5},
  {   2.7f, 12, kFighterBehaviour,       2, 3.0f,   7,  7, 1.4f,  90, 0},  // kCarrierFighter
  // kBoss; frame 13 is its look once the carrier is gone.
  {   0.0f, 14, kBossBehaviour,         15, 3.0f,  22, 22, 0.0f, 500, 0},
};
// clang-format on

void InitEnemy(int index) {
  if (index < 1 || index > kEnemyCount) return;
  EnemyRecord& e = tables.enemies[index];
  if (e.kind < 1 || e.kind > kKindCount) return;
  const EnemyKind& k = enemy_kinds[e.kind];
  e.speed = k.speed;
  e.frame = k.frame;
  e.behaviour = k.behaviour;
  e.phase = 1;
  e.shield = k.shield;
  e.turn_rate = k.turn_rate;
  e.hit_dx = k.hit_dx;
  e.hit_dy = k.hit_dy;
  e.shot_damage = k.shot_damage;
  e.score = k.score;
  if (k.launches > 0) e.launches_left = k.launches;
}

void SpawnEnemy(float x, float y, int kind, float heading) {
  for (int i = 1; i <= kEnemyCount; ++i) {
    EnemyRecord& e = tables.enemies[i];
    if (e.alive != 0) continue;
    // drop and cooldown keep what the element held before.
    e.alive = 1;
    e.x = x;
    e.y = y;
    e.heading = heading;
    e.kind = kind;
    InitEnemy(i);
    return;
  }
}

}  // namespace combat
