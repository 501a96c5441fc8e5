#include "combat/waves.h"

#include <cmath>

#include "combat/combat.h"
#include "combat/draws.h"
#include "state/combat_tables.h"
#include "state/world.h"

namespace combat {

using state::EnemyRecord;
using state::kEnemyCount;
using state::kExplosionCount;
using state::kModuleCount;
using state::kShotCount;
using state::tables;
using state::world;

// clang-format off
const WaveLayout wave_layouts[kStoryStages + 1][kWavesPerStage + 1] = {
  {},
  { {},  // stage 1
    {8,  {{1, 5, 1}, {6, 8, 2}},
         {}, {1, 7}, {2}},
    {12, {{1, 7, 1}, {8, 11, 2}, {12, 12, 3}},
         {{1, 4}}, {1, 5, 10}, {7}},
    {14, {{1, 4, 1}, {5, 11, 2}, {12, 13, 3}, {14, 14, 4}},
         {{1, 3}, {12, 14}}, {5, 7, 10}, {3, 8}} },
  { {},  // stage 2
    {10, {{1, 4, 1}, {5, 6, 3}, {7, 8, 4}, {9, 10, 5}},
         {}, {1, 7}, {2}},
    {16, {{1, 4, 2}, {5, 5, 1}, {6, 6, 5}, {7, 7, 1}, {8, 8, 5}, {9, 9, 1}, {10, 11, 4}, {12, 12, 3},
          {13, 14, 5}, {15, 15, 2}, {16, 16, 5}},
         {{1, 5}, {14, 16}}, {1, 7, 10}, {2, 8}},
    {20, {{1, 7, 1}, {8, 10, 3}, {11, 11, 2}, {12, 12, 6}, {13, 13, 3}, {14, 14, 2}, {15, 18, 5},
          {19, 20, 4}},
         {{1, 7}, {18, 20}, {13, 15}}, {1, 5, 15}, {2, 8}} },
  { {},  // stage 3
    {14, {{1, 4, 2}, {5, 7, 3}, {8, 9, 6}, {10, 10, 4}, {11, 12, 5}, {13, 13, 2}, {14, 14, 7}},
         {{1, 5}}, {1, 13, 14}, {7}},
    {16, {{1, 7, 8}, {8, 9, 6}, {10, 11, 4}, {12, 13, 5}, {14, 15, 7}, {16, 16, 1}},
         {{1, 6}, {11, 14}}, {1, 7, 14}, {5, 8}},
    {20, {{1, 1, 8}, {2, 2, 6}, {3, 6, 5}, {7, 8, 8}, {9, 9, 6}, {10, 10, 3}, {11, 11, 8}, {12, 13, 2},
          {14, 14, 8}, {15, 16, 7}, {17, 17, 8}, {18, 19, 4}, {20, 20, 9}},
         {{1, 6}, {11, 14}, {15, 20}}, {1, 4, 7, 14}, {2, 8}} },
  { {},  // stage 4
    {14, {{1, 1, 6}, {2, 4, 8}, {5, 7, 5}, {8, 9, 6}, {10, 10, 4}, {11, 12, 9}, {13, 13, 8}, {14, 14, 10}},
         {{1, 6}}, {1, 13, 14}, {8}},
    {18, {{1, 5, 8}, {6, 9, 5}, {10, 12, 7}, {13, 13, 10}, {14, 14, 6}, {15, 16, 9}, {17, 17, 10},
          {18, 18, 6}},
         {{1, 7}, {12, 15}}, {1, 8, 14}, {10}},
    {22, {{1, 5, 8}, {6, 6, 4}, {7, 7, 6}, {8, 8, 4}, {9, 9, 10}, {10, 12, 7}, {13, 13, 10}, {14, 14, 4},
          {15, 15, 6}, {16, 17, 9}, {18, 18, 6}, {19, 19, 9}, {20, 20, 10}, {21, 21, 4}, {22, 22, 2}},
         {{3, 11}, {14, 16}, {21, 22}}, {3, 8, 14, 21}, {2, 10}} },
};
// clang-format on

namespace {

struct Point {
  float x, y;
};

// True while some ship of the game lies within d of (x, y) on both axes, alive or not.
bool NearShip(float x, float y, float d) {
  const int ships = world.player_count == 2 ? 2 : 1;
  for (int p = 1; p <= ships; ++p) {
    const state::PlayerShip& s = world.players[p];
    if (std::fabs(s.x - x) < d && std::fabs(s.y - y) < d) return true;
  }
  return false;
}

// Two field coordinates (x first), drawn again while too close to a ship.
Point ClearFieldPoint(float d) {
  Point p;
  do {
    p.x = static_cast<float>(RandomInt(2200, 100));
    p.y = static_cast<float>(RandomInt(2200, 100));
  } while (NearShip(p.x, p.y, d));
  return p;
}

void ClearEnemies() {
  for (int i = 1; i <= kEnemyCount; ++i) {
    tables.enemies[i].alive = 0;
    tables.enemies[i].drop = 0;
  }
}

bool Listed(const int* list, int n, int element) {
  for (int k = 0; k < n && list[k] != 0; ++k)
    if (list[k] == element) return true;
  return false;
}

// Places the enemies of a story wave around centres already drawn; the table is already clear.
void PlaceStoryWave(int stage, int wave, const Point centres[3]) {
  const WaveLayout& layout = wave_layouts[stage][wave];
  const float clearance = (wave > 1 && stage <= 2) ? 280.0f : 300.0f;
  int run = 0;
  for (int i = 1; i <= layout.count; ++i) {
    EnemyRecord& e = tables.enemies[i];
    while (layout.kinds[run].last < i) ++run;
    e.alive = 1;
    e.kind = layout.kinds[run].kind;
    if (stage <= 2) e.cooldown = 0;
    // Every element draws its own position, even where its group's place replaces it.
    const Point p = ClearFieldPoint(clearance);
    e.x = p.x;
    e.y = p.y;
    for (int g = 0; g < 3; ++g) {
      const ElementRange& group = layout.groups[g];
      if (group.first == 0 || i < group.first || i > group.last) continue;
      e.x = centres[g].x + static_cast<float>(RandomInt(200, -100));
      e.y = centres[g].y + static_cast<float>(RandomInt(200, -100));
    }
    if (Listed(layout.modules, 5, i) || (world.player_count == 2 && Listed(layout.extra_modules, 3, i)))
      e.drop = 1;
  }
  for (int i = 1; i <= kEnemyCount; ++i) InitEnemy(i);
}

// Centre A alone for a wave 1; A, B and C (all drawn, used or not) for waves 2 and 3.
void DrawCentres(int wave, Point centres[3]) {
  const int n = wave == 1 ? 1 : 3;
  for (int g = 0; g < n; ++g) centres[g] = ClearFieldPoint(320);
}

// A head-on-head enemy kind: one draw, 1..5 -> kinds 1, 1, 2, 2, 3.
int DrawHeadOnHeadKind() {
  constexpr int kKinds[6] = {0, 1, 1, 2, 2, 3};
  return kKinds[RandomInt(5, 1)];
}

void PlaceHeadOnHeadEnemy(int i, int kind, int module) {
  EnemyRecord& e = tables.enemies[i];
  e.drop = module;
  e.cooldown = 0;
  e.alive = 1;
  e.kind = kind;
  const Point p = ClearFieldPoint(300);
  e.x = p.x;
  e.y = p.y;
  InitEnemy(i);
}

}  // namespace

int DrawHeadOnHeadModule() {
  const int d = RandomInt(110, 1);
  if ((d >= 11 && d <= 19) || (d >= 51 && d <= 61)) return 1;
  if (d >= 20 && d <= 23) return 2;
  if (d >= 24 && d <= 28) return 3;
  if (d >= 29 && d <= 35) return 5;
  if (d >= 36 && d <= 41) return 6;
  return 0;
}

bool BossDestroyed() { return world.game_mode == 1 && world.stage == 5 && tables.enemies[1].alive == 0; }

void PlaceWave(int stage, int wave) {
  if (stage < 1 || stage > kStoryStages || wave < 1 || wave > kWavesPerStage) return;
  ClearEnemies();
  Point centres[3] = {};
  DrawCentres(wave, centres);
  PlaceStoryWave(stage, wave, centres);
}

void PlaceBoss() {
  ClearEnemies();
  EnemyRecord* e = tables.enemies;
  e[1].kind = 13;
  e[1].x = 2000;
  e[1].y = 2000;
  e[2].kind = 11;
  e[2].x = 1900;
  e[2].y = 1900;
  for (int i = 3; i <= 13; ++i) {
    e[i].kind = 12;
    e[i].x = e[1].x + static_cast<float>(RandomInt(240, -120));
    e[i].y = e[1].y + static_cast<float>(RandomInt(240, -120));
  }
  for (int i = 1; i <= 13; ++i) e[i].alive = 1;
  for (int i = 1; i <= kEnemyCount; ++i) InitEnemy(i);
}

void SpawnNextWave() {
  if (world.wave == 3 || (world.stage == 5 && world.wave == 1)) return;
  ClearEnemies();
  world.wave += 1;
  world.wave_cleared = 0;
  Point centres[3];
  for (Point& c : centres) c = ClearFieldPoint(320);
  if (world.stage >= 1 && world.stage <= kStoryStages && world.wave >= 1 && world.wave <= kWavesPerStage)
    PlaceStoryWave(world.stage, world.wave, centres);
}

void StartHeadOnHead() {
  world.wave = 1;
  for (int p = 1; p <= 2; ++p) {
    world.death_timer[p] = 0;
    world.exit_timer[p] = 0;
    world.low_shield_armed[p] = 1;
  }
  world.message_timer = 60;
  world.wave_cleared = 0;
  world.player_count = 2;
  world.game_mode = 2;

  for (int i = 1; i <= kExplosionCount; ++i) tables.explosions[i].active = 0;
  for (int i = 1; i <= kShotCount; ++i) tables.shots[i].active = 0;
  for (int i = 1; i <= state::kCelestialCount; ++i) world.celestials[i].active = 0;
  ClearEnemies();
  for (int i = 1; i <= kModuleCount; ++i) tables.modules[i].active = 0;

  constexpr float kStartX[3] = {0, 600, 1800};
  constexpr int kBaseFrame[3] = {0, 2, 6};
  for (int p = 1; p <= 2; ++p) {
    state::PlayerShip& s = world.players[p];
    s.x = kStartX[p];
    s.y = 1200;
    s.base_frame = kBaseFrame[p];
    s.alive = 1;
    s.shield = 35;
    s.shield_max = 35;
    s.score = 0;
    s.shots_fired = 0;
    s.player_id = p;
    s.reverse_max = 1.4f;
    s.thrust = 0.2f;
    s.battery_max = 10;
    s.battery_drain = 0;
    s.weapon_level = 1;
    s.turn_divisor = 8;
    s.speed = 0;
    s.frame = s.base_frame;
    s.shot_power = 1.3f;
    s.reserve_energy = 0;
    s.view_x = 310;
    s.view_y = 232;
    s.heading = 0;
    world.camera_x[p] = s.x - s.view_x;
    world.camera_y[p] = s.y - s.view_y;
  }

  // One kind and one module type for the whole battle group.
  const int kind = DrawHeadOnHeadKind();
  const int module = DrawHeadOnHeadModule();
  for (int i = 1; i <= 6; ++i) PlaceHeadOnHeadEnemy(i, kind, module);

  state::CelestialBody& sun = world.celestials[5];
  sun.x = 1195;
  sun.y = 1195;
  sun.kind = 2;
  sun.active = 1;
  constexpr int kPlanetKinds[6] = {0, 5, 1, 7, 8, 6};
  const int planets = RandomInt(2, 2);
  for (int i = 1; i <= planets; ++i) {
    state::CelestialBody& c = world.celestials[i];
    c.kind = kPlanetKinds[RandomInt(5, 1)];
    c.spin_rate = 0.1f;
    do {
      c.x = static_cast<float>(RandomInt(2200, 100));
      c.y = static_cast<float>(RandomInt(2200, 100));
    } while (std::fabs(c.x - sun.x) < 100 && std::fabs(c.y - sun.y) < 100);
    c.active = 1;
  }
}

void TopUpHeadOnHead() {
  int alive = 0;
  for (int i = 1; i <= kEnemyCount; ++i) alive += tables.enemies[i].alive == 1 ? 1 : 0;
  if (alive >= 4) return;
  const int batch = RandomInt(2, 1);
  int created = 0;
  for (int i = 1; i <= kEnemyCount; ++i) {
    if (tables.enemies[i].alive == 1) continue;
    // Both draws come before the batch test, so the last pair is drawn and thrown away.
    const int kind = DrawHeadOnHeadKind();
    const int module = DrawHeadOnHeadModule();
    if (created == batch) break;
    PlaceHeadOnHeadEnemy(i, kind, module);
    ++created;
  }
}

}  // namespace combat
