// Speed of the renderer's pixel loops, against a plain memcpy of one page as the yardstick.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench_pictures.h"
#include "platform/draw.h"
#include "platform/image.h"
#include "platform/screen.h"
#include "render/blit.h"
#include "render/fastest_paths.h"
#include "render/palette_convert.h"
#include "render/present.h"
#include "render/rotate.h"
#include "render/sheet.h"
#include "render/simd.h"
#include "render/text.h"

namespace {

void BM_MemcpyPage(benchmark::State& state) {
  std::vector<uint8_t> from(platform::kPageBytes, 7);
  for (auto _ : state) {
    std::memcpy(platform::WorkPage(), from.data(), from.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * platform::kPageBytes);
}
BENCHMARK(BM_MemcpyPage);

void BM_ClearScreen(benchmark::State& state) {
  for (auto _ : state) {
    render::ClearScreen(0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ClearScreen);

// The front end's and the game's enlargement, on a picture with flat areas and edges. The loops
// have no branch that depends on the pixels, so their time does not depend on the picture: it is
// put back (untimed) only every 64 runs, since pausing the timer every run costs a few
// microseconds of timer reads, a good part of the figure.
void BM_Scale2x(benchmark::State& state) {
  const auto picture = bench::MakePicture(320, 240);
  int runs = 0;
  for (auto _ : state) {
    if (runs++ % 64 == 0) {
      state.PauseTiming();
      platform::PutImageOpaque(0, 0, picture.data());
      state.ResumeTiming();
    }
    render::Scale2xUpscale();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Scale2x);

// The rotated view: a 440 x 440 capture drawn every frame at the ship's heading.
void BM_RotateOpaque440(benchmark::State& state) {
  const auto image = bench::MakePicture(440, 440);
  const double angle = static_cast<double>(state.range(0));
  for (auto _ : state) {
    render::DrawRotatedOpaque(320, 240, image.data(), angle);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RotateOpaque440)->Arg(0)->Arg(17)->Arg(45)->Arg(90)->Arg(133);

// 300 transparent sprites of 16 to 32 pixels a side, scattered over the page (some clipped).
void BM_Sprites300(benchmark::State& state) {
  std::vector<std::vector<uint8_t>> sprites;
  for (int i = 0; i < 8; ++i) sprites.push_back(bench::MakeSprite(16 + 2 * i, 16 + 2 * ((i * 3) % 8), i));
  struct Place {
    int x, y, sprite;
  };
  std::vector<Place> places;
  for (uint32_t i = 0; i < 300; ++i) {
    const uint32_t h = bench::Hash(i + 1000);
    places.push_back({static_cast<int>(h % 680) - 20, static_cast<int>((h >> 10) % 520) - 20,
                      static_cast<int>((h >> 20) % 8)});
  }
  for (auto _ : state) {
    for (const Place& p : places) render::DrawSprite(p.x, p.y, sprites[p.sprite].data(), 640, 480);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Sprites300);

// 100 enemy-sized sprites turned with the camera, at scattered angles.
void BM_RotatedSprites100(benchmark::State& state) {
  std::vector<std::vector<uint8_t>> sprites;
  for (int i = 0; i < 4; ++i) sprites.push_back(bench::MakeSprite(20 + 4 * i, 20 + 4 * i, 50 + i));
  struct Place {
    int x, y, sprite;
    double angle;
  };
  std::vector<Place> places;
  for (uint32_t i = 0; i < 100; ++i) {
    const uint32_t h = bench::Hash(i + 2000);
    places.push_back({static_cast<int>(h % 600) + 20, static_cast<int>((h >> 10) % 440) + 20,
                      static_cast<int>((h >> 20) % 4), static_cast<double>((h >> 22) % 360)});
  }
  for (auto _ : state) {
    for (const Place& p : places) render::DrawRotated(p.x, p.y, sprites[p.sprite].data(), p.angle);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RotatedSprites100);

// 200 shot-sized sprites (7 x 11) at scattered angles, as a busy two-player frame draws them:
// a dozen short spans each, so the set-up of each line is most of the work.
void BM_RotatedShots200(benchmark::State& state) {
  const auto shot = bench::MakeSprite(7, 11, 60);
  struct Place {
    int x, y;
    double angle;
  };
  std::vector<Place> places;
  for (uint32_t i = 0; i < 200; ++i) {
    const uint32_t h = bench::Hash(i + 3000);
    places.push_back({static_cast<int>(h % 620) + 10, static_cast<int>((h >> 10) % 460) + 10,
                      static_cast<double>((h >> 20) % 3600) / 10});
  }
  for (auto _ : state) {
    for (const Place& p : places) render::DrawRotated(p.x, p.y, shot.data(), p.angle);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RotatedShots200);

// A 40-character line at the menus' highlight glow (four passes per glyph).
void BM_TextLine(benchmark::State& state) {
  std::vector<uint8_t> bytes;
  render::SpriteSheet font;
  for (int code = 32; code < 128; ++code) {
    font.frame_offsets.push_back(static_cast<int32_t>(bytes.size() / 2));
    const auto glyph = bench::MakeSprite(7, 8, code);
    bytes.insert(bytes.end(), glyph.begin(), glyph.end());
    if (bytes.size() % 2) bytes.push_back(0);
  }
  font.words.resize(bytes.size() / 2);
  std::memcpy(font.words.data(), bytes.data(), bytes.size());
  font.word_count = static_cast<int32_t>(font.words.size());
  font.last_frame = static_cast<int32_t>(font.frame_offsets.size()) - 1;
  const std::string text = "PRESS ENTER TO RETURN TO MAIN MENU 1234!";  // 40 characters
  for (auto _ : state) {
    render::DrawText(text, 24.0f, 160.0f, 0, 42, font, 640, 480);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TextLine);

// What the window does with every shown frame: the page into ARGB through the palette table.
void BM_PaletteToARGB(benchmark::State& state) {
  const auto picture = bench::MakePicture(640, 480);
  platform::Rgb palette[256];
  for (int i = 0; i < 256; ++i)
    palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7)};
  uint32_t table[256];
  render::BuildArgbTable(palette, table);
  std::vector<uint32_t> out(platform::kPageBytes);
  for (auto _ : state) {
    render::PageToArgb(picture.data() + 4, 640, 480, table, out.data(), 640 * 4);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PaletteToARGB);

// The cost of timing every loop's paths, as the program does once at start-up (the choice it
// makes is put back afterwards, so that the benchmarks keep the start-up's choice).
void BM_ChooseFastestPaths(benchmark::State& state) {
  render::Path kept[render::kLoopCount];
  for (int i = 0; i < render::kLoopCount; ++i) kept[i] = render::ChosenPath(static_cast<render::Loop>(i));
  for (auto _ : state) benchmark::DoNotOptimize(render::ChooseFastestPaths());
  for (int i = 0; i < render::kLoopCount; ++i) render::UsePath(static_cast<render::Loop>(i), kept[i]);
}
BENCHMARK(BM_ChooseFastestPaths)->Unit(benchmark::kMillisecond);

// Every path of every loop forced in turn (as --simd-path does), the ones not chosen included, so
// that the choice can be seen: BM_Scale2x_sse2, BM_RotateOpaque440_scalar/17, ...
struct ForcedPath {
  render::Loop loop;
  render::Path path;
  render::Path kept;
  ForcedPath(render::Loop l, render::Path p) : loop(l), path(p), kept(render::ChosenPath(l)) {
    render::UsePath(loop, path);
  }
  ~ForcedPath() { render::UsePath(loop, kept); }
};

const bool registered_forced_paths = [] {
  using render::Loop;
  using render::Path;
  for (const Path path : render::LoopPaths(Loop::kScale2x)) {
    if (!render::ProcessorRuns(path)) continue;
    benchmark::RegisterBenchmark((std::string("BM_Scale2x_") + render::PathName(path)).c_str(),
                                 [path](benchmark::State& state) {
                                   const ForcedPath forced(Loop::kScale2x, path);
                                   BM_Scale2x(state);
                                 });
  }
  for (const Path path : render::LoopPaths(Loop::kRotatedSpans)) {
    if (!render::ProcessorRuns(path)) continue;
    benchmark::RegisterBenchmark((std::string("BM_RotateOpaque440_") + render::PathName(path)).c_str(),
                                 [path](benchmark::State& state) {
                                   const ForcedPath forced(Loop::kRotatedSpans, path);
                                   BM_RotateOpaque440(state);
                                 })
        ->Arg(17)
        ->Arg(45);
    benchmark::RegisterBenchmark((std::string("BM_RotatedSprites100_") + render::PathName(path)).c_str(),
                                 [path](benchmark::State& state) {
                                   const ForcedPath forced(Loop::kRotatedSpans, path);
                                   BM_RotatedSprites100(state);
                                 });
  }
  for (const Path path : render::LoopPaths(Loop::kPageToArgb)) {
    if (!render::ProcessorRuns(path)) continue;
    benchmark::RegisterBenchmark((std::string("BM_PaletteToARGB_") + render::PathName(path)).c_str(),
                                 [path](benchmark::State& state) {
                                   const ForcedPath forced(Loop::kPageToArgb, path);
                                   BM_PaletteToARGB(state);
                                 });
  }
  return true;
}();

}  // namespace
