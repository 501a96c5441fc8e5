// The heaviest combat scene: the carrier destroyed in the boss stage (eight death blasts, the ring
// and the staged volleys, four debris pieces per blast trailing sparks) with 100 shots in flight,
// among them 30 homing missiles, and 28 enemies, with two players (two view passes a frame).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "app/startup.h"
#include "combat/combat.h"
#include "game/game.h"
#include "game/play_frame.h"
#include "input/key_script.h"
#include "input/key_stream.h"
#include "input/keyboard.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "state/combat_tables.h"
#include "state/world.h"

namespace {

using state::world;

struct Snapshot {
  state::World world;
  state::CombatTables tables;
  uint64_t random_state;
};

Snapshot Take() { return {world, state::tables, platform::RandomState()}; }
void Restore(const Snapshot& s) {
  world = s.world;
  state::tables = s.tables;
  platform::SetRandomState(s.random_state);
}

// Runs in the game's folder when it can be found, so that the art is drawn.
void StartOnce() {
  static bool started = false;
  if (started) return;
  for (const char* dir : {".", "game", "build/game"}) {
    if (std::filesystem::exists(std::filesystem::path(dir) / "Graphics" / "ships.spr")) {
      std::filesystem::current_path(dir);
      break;
    }
  }
  platform::InitPlatform({.headless = true, .quit_after = -1});
  input::ResetInput();
  app::Startup(1);
  started = true;
}

// The boss group pulled in around the two ships, 15 more enemies on a ring, the carrier one hit
// from death under a player shot, and 99 more shots around the ships.
Snapshot CarrierScene() {
  StartOnce();
  input::SetKeyScript({});
  input::ResetKeyboard();
  state::tables.Reset();
  world.player_count = 2;
  game::NewStoryGame();
  world.stage = 5;
  game::StageSetup();
  for (int i = 1; i <= 13; ++i) {
    state::tables.enemies[i].x -= 750;
    state::tables.enemies[i].y -= 750;
  }
  constexpr int kRingKinds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12};
  for (int i = 14; i <= state::kEnemyCount; ++i) {
    const float a = 0.42f * static_cast<float>(i);
    combat::SpawnEnemy(1200 + 180 * std::cos(a), 1200 + 180 * std::sin(a), kRingKinds[i % 11], 0);
  }
  for (int p = 1; p <= 2; ++p) world.players[p].shield = 1e9f;

  state::EnemyRecord& carrier = state::tables.enemies[2];
  carrier.shield = 0.5f;
  world.current_player = 1;
  combat::SpawnShot(carrier.x, carrier.y + 3, 1, 0, 0, 45, 1);
  for (int i = 2; i <= state::kShotCount; ++i) {
    const float a = 0.7f * static_cast<float>(i);
    const float r = 40 + static_cast<float>(i % 9) * 20;
    const int kind = i <= 31 ? 9 : (i <= 66 ? 1 + i % 2 : 3 + i % 12);
    world.current_player = kind <= 2 ? kind : 1;
    combat::SpawnShot(1200 + r * std::cos(a), 1200 + r * std::sin(a), kind, static_cast<float>(i * 37 % 360),
                      1, 200, 0.001f);
  }
  int alive = 0, shots = 0;
  for (int i = 1; i <= state::kEnemyCount; ++i) alive += state::tables.enemies[i].alive;
  for (int i = 1; i <= state::kShotCount; ++i) shots += state::tables.shots[i].active;
  if (alive != state::kEnemyCount || shots != state::kShotCount) std::abort();  // not the scene meant
  return Take();
}

// One frame of the combat work: both view passes, in the game loop's order.
void CombatFrame() {
  for (int p = 1; p <= 2; ++p) {
    world.current_player = p;
    combat::UpdateEnemies();
    combat::UpdateShots();
    combat::UpdateDebris();
    combat::UpdateExplosions();
  }
}

int ActiveExplosions() {
  int n = 0;
  for (int i = 1; i <= state::kExplosionCount; ++i) n += state::tables.explosions[i].active;
  return n;
}

constexpr int kBreakUpFrames = 21;  // the killing frame and the twenty of the staged break-up

// The whole break-up, frame by frame, from the shot that destroys the carrier.
void BM_CombatCarrierBreakUp(benchmark::State& state) {
  const Snapshot scene = CarrierScene();
  for (auto _ : state) {
    state.PauseTiming();
    Restore(scene);
    state.ResumeTiming();
    for (int f = 0; f < kBreakUpFrames; ++f) CombatFrame();
  }
  state.SetItemsProcessed(state.iterations() * kBreakUpFrames);  // items: frames
}

// The busiest frame of the break-up (the most explosions in play), again and again.
void BM_CombatCarrierWorstFrame(benchmark::State& state) {
  Restore(CarrierScene());
  Snapshot worst = Take();
  int most = -1;
  for (int f = 0; f < kBreakUpFrames; ++f) {
    const Snapshot before = Take();
    CombatFrame();
    if (ActiveExplosions() > most) {
      most = ActiveExplosions();
      worst = before;
    }
  }
  for (auto _ : state) {
    state.PauseTiming();
    Restore(worst);
    state.ResumeTiming();
    CombatFrame();
  }
  state.counters["explosions"] = most;
}

// Whole frames of play (view composition, presentation, HUD included) through the break-up.
void BM_FrameCarrierBreakUp(benchmark::State& state) {
  const Snapshot scene = CarrierScene();
  for (int key : {platform::kKeyEnter, platform::kKeyQ, platform::kKeyLeft, platform::kKeyF})
    input::SetKey(key, true);
  for (auto _ : state) {
    state.PauseTiming();
    Restore(scene);
    state.ResumeTiming();
    for (int f = 0; f < kBreakUpFrames; ++f) game::PlayFrame();
  }
  state.SetItemsProcessed(state.iterations() * kBreakUpFrames);  // items: frames
  for (int key : {platform::kKeyEnter, platform::kKeyQ, platform::kKeyLeft, platform::kKeyF})
    input::SetKey(key, false);
}

BENCHMARK(BM_CombatCarrierBreakUp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CombatCarrierWorstFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameCarrierBreakUp)->Unit(benchmark::kMicrosecond);

}  // namespace
