// The benchmarks' main: the pixel loops' paths are chosen as the game chooses them at start-up
// (timed, or forced by QUELLMAR_SIMD_PATH), and the choice goes into the report's context.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "render/fastest_paths.h"
#include "render/simd.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const char* forced = std::getenv("QUELLMAR_SIMD_PATH");
  std::string error;
  if (!render::ForcePaths(forced ? forced : "", error)) {
    std::fprintf(stderr, "quellmar-bench: QUELLMAR_SIMD_PATH: %s\n", error.c_str());
    return 2;
  }
  const double seconds = render::ChooseFastestPaths();
  benchmark::AddCustomContext("paths", render::DescribePaths());
  benchmark::AddCustomContext("paths_forced", forced ? forced : "no");
  benchmark::AddCustomContext("paths_chosen_in_ms", std::to_string(seconds * 1e3));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
