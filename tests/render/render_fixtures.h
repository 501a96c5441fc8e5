#pragma once
// Small Images, fonts and page helpers built inside the render tests.
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/image.h"
#include "platform/screen.h"
#include "render/sheet.h"
#include "support/sprites.h"

namespace render_test {

using test_support::MakeImage;
using test_support::MakeSheet;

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

}  // namespace render_test
