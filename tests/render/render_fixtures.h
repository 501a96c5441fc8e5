#pragma once
// Small Images, fonts and page helpers built inside the render tests.
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/image.h"
#include "platform/screen.h"
#include "render/sheet.h"

namespace render_test {

// A w x h Image whose pixel (row, col) is pixel(row, col); sized exactly, so a read past it is
// caught by the address sanitizer.
inline std::vector<uint8_t> MakeImage(int w, int h, const std::function<int(int, int)>& pixel) {
  std::vector<uint8_t> image(4 + static_cast<size_t>(w) * h);
  platform::SetImageHeader(image.data(), w, h);
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) image[4 + static_cast<size_t>(r) * w + c] = uint8_t(pixel(r, c));
  return image;
}

inline int Pixel(const std::vector<uint8_t>& image, int row, int col) {
  return image[4 + static_cast<size_t>(row) * platform::ImageWidth(image.data()) + col];
}

// The work page as a copy, for before/after comparisons.
inline std::vector<uint8_t> PageCopy() {
  const uint8_t* page = platform::WorkPage();
  return std::vector<uint8_t>(page, page + platform::kPageBytes);
}

inline int PageAt(int x, int y) { return platform::WorkPage()[y * platform::kScreenWidth + x]; }

inline void FillPage(int colour) { std::memset(platform::WorkPage(), colour, platform::kPageBytes); }

// A sheet holding the given Images end to end (each padded to a word), indexed like a loaded one.
inline render::SpriteSheet MakeSheet(const std::vector<std::vector<uint8_t>>& images) {
  render::SpriteSheet sheet;
  std::vector<uint8_t> bytes;
  for (const auto& image : images) {
    sheet.frame_offsets.push_back(static_cast<int32_t>(bytes.size() / 2));
    bytes.insert(bytes.end(), image.begin(), image.end());
    if (bytes.size() % 2) bytes.push_back(0);
  }
  sheet.words.resize(bytes.size() / 2);
  if (!bytes.empty()) std::memcpy(sheet.words.data(), bytes.data(), bytes.size());
  sheet.word_count = static_cast<int32_t>(sheet.words.size());
  sheet.last_frame = static_cast<int32_t>(images.size()) - 1;
  return sheet;
}

}  // namespace render_test
