/*
 * Fills the enemy table for story waves, the boss stage and head-on-head games. wave_layouts gives
 * each wave's element count, kind runs, groups and module carriers. PlaceWave and SpawnNextWave
 * clear the table and draw group centres, then PlaceStoryWave writes each element and calls
 * InitEnemy on every slot. Head-on-head games start with six enemies of one kind and one module
 * type, and TopUpHeadOnHead refills free slots once fewer than four are alive. Each random
 * position is drawn again while it lies too close to a ship.
 */
#include "combat/waves.h"

#include <cmath>

#include "combat/combat.h"
#include "combat/enemy_kinds.h"
#include "platform/random.h"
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
const WaveLayout wave_layouts[state::kStoryStages + 1][kWavesPerStage + 1] = {
  {},
  { {},  // stage 1
    {8, {{1, 5, kLightFighter}, {6, 8, kTwinGunFighter}},
         {}, {1, 7}, {2}},
    {12, {{1, 7, kLightFighter}, {8, 11, kTwinGunFighter}, {12, 12, kGunship}},
         {{1, 4}}, {1, 5, 10}, {7}},
    {14, {{1, 4, kLightFighter}, {5, 11, kTwinGunFighter}, {12, 13, kGunship}, {14, 14, kRaider}},
         {{1, 3}, {12, 14}}, {5, 7, 10}, {3, 8}} },
  { {},  // stage 2
    {10, {{1, 4, kLightFighter}, {5, 6, kGunship}, {7, 8, kRaider}, {9, 10, kTwinGunship}},
         {}, {1, 7}, {2}},
    {16, {{1, 4, kTwinGunFighter}, {5, 5, kLightFighter}, {6, 6, kTwinGunship}, {7, 7, kLightFighter},
          {8, 8, kTwinGunship}, {9, 9, kLightFighter}, {10, 11, kRaider}, {12, 12, kGunship},
          {13, 14, kTwinGunship}, {15, 15, kTwinGunFighter}, {16, 16, kTwinGunship}},
         {{1, 5}, {14, 16}}, {1, 7, 10}, {2, 8}},
    {20, {{1, 7, kLightFighter}, {8, 10, kGunship}, {11, 11, kTwinGunFighter}, {12, 12, kTurret},
          {13, 13, kGunship}, {14, 14, kTwinGunFighter}, {15, 18, kTwinGunship}, {19, 20, kRaider}},
         {{1, 7}, {18, 20}, {13, 15}}, {1, 5, 15}, {2, 8}} },
  { {},  // stage 3
    {14, {{1, 4, kTwinGunFighter}, {5, 7, kGunship}, {8, 9, kTurret}, {10, 10, kRaider},
          {11, 12, kTwinGunship}, {13, 13, kTwinGunFighter}, {14, 14, kMissileShip}},
         {{1, 5}}, {1, 13, 14}, {7}},
    {16, {{1, 7, kSwooper}, {8, 9, kTurret}, {10, 11, kRaider}, {12, 13, kTwinGunship},
          {14, 15, kMissileShip}, {16, 16, kLightFighter}},
         {{1, 6}, {11, 14}}, {1, 7, 14}, {5, 8}},
    {20, {{1, 1, kSwooper}, {2, 2, kTurret}, {3, 6, kTwinGunship}, {7, 8, kSwooper}, {9, 9, kTurret},
          {10, 10, kGunship}, {11, 11, kSwooper}, {12, 13, kTwinGunFighter}, {14, 14, kSwooper},
          {15, 16, kMissileShip}, {17, 17, kSwooper}, {18, 19, kRaider}, {20, 20, kRearGunner}},
         {{1, 6}, {11, 14}, {15, 20}}, {1, 4, 7, 14}, {2, 8}} },
  { {},  // stage 4
    {14, {{1, 1, kTurret}, {2, 4, kSwooper}, {5, 7, kTwinGunship}, {8, 9, kTurret}, {10, 10, kRaider},
          {11, 12, kRearGunner}, {13, 13, kSwooper}, {14, 14, kHeavyFighter}},
         {{1, 6}}, {1, 13, 14}, {8}},
    {18, {{1, 5, kSwooper}, {6, 9, kTwinGunship}, {10, 12, kMissileShip}, {13, 13, kHeavyFighter},
          {14, 14, kTurret}, {15, 16, kRearGunner}, {17, 17, kHeavyFighter}, {18, 18, kTurret}},
         {{1, 7}, {12, 15}}, {1, 8, 14}, {10}},
    {22, {{1, 5, kSwooper}, {6, 6, kRaider}, {7, 7, kTurret}, {8, 8, kRaider}, {9, 9, kHeavyFighter},
          {10, 12, kMissileShip}, {13, 13, kHeavyFighter}, {14, 14, kRaider}, {15, 15, kTurret},
          {16, 17, kRearGunner}, {18, 18, kTurret}, {19, 19, kRearGunner}, {20, 20, kHeavyFighter},
          {21, 21, kRaider}, {22, 22, kTwinGunFighter}},
         {{3, 11}, {14, 16}, {21, 22}}, {3, 8, 14, 21}, {2, 10}} },
};
// clang-format on

