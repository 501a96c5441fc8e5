// Whole frames of play, headless (the virtual clock makes the pacing free): every view pass,
// presentation, minimaps and the HUD. BM_Frame1P is a one-player story frame; BM_Frame2P the
// busiest two-player scene: wave 3 of stage 4 around the ships, the whole shot table (100) in
// flight and a carrier breaking up in blasts and debris.
#include <benchmark/benchmark.h>

#include "frame_scene.h"
#include "game/play_frame.h"
#include "state/combat_tables.h"

namespace {

void RunFrames(benchmark::State& state, int players) {
  const bench::Scene scene = bench::MakeScene(players);
  if (!bench::HaveArt()) {
    state.SkipWithError("no Graphics/ with the art: build the art target, run from build/");
    return;
  }
  int frames = 0;
  for (auto _ : state) {
    // Every 60 frames the scene starts again, so the fight never ends or moves on.
    if (++frames % 60 == 0) {
      state.PauseTiming();
      bench::RestoreScene(scene);
      state.ResumeTiming();
    }
    game::PlayFrame();
  }
  // What the last frame had in play, to show the scene is busy.
  int enemies = 0, shots = 0;
  for (const auto& e : state::tables.enemies) enemies += e.alive != 0;
  for (const auto& s : state::tables.shots) shots += s.active != 0;
  state.counters["enemies"] = enemies;
  state.counters["shots"] = shots;
}

void BM_Frame1P(benchmark::State& state) { RunFrames(state, 1); }
void BM_Frame2P(benchmark::State& state) { RunFrames(state, 2); }

BENCHMARK(BM_Frame1P)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame2P)->Unit(benchmark::kMicrosecond);

}  // namespace
