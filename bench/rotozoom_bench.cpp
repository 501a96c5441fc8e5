// The peer of BM_RotateOpaque440: SDL2_gfx's rotozoomSurface turning the same 8-bit 440 x 440
// picture, unsmoothed at zoom 1 (it makes a new surface each time, as its callers use it).
#include <SDL.h>
#include <SDL2_rotozoom.h>
#include <benchmark/benchmark.h>

#include "bench_pictures.h"

namespace {

void BM_Rotozoom440(benchmark::State& state) {
  auto picture = bench::MakePicture(440, 440);
  SDL_Surface* source =
      SDL_CreateRGBSurfaceWithFormatFrom(picture.data() + 4, 440, 440, 8, 440, SDL_PIXELFORMAT_INDEX8);
  if (!source) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  const double angle = static_cast<double>(state.range(0));
  for (auto _ : state) {
    SDL_Surface* turned = rotozoomSurface(source, angle, 1.0, SMOOTHING_OFF);
    benchmark::DoNotOptimize(turned);
    SDL_FreeSurface(turned);
  }
  SDL_FreeSurface(source);
}
BENCHMARK(BM_Rotozoom440)->Arg(0)->Arg(17)->Arg(45)->Arg(90)->Arg(133);

}  // namespace
