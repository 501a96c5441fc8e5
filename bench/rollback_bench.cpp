// Network play's rollback: the busiest two-player frame put back from its saved state and the 8
// frames after it played again silently (the longest rollback by default). The goal: under 4.5 ms,
// 15 % of a frame.
#include <benchmark/benchmark.h>

#include "frame_scene.h"
#include "game/frame_state.h"

namespace {

void BM_Rollback8(benchmark::State& state) {
  bench::MakeScene(2);
  if (!bench::HaveArt()) {
    state.SkipWithError("no Graphics/ with the art: build the art target, run from build/");
    return;
  }
  game::FrameState saved;
  game::SaveFrameState(saved);
  for (auto _ : state) {
    game::RestoreFrameState(saved);
    for (int frame = 0; frame < 8; ++frame) game::PlayFrameAgain();
  }
}

BENCHMARK(BM_Rollback8)->Unit(benchmark::kMillisecond);

}  // namespace
