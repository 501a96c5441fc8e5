// The two-player frame of BM_Frame2P, timed the same way in the browser (WebAssembly) and natively,
// so that the two can be compared: batches of 59 frames from the restored scene (as the benchmark
// restores it every 60 frames), the time per frame of each batch, and their median. Prints
// "frame2p_median_us=M min_us=A max_us=B batches=N" (the first batch, a warm-up, not counted).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "frame_scene.h"
#include "game/play_frame.h"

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

int main() {
  const bench::Scene scene = bench::MakeScene(2);
  if (!bench::HaveArt()) {
    std::fprintf(stderr, "frame-bench: no Graphics/ with the art\n");
    return 1;
  }
  std::vector<double> per_frame;
  for (int batch = 0; batch < kBatches; ++batch) {
    bench::RestoreScene(scene);
    const double start = NowMicroseconds();
    for (int frame = 0; frame < kFramesPerBatch; ++frame) game::PlayFrame();
    if (batch > 0) per_frame.push_back((NowMicroseconds() - start) / kFramesPerBatch);
#ifdef __EMSCRIPTEN__
    emscripten_sleep(0);  // the page stays alive between batches
#endif
  }
  std::sort(per_frame.begin(), per_frame.end());
  std::printf("frame2p_median_us=%.1f min_us=%.1f max_us=%.1f batches=%zu\n", per_frame[per_frame.size() / 2],
              per_frame.front(), per_frame.back(), per_frame.size());
  return 0;
}
