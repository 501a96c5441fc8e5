#include "combat/waves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "combat/enemy_kinds.h"
#include "combat_fixture.h"
#include "game/game.h"

namespace combat_test {
namespace {

class CombatWaves : public CombatTest {};

// "1-5:1;6-8:2" -> kind by element (index 1..).
std::vector<int> ParseKinds(const std::string& text) {
  std::vector<int> kinds(1, 0);
  std::stringstream in(text);
  std::string run;
  while (std::getline(in, run, ';')) {
    int first = 0, last = 0, kind = 0;
    if (std::sscanf(run.c_str(), "%d-%d:%d", &first, &last, &kind) != 3) {
      std::sscanf(run.c_str(), "%d:%d", &first, &kind);
      last = first;
    }
    for (int i = first; i <= last; ++i) kinds.push_back(kind);
  }
  return kinds;
}

std::set<int> ParseList(const std::string& text) {
  std::set<int> out;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) out.insert(std::atoi(item.c_str()));
  return out;
}

// The wave table, written out independently of the game's own copy.
struct WaveCase {
  int stage, wave;
  const char* kinds;
  const char* groups;  // "1-4;12-14" for A, B (C third); "" none
  const char* modules;
  const char* extra;
};
const WaveCase kWaves[] = {
    {1, 1, "1-5:1;6-8:2", "", "1,7", "2"},
    {1, 2, "1-7:1;8-11:2;12:3", "1-4", "1,5,10", "7"},
    {1, 3, "1-4:1;5-11:2;12-13:3;14:4", "1-3;12-14", "5,7,10", "3,8"},
    {2, 1, "1-4:1;5-6:3;7-8:4;9-10:5", "", "1,7", "2"},
    {2, 2, "1-4:2;5:1;6:5;7:1;8:5;9:1;10-11:4;12:3;13-14:5;15:2;16:5", "1-5;14-16", "1,7,10", "2,8"},
    {2, 3, "1-7:1;8-10:3;11:2;12:6;13:3;14:2;15-18:5;19-20:4", "1-7;18-20;13-15", "1,5,15", "2,8"},
    {3, 1, "1-4:2;5-7:3;8-9:6;10:4;11-12:5;13:2;14:7", "1-5", "1,13,14", "7"},
    {3, 2, "1-7:8;8-9:6;10-11:4;12-13:5;14-15:7;16:1", "1-6;11-14", "1,7,14", "5,8"},
    {3, 3, "1:8;2:6;3-6:5;7-8:8;9:6;10:3;11:8;12-13:2;14:8;15-16:7;17:8;18-19:4;20:9", "1-6;11-14;15-20",
     "1,4,7,14", "2,8"},
    {4, 1, "1:6;2-4:8;5-7:5;8-9:6;10:4;11-12:9;13:8;14:10", "1-6", "1,13,14", "8"},
    {4, 2, "1-5:8;6-9:5;10-12:7;13:10;14:6;15-16:9;17:10;18:6", "1-7;12-15", "1,8,14", "10"},
    {4, 3, "1-5:8;6:4;7:6;8:4;9:10;10-12:7;13:10;14:4;15:6;16-17:9;18:6;19:9;20:10;21:4;22:2",
     "3-11;14-16;21-22", "3,8,14,21", "2,10"},
};

std::vector<std::pair<int, int>> ParseGroups(const std::string& text) {
  std::vector<std::pair<int, int>> out;
  std::stringstream in(text);
  std::string g;
  while (std::getline(in, g, ';')) {
    int a = 0, b = 0;
    std::sscanf(g.c_str(), "%d-%d", &a, &b);
    out.push_back({a, b});
  }
  return out;
}

TEST_F(CombatWaves, KindsCountsAndModuleCarriers) {
  for (int players = 1; players <= 2; ++players) {
    for (const WaveCase& c : kWaves) {
      state::tables.Reset();
      OnePlayer(1200, 1200);
      state::world.player_count = players;
      PlaceShip(2, 1300, 1200);
      combat::PlaceWave(c.stage, c.wave);
      const std::vector<int> kinds = ParseKinds(c.kinds);
      const int n = static_cast<int>(kinds.size()) - 1;
      std::set<int> modules = ParseList(c.modules);
      if (players == 2) {
        const std::set<int> extra = ParseList(c.extra);
        modules.insert(extra.begin(), extra.end());
      }
      const std::string where =
          std::to_string(c.stage) + "," + std::to_string(c.wave) + " players " + std::to_string(players);
      EXPECT_EQ(AliveEnemies(), n) << where;
      for (int i = 1; i <= state::kEnemyCount; ++i) {
        const state::EnemyRecord& e = state::tables.enemies[i];
        EXPECT_EQ(e.alive, i <= n ? 1 : 0) << where << " element " << i;
        if (i <= n) {
          EXPECT_EQ(e.kind, kinds[i]) << where << " element " << i;
          EXPECT_EQ(e.frame, combat::enemy_kinds[kinds[i]].frame) << where << " element " << i;
        }
        EXPECT_EQ(e.drop, modules.count(i) ? 1 : 0) << where << " element " << i;
      }
    }
  }
}

TEST_F(CombatWaves, PlacementClearanceGroupsAndDrawOrder) {
  for (const WaveCase& c : kWaves) {
    for (uint64_t seed = 1; seed <= 20; ++seed) {
      state::tables.Reset();
      platform::SeedRandom(seed);
      OnePlayer(1200, 1200);
      combat::PlaceWave(c.stage, c.wave);
      const float clearance = (c.wave > 1 && c.stage <= 2) ? 280 : 300;
      const auto groups = ParseGroups(c.groups);
      std::vector<int> group_of(29, -1);
      for (size_t g = 0; g < groups.size(); ++g)
        for (int i = groups[g].first; i <= groups[g].second; ++i) group_of[i] = static_cast<int>(g);
      for (int i = 1; i <= state::kEnemyCount; ++i) {
        const state::EnemyRecord& e = state::tables.enemies[i];
        if (!e.alive) continue;
        if (group_of[i] < 0) {
          EXPECT_FALSE(std::fabs(e.x - 1200) < clearance && std::fabs(e.y - 1200) < clearance) << i;
          EXPECT_GE(e.x, 100);
          EXPECT_LE(e.x, 2299);
        } else {
          // A group member lies within -100..99 of its centre, and the centre keeps 320 clear, so
          // no member comes nearer than 220 on both axes.
          EXPECT_FALSE(std::fabs(e.x - 1200) < 220 && std::fabs(e.y - 1200) < 220) << i;
          const state::EnemyRecord& first = state::tables.enemies[groups[group_of[i]].first];
          EXPECT_LT(std::fabs(e.x - first.x), 200) << i;
          EXPECT_LT(std::fabs(e.y - first.y), 200) << i;
        }
      }
    }
  }
  // With the ships out of the field nothing is drawn again, so the draws can be counted: wave 1
  // draws centre A only, waves 2 and 3 draw A, B and C, every element draws its own position, and
  // grouped elements then draw their offsets.
  struct Count {
    int stage, wave, draws;
  } counts[] = {{1, 1, 2 + 8 * 2}, {1, 2, 6 + 12 * 2 + 4 * 2}, {2, 3, 6 + 20 * 2 + 13 * 2}};
  for (const Count& c : counts) {
    OnePlayer(-5000, -5000);
    const uint64_t before = platform::RandomState();
    combat::PlaceWave(c.stage, c.wave);
    EXPECT_EQ(DrawsSince(before), static_cast<uint64_t>(c.draws)) << c.stage << "," << c.wave;
  }
}

TEST_F(CombatWaves, StoryStagesResetCooldownLaterStagesKeepIt) {
  OnePlayer(1200, 1200);
  for (int i = 1; i <= state::kEnemyCount; ++i) state::tables.enemies[i].cooldown = 9;
  combat::PlaceWave(3, 1);
  EXPECT_EQ(state::tables.enemies[1].cooldown, 9);
  combat::PlaceWave(2, 1);
  EXPECT_EQ(state::tables.enemies[1].cooldown, 0);
  EXPECT_EQ(state::tables.enemies[11].cooldown, 9);  // not part of the 10-enemy wave
}

TEST_F(CombatWaves, SpawnNextWave) {
  OnePlayer(1200, 1200);
  state::world.stage = 2;
  state::world.wave = 1;
  state::world.wave_cleared = 1;
  combat::SpawnNextWave();
  EXPECT_EQ(state::world.wave, 2);
  EXPECT_EQ(state::world.wave_cleared, 0);
  EXPECT_EQ(AliveEnemies(), 16);
  EXPECT_EQ(state::tables.enemies[6].kind, 5);

  // After wave 3, and in the boss stage, nothing more comes.
  struct Case {
    int stage, wave;
  } ends[] = {{2, 3}, {4, 3}, {5, 1}};
  for (const Case& c : ends) {
    state::tables.Reset();
    state::world.stage = c.stage;
    state::world.wave = c.wave;
    state::world.wave_cleared = 1;
    const uint64_t before = platform::RandomState();
    combat::SpawnNextWave();
    EXPECT_EQ(state::world.wave, c.wave);
    EXPECT_EQ(state::world.wave_cleared, 1);
    EXPECT_EQ(AliveEnemies(), 0);
    EXPECT_EQ(DrawsSince(before), 0u);
  }
}

TEST_F(CombatWaves, BossGroup) {
  OnePlayer(1200, 1200);
  state::tables.enemies[5].drop = 1;
  state::tables.enemies[20].alive = 1;
  const uint64_t before = platform::RandomState();
  combat::PlaceBoss();
  EXPECT_EQ(DrawsSince(before), 11u * 2);  // the escorts' offsets
  EXPECT_EQ(AliveEnemies(), 13);
  const state::EnemyRecord* e = state::tables.enemies;
  EXPECT_EQ(e[1].kind, 13);
  EXPECT_FLOAT_EQ(e[1].x, 2000);
  EXPECT_EQ(e[1].frame, 14);
  EXPECT_EQ(e[2].kind, 11);
  EXPECT_FLOAT_EQ(e[2].y, 1900);
  EXPECT_EQ(e[2].launches_left, 5);
  for (int i = 3; i <= 13; ++i) {
    EXPECT_EQ(e[i].kind, 12);
    EXPECT_GE(e[i].x, 1880);
    EXPECT_LE(e[i].x, 2119);
    EXPECT_GE(e[i].y, 1880);
    EXPECT_LE(e[i].y, 2119);
  }
  for (int i = 1; i <= state::kEnemyCount; ++i) EXPECT_EQ(e[i].drop, 0) << i;
}

TEST_F(CombatWaves, StartHeadOnHead) {
  // A story game for two first: what it gives its fresh ships is what a duel compares with.
  state::world.player_count = 2;
  game::NewStoryGame();
  const state::PlayerShip story[3] = {{}, state::world.players[1], state::world.players[2]};
  const int32_t story_message_timer = state::world.message_timer;
  state::tables.shots[3].active = 1;
  state::tables.explosions[9].active = 1;
  state::tables.modules[2].active = 1;
  state::world.celestials[7].active = 1;
  state::world.stage = state::kBossStage;  // left over from a story game
  game::StartHeadOnHead();
  EXPECT_EQ(state::world.game_mode, state::kHeadOnHead);
  EXPECT_EQ(state::world.player_count, 2);
  EXPECT_EQ(state::world.message_timer, story_message_timer);
  EXPECT_EQ(state::world.stage, state::kBossStage);  // not touched
  EXPECT_EQ(ActiveShots(), 0);
  EXPECT_EQ(ActiveExplosions(), 0);
  EXPECT_EQ(state::tables.modules[2].active, 0);

  // One sun, the two ships facing each other across it from either side of the field's middle.
  const state::CelestialBody* sun = nullptr;
  for (int i = 1; i <= state::kCelestialCount; ++i) {
    const state::CelestialBody& c = state::world.celestials[i];
    if (c.active == 1 && state::IsSun(c.kind)) {
      EXPECT_EQ(sun, nullptr) << "a second sun at element " << i;
      sun = &c;
    }
  }
  ASSERT_NE(sun, nullptr);
  const state::PlayerShip& p1 = state::world.players[1];
  const state::PlayerShip& p2 = state::world.players[2];
  EXPECT_LT(p1.x, sun->x);
  EXPECT_GT(p2.x, sun->x);
  EXPECT_FLOAT_EQ(p1.x + p2.x, state::kFieldSize);
  EXPECT_FLOAT_EQ(p1.y, p2.y);
  EXPECT_LT(std::fabs(p1.y - sun->y), 50);
  for (int p = 1; p <= 2; ++p) {
    SCOPED_TRACE(p);
    state::PlayerShip duel = state::world.players[p];
    EXPECT_FLOAT_EQ(state::world.camera_x[p], duel.x - duel.view_x);  // the view follows the ship
    EXPECT_FLOAT_EQ(state::world.camera_y[p], duel.y - duel.view_y);
    EXPECT_EQ(state::world.low_shield_armed[p], 1);
    EXPECT_GT(duel.shot_power, story[p].shot_power) << "duel shots hit harder";
    // Apart from where it starts and its shot power, a duel ship is a story game's fresh ship
    // (a duel has no vortex, so nothing sets the scale it shrinks into one with).
    duel.x = story[p].x;
    duel.y = story[p].y;
    duel.shot_power = story[p].shot_power;
    duel.vortex_scale = story[p].vortex_scale;
    EXPECT_EQ(std::memcmp(&duel, &story[p], sizeof duel), 0);
  }

  // The battle group: six of one kind the duel draws, carrying one module type, clear of both ships.
  EXPECT_EQ(AliveEnemies(), 6);
  const state::EnemyRecord& first = state::tables.enemies[1];
  EXPECT_TRUE(first.kind == combat::kLightFighter || first.kind == combat::kTwinGunFighter ||
              first.kind == combat::kGunship)
      << first.kind;
  for (int i = 1; i <= 6; ++i) {
    const state::EnemyRecord& e = state::tables.enemies[i];
    EXPECT_EQ(e.kind, first.kind);
    EXPECT_EQ(e.drop, first.drop);
    EXPECT_NE(e.drop, 4);
    for (int p = 1; p <= 2; ++p)
      EXPECT_FALSE(std::fabs(e.x - state::world.players[p].x) < 300 &&
                   std::fabs(e.y - state::world.players[p].y) < 300);
  }
  // Two or three planets in the first four elements, the rest of the field cleared.
  EXPECT_EQ(state::world.celestials[7].active, 0);
  int planets = 0;
  for (int i = 1; i <= 4; ++i) planets += state::world.celestials[i].active;
  EXPECT_TRUE(planets == 2 || planets == 3);
  EXPECT_EQ(state::world.celestials[4].active, 0);
}

TEST_F(CombatWaves, HeadOnHeadModuleDrawNeverGivesAShieldUpgrade) {
  int seen[7] = {};
  for (int i = 0; i < 2000; ++i) {
    const int t = combat::DrawHeadOnHeadModule();
    ASSERT_TRUE(t >= 0 && t <= 6 && t != 4) << t;
    ++seen[t];
  }
  // 20 of the 110 values give red, 4, 5, 7, 6 the greens, 69 none.
  EXPECT_NEAR(seen[1] / 2000.0, 20 / 110.0, 0.03);
  EXPECT_NEAR(seen[0] / 2000.0, 69 / 110.0, 0.04);
  EXPECT_GT(seen[2], 0);
  EXPECT_GT(seen[6], 0);
}

TEST_F(CombatWaves, TopUpHeadOnHead) {
  game::StartHeadOnHead();
  // Four alive: nothing happens and nothing is drawn.
  state::tables.enemies[5].alive = 0;
  state::tables.enemies[6].alive = 0;
  uint64_t before = platform::RandomState();
  combat::TopUpHeadOnHead();
  EXPECT_EQ(AliveEnemies(), 4);
  EXPECT_EQ(DrawsSince(before), 0u);

  // Three alive: one or two join, and the loop draws a kind and a module for the element at which
  // it stops before discarding them.
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    for (int i = 1; i <= state::kEnemyCount; ++i) state::tables.enemies[i].alive = i <= 3;
    state::world.players[1].x = -5000;  // nothing is drawn again for clearance
    state::world.players[2].x = -5000;
    platform::SeedRandom(seed);
    before = platform::RandomState();
    const int batch = static_cast<int>(std::floor(platform::Random() * 2)) + 1;
    platform::SeedRandom(seed);
    combat::TopUpHeadOnHead();
    EXPECT_EQ(AliveEnemies(), 3 + batch);
    for (int i = 4; i < 4 + batch; ++i) EXPECT_EQ(state::tables.enemies[i].alive, 1);
    EXPECT_EQ(DrawsSince(before), static_cast<uint64_t>(1 + batch * 4 + 2));
  }
}

}  // namespace
}  // namespace combat_test