namespace {

struct Point {
  float x, y;
};

// True while some ship of the game lies within d of (x, y) on both axes, alive or not.
bool NearShip(float x, float y, float d) {
  // Only ship 1 is tested unless exactly two players are playing.
  const int ships = world.player_count == 2 ? 2 : 1;
  for (int p = 1; p <= ships; ++p) {
    const state::PlayerShip& s = world.players[p];
    // A square test with strict bounds on raw coordinates and no wrap: a point exactly d away on
    // either axis counts as clear.
    if (std::fabs(s.x - x) < d && std::fabs(s.y - y) < d) return true;
  }
  return false;
}

// Two field coordinates (x first), drawn again while too close to a ship.
Point ClearFieldPoint(float d) {
  Point p;
  do {
    p.x = static_cast<float>(platform::RandomInt(2200, 100));
    p.y = static_cast<float>(platform::RandomInt(2200, 100));
  } while (NearShip(p.x, p.y, d));
  return p;
}

// Only alive and drop are reset, for slots 1..kEnemyCount. kind, position and cooldown keep the
// previous wave's values until something overwrites them.
void ClearEnemies() {
  for (int i = 1; i <= kEnemyCount; ++i) {
    tables.enemies[i].alive = 0;
    tables.enemies[i].drop = 0;
  }
}

bool Listed(const int* list, int n, int element) {
  // Stops at the first 0 or after n entries, so element 0 is never found.
  for (int k = 0; k < n && list[k] != 0; ++k)
    if (list[k] == element) return true;
  return false;
}

// Places the enemies of a story wave around centres already drawn; the table is already clear.
void PlaceStoryWave(int stage, int wave, const Point centres[3]) {
  const WaveLayout& layout = wave_layouts[stage][wave];
  // Ship clearance is 280 for waves 2 and 3 of stages 1 and 2, and 300 otherwise.
  const float clearance = (wave > 1 && stage <= 2) ? 280.0f : 300.0f;
  int run = 0;
  // run moves to the first run that ends at or past i, which needs the runs to cover 1..count in
  // order. In stage 1 wave 1 (runs 1-5 and 6-8), element 6 moves run to 1 and gets a twin-gun
  // fighter.
  for (int i = 1; i <= layout.count; ++i) {
    EnemyRecord& e = tables.enemies[i];
    while (layout.kinds[run].last < i) ++run;
    e.alive = 1;
    e.kind = layout.kinds[run].kind;
    // Only stages 1 and 2 zero the cooldown here; later stages leave the field as it stood before
    // InitEnemy runs.
    if (stage <= 2) e.cooldown = 0;
    // Every element draws its own position, even where its group's place replaces it.
    const Point p = ClearFieldPoint(clearance);
    e.x = p.x;
    e.y = p.y;
    // An element inside a group is moved to a random offset around that group's centre; if ranges
    // overlapped, the later group would win. Stage 1 wave 2 puts elements 1 to 4 around centre A.
    for (int g = 0; g < 3; ++g) {
      const ElementRange& group = layout.groups[g];
      if (group.first == 0 || i < group.first || i > group.last) continue;
      e.x = centres[g].x + static_cast<float>(platform::RandomInt(200, -100));
      e.y = centres[g].y + static_cast<float>(platform::RandomInt(200, -100));
    }
    // drop is set to 1 here. With one player, stage 1 wave 1 gives drops to elements 1 and 7; with
    // two players, element 2 as well.
    if (Listed(layout.modules, 5, i) || (world.player_count == 2 && Listed(layout.extra_modules, 3, i)))
      e.drop = 1;
  }
  // InitEnemy runs for every slot, dead ones included.
  for (int i = 1; i <= kEnemyCount; ++i) InitEnemy(i);
}

// Centre A alone for a wave 1; A, B and C (all drawn, used or not) for waves 2 and 3.
void DrawCentres(int wave, Point centres[3]) {
  // For wave 1 the caller's centres B and C are left untouched.
  const int n = wave == 1 ? 1 : 3;
  for (int g = 0; g < n; ++g) centres[g] = ClearFieldPoint(320);
}

// A head-on-head enemy kind: one draw, 1..5 -> two chances in five of a light fighter, two of a
// twin-gun fighter, one of a gunship.
int DrawHeadOnHeadKind() {
  constexpr int kKinds[6] = {0, kLightFighter, kLightFighter, kTwinGunFighter, kTwinGunFighter, kGunship};
  return kKinds[platform::RandomInt(5, 1)];
}

void PlaceHeadOnHeadEnemy(int i, int kind, int module) {
  EnemyRecord& e = tables.enemies[i];
  // drop here holds the module type from DrawHeadOnHeadModule, where story waves store only 1.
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
  // Twenty values of d give type 1, four give type 2, five type 3, seven type 5 and six type 6;
  // every other value gives none.
  const int d = platform::RandomInt(110, 1);
  if ((d >= 11 && d <= 19) || (d >= 51 && d <= 61)) return 1;
  if (d >= 20 && d <= 23) return 2;
  if (d >= 24 && d <= 28) return 3;
  if (d >= 29 && d <= 35) return 5;
  if (d >= 36 && d <= 41) return 6;
  return 0;
}

bool BossDestroyed() {
  // Only element 1's alive flag is checked, and PlaceBoss puts the boss in that slot.
  return world.game_mode == state::kStoryGame && world.stage == state::kBossStage &&
         tables.enemies[1].alive == 0;
}

void PlaceWave(int stage, int wave) {
  // An out-of-range stage or wave returns before clearing, so the previous enemies remain.
  if (stage < 1 || stage > state::kStoryStages || wave < 1 || wave > kWavesPerStage) return;
  ClearEnemies();
  // Zeroed, so centres that DrawCentres skips are (0, 0) rather than indeterminate.
  Point centres[3] = {};
  DrawCentres(wave, centres);
  PlaceStoryWave(stage, wave, centres);
}

void PlaceBoss() {
  ClearEnemies();
  EnemyRecord* e = tables.enemies;
  e[1].kind = kBoss;
  // Fixed positions with no clearance check against the ships. drop stays 0 from ClearEnemies.
  e[1].x = 2000;
  e[1].y = 2000;
  e[2].kind = kCarrier;
  e[2].x = 1900;
  e[2].y = 1900;
  // The eleven carrier fighters scatter around the boss's position.
  for (int i = 3; i <= 13; ++i) {
    e[i].kind = kCarrierFighter;
    e[i].x = e[1].x + static_cast<float>(platform::RandomInt(240, -120));
    e[i].y = e[1].y + static_cast<float>(platform::RandomInt(240, -120));
  }
  // alive is set only after every position is written; slots past 13 stay cleared.
  for (int i = 1; i <= 13; ++i) e[i].alive = 1;
  for (int i = 1; i <= kEnemyCount; ++i) InitEnemy(i);
}

void SpawnNextWave() {
  // After wave 3, or in the boss stage's single wave, nothing changes and the table keeps its
  // enemies.
  if (world.wave == 3 || (world.stage == state::kBossStage && world.wave == 1)) return;
  ClearEnemies();
  world.wave += 1;
  world.wave_cleared = 0;
  Point centres[3];
  // Always draws all three centres, unlike DrawCentres, which draws one for a wave 1.
  for (Point& c : centres) c = ClearFieldPoint(320);
  // By now the table is cleared and the wave counter advanced, so an out-of-range stage leaves no
  // enemies.
  if (world.stage >= 1 && world.stage <= state::kStoryStages && world.wave >= 1 &&
      world.wave <= kWavesPerStage)
    PlaceStoryWave(world.stage, world.wave, centres);
}

void PlaceHeadOnHeadGroup() {
  ClearEnemies();
  // One kind and one module type for the whole battle group.
  const int kind = DrawHeadOnHeadKind();
  const int module = DrawHeadOnHeadModule();
  // Each of elements 1 to 6 draws its own position.
  for (int i = 1; i <= 6; ++i) PlaceHeadOnHeadEnemy(i, kind, module);
}

void TopUpHeadOnHead() {
  int alive = 0;
  // Only alive == 1 counts; any other value is a free slot to refill.
  for (int i = 1; i <= kEnemyCount; ++i) alive += tables.enemies[i].alive == 1 ? 1 : 0;
  if (alive >= 4) return;
  const int batch = platform::RandomInt(2, 1);
  int created = 0;
  // Free slots are filled in index order, up to batch new enemies; with fewer free slots, fewer
  // are made.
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
