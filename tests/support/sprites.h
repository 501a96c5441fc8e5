#pragma once
// Images and sprite sheets built inside the tests, laid out as loaded ones are.
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/image.h"
#include "render/sheet.h"

namespace test_support {

// A w x h Image whose pixel (row, col) is pixel(row, col); sized exactly, so a read past it is
// caught by the address sanitizer.
inline std::vector<uint8_t> MakeImage(int w, int h, const std::function<int(int, int)>& pixel) {
  std::vector<uint8_t> image(4 + static_cast<size_t>(w) * h);
  platform::SetImageHeader(image.data(), w, h);
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) image[4 + static_cast<size_t>(r) * w + c] = uint8_t(pixel(r, c));
  return image;
}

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

}  // namespace test_support
