// The two-player frame of BM_Frame2P, timed the same way in the browser (WebAssembly) and natively,
// so that the two can be compared: batches of 59 frames from the restored scene (as the benchmark
// restores it every 60 frames), each frame timed on its own, and the median of all. Frame by frame,
// because on a shared machine a whole batch is seldom spared the scheduler, while most single
// frames are. Prints "frame2p_median_us=M p10_us=A p90_us=B frames=N" (the first batch, a warm-up,
// not counted).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "frame_scene.h"
#include "game/play_frame.h"
#include "render/fastest_paths.h"
#include "render/simd.h"

namespace {

constexpr int kBatches = 41;
constexpr int kFramesPerBatch = 59;

double NowMicroseconds() {
#ifdef __EMSCRIPTEN__
  return emscripten_get_now() * 1000.0;  // performance.now()
#else
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
#endif
}

}  // namespace

int main(int argc, char** argv) {
  // --sse2: the x86-64 baseline's loops only, the ones the WebAssembly build has.
  std::string error;
  if (argc > 1 && std::string(argv[1]) == "--sse2") render::ForcePaths("sse2", error);
  render::ChooseFastestPaths();  // as the game does at start-up (a forced path stays)
  const bench::Scene scene = bench::MakeScene(2);
  if (!bench::HaveArt()) {
    std::fprintf(stderr, "frame-bench: no Graphics/ with the art\n");
    return 1;
  }
  std::vector<double> per_frame;
  for (int batch = 0; batch < kBatches; ++batch) {
    bench::RestoreScene(scene);
    for (int frame = 0; frame < kFramesPerBatch; ++frame) {
      const double start = NowMicroseconds();
      game::PlayFrame();
      if (batch > 0) per_frame.push_back(NowMicroseconds() - start);
    }
#ifdef __EMSCRIPTEN__
    emscripten_sleep(0);  // the page stays alive between batches
#endif
  }
  std::sort(per_frame.begin(), per_frame.end());
  const size_t n = per_frame.size();
  std::printf("frame2p_median_us=%.1f p10_us=%.1f p90_us=%.1f frames=%zu\n", per_frame[n / 2],
              per_frame[n / 10], per_frame[n * 9 / 10], n);
  return 0;
}
