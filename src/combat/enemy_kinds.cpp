#include "combat/enemy_kinds.h"

#include <cmath>

#include "combat/combat.h"
#include "state/combat_tables.h"

namespace combat {

using state::EnemyRecord;
using state::kEnemyCount;
using state::tables;

// clang-format off
const EnemyKind enemy_kinds[kKindCount + 1] = {
  //  speed frame beh shield turn  hdx hdy  dmg  score launches
  {},
  {   1.5f,  1,  1,   1, 3.0f,   5,  6, 1.0f,  50, 0},  // light fighter, one forward gun
  {   1.8f,  2,  1,   1, 3.0f,   6,  5, 1.2f,  60, 0},  // fighter, twin side guns
  {   2.0f,  3,  2,   2, 3.5f,  13,  7, 1.5f,  80, 0},  // gunship, one forward gun
  {   3.0f,  4,  3,   3, 1.8f,   8, 19, 2.7f, 120, 0},  // fast raider, heavy forward gun
  {   3.0f,  5,  2,   3, 4.0f,  18, 10, 1.6f, 100, 0},  // gunship, twin side guns
  {   0.0f,  6,  4,   4, 6.0f,  16, 16, 2.0f, 150, 0},  // stationary turret, four-way guns
  {   1.2f,  7,  5,   5, 2.7f,  16, 16, 3.4f, 200, 0},  // missile ship
  {   3.0f,  8,  6,   1, 3.0f,   9,  7, 1.4f,  80, 0},  // fast fighter, slows down to attack
  {   3.6f,  9,  7,   2, 2.7f,  12, 12, 2.1f, 150, 0},  // fastest ship, fires backwards
  {   3.0f, 10,  8,   6, 3.5f,  22, 13, 2.2f, 250, 0},  // heavy fighter, three-gun salvo
  {   1.0f, 11,  9,  40, 2.1f,  50, 38, 3.7f, 500, 5},  // carrier (launches: 4.7 stored as an int)
  {   2.7f, 12,  1,   2, 3.0f,   7,  7, 1.4f,  90, 0},  // carrier-launched fighter, twin side guns
  {   0.0f, 14, 11,  15, 3.0f,  22, 22, 0.0f, 500, 0},  // the boss; frame 13 is its look once the carrier is gone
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
