// Mixing one second of a crowded scene: the battle music and effect voices kept busy (cannon, guns,
// explosions restarted every 50 ms and placed around the stereo field, so voices are stolen all the
// time), through the volumes, the high-pass and the limiter into 16-bit frames. "realtime" is
// seconds of sound made per second of processor time.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "sound/library.h"
#include "sound/mixer.h"

namespace {

void BM_MixBusySecond(benchmark::State& state) {
  std::vector<std::string> warnings;
  const sound::Library lib = sound::BuildLibrary("/nonexistent-folder", warnings);
  sound::Mixer mixer(lib);
  using Kind = sound::Command::Kind;
  mixer.Apply({Kind::kVolumes, 4, 4});
  mixer.Apply({Kind::kMusic, static_cast<int>(sound::Piece::kBattle)});
  std::vector<int16_t> out(2 * 2400);
  int next = 0;
  for (auto _ : state) {
    for (int block = 0; block < 20; ++block) {  // 20 x 50 ms
      for (int v = 0; v < 4; ++v)
        mixer.Apply({Kind::kEffect, 1 + (next++ % 8), 0, 0.4f * (static_cast<float>(v) - 1.5f)});
      mixer.Mix(out.data(), 2400);
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["realtime"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MixBusySecond)->Unit(benchmark::kMillisecond);

}  // namespace
