// Speed of the renderer's pixel loops, against a plain memcpy of one page as the yardstick.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/image.h"
#include "platform/screen.h"
#include "render/rotate.h"
#include "render/sheet.h"
#include "render/text.h"

namespace {

std::vector<uint8_t> MakeImage(int w, int h) {
  std::vector<uint8_t> image(4 + static_cast<size_t>(w) * h);
  platform::SetImageHeader(image.data(), w, h);
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c)
      // Some colour-0 pixels, as in a real sprite.
      image[4 + static_cast<size_t>(r) * w + c] =
          static_cast<uint8_t>((r * 7 + c * 3) % 5 ? 16 + (r + c) % 200 : 0);
  return image;
}

void BM_MemcpyPage(benchmark::State& state) {
  std::vector<uint8_t> from(platform::kPageBytes, 7);
  for (auto _ : state) {
    std::memcpy(platform::WorkPage(), from.data(), from.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * platform::kPageBytes);
}
BENCHMARK(BM_MemcpyPage);

// The rotated view: a 440 x 440 capture drawn every frame at the ship's heading.
void BM_RotateOpaque440(benchmark::State& state) {
  const auto image = MakeImage(440, 440);
  const double angle = static_cast<double>(state.range(0));
  for (auto _ : state) {
    render::DrawRotatedOpaque(320, 240, image.data(), angle);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RotateOpaque440)->Arg(0)->Arg(17)->Arg(45)->Arg(90)->Arg(133);

// One enemy-sized sprite turned with the camera.
void BM_RotatedSprite20(benchmark::State& state) {
  const auto image = MakeImage(20, 20);
  double angle = 0;
  for (auto _ : state) {
    render::DrawRotated(300, 200, image.data(), angle);
    angle += 7;
    if (angle >= 360) angle -= 360;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RotatedSprite20);

// A 40-character line at the menus' highlight glow (four passes per glyph).
void BM_TextLine(benchmark::State& state) {
  std::vector<uint8_t> bytes;
  render::SpriteSheet font;
  for (int code = 32; code < 128; ++code) {
    font.frame_offsets.push_back(static_cast<int32_t>(bytes.size() / 2));
    const auto glyph = MakeImage(7, 8);
    bytes.insert(bytes.end(), glyph.begin(), glyph.end());
    if (bytes.size() % 2) bytes.push_back(0);
  }
  font.words.resize(bytes.size() / 2);
  std::memcpy(font.words.data(), bytes.data(), bytes.size());
  font.word_count = static_cast<int32_t>(font.words.size());
  font.last_frame = static_cast<int32_t>(font.frame_offsets.size()) - 1;
  const std::string line = "PRESS ENTER TO RETURN TO MAIN MENU 1234";
  const std::string text = line + "!";  // 40 characters
  for (auto _ : state) {
    render::DrawText(text, 24.0f, 160.0f, 0, 42, font, 640, 480);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TextLine);

}  // namespace
