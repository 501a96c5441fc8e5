// The notice of a long wait drawn over the shown picture: on a copy, never on the pages play draws
// on and reads.
#include "app/wait_overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/screen.h"
#include "render/sheet.h"
#include "support/sprites.h"

namespace {

constexpr int kW = platform::kScreenWidth;
constexpr int kDark = 7, kBright = 200;
constexpr int kBandTop = 224, kBandEnd = 256;

std::vector<uint8_t> PageCopy(int page) {
  return std::vector<uint8_t>(platform::Page(page), platform::Page(page) + platform::kPageBytes);
}

class WaitOverlay : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetScreen();
    for (int i = 0; i < 256; ++i) platform::SetPaletteEntry8(i, 100, 100, 100);
    platform::SetPaletteEntry8(kDark, 0, 0, 0);
    platform::SetPaletteEntry8(kBright, 255, 255, 255);
    for (int i = 0; i < platform::kPageBytes; ++i) {
      platform::Page(0)[i] = static_cast<uint8_t>(1 + (i % kW + i / kW) % 50);
      platform::Page(1)[i] = 77;
    }
    font_ = render::sheets.charset1;
    const std::vector<uint8_t> glyph = test_support::MakeImage(4, 4, [](int, int) { return 0x1A; });
    render::sheets.charset1 = test_support::MakeSheet(std::vector<std::vector<uint8_t>>(128 - 32, glyph));
  }
  void TearDown() override {
    render::sheets.charset1 = font_;
    platform::ResetScreen();
  }
  render::SpriteSheet font_;
};

TEST_F(WaitOverlay, TheLineIsDrawnOnACopyOfTheShownPicture) {
  for (const int work : {1, 0}) {  // double-buffered, and drawing on the shown page itself
    SCOPED_TRACE(work);
    platform::SetWorkPage(work);
    platform::SetVisiblePage(0);
    const std::vector<uint8_t> shown = PageCopy(0), other = PageCopy(1);
    const std::vector<uint8_t> picture = app::PictureWithLine("Waiting for the other player 2.4 s");
    app::ShowLineOverShownPage("Waiting for the other player 2.4 s");  // no window: shows nothing
    // Play's pages and their selection are as they were.
    EXPECT_EQ(PageCopy(0), shown);
    EXPECT_EQ(PageCopy(1), other);
    EXPECT_EQ(platform::WorkPageIndex(), work);
    EXPECT_EQ(platform::VisiblePageIndex(), 0);
    // The picture: the shown page but for a dark band holding the line in the brightest colour,
    // centred.
    ASSERT_EQ(picture.size(), shown.size());
    int ink = 0, left = kW, right = -1, top = kBandEnd, bottom = -1;
    for (int y = 0; y < platform::kScreenHeight; ++y) {
      for (int x = 0; x < kW; ++x) {
        const uint8_t p = picture[y * kW + x];
        if (y < kBandTop || y >= kBandEnd) {
          ASSERT_EQ(p, shown[y * kW + x]) << x << "," << y;
        } else if (p == kBright) {
          ++ink;
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        } else {
          ASSERT_EQ(p, kDark) << x << "," << y;
        }
      }
    }
    // Each 4 x 4 glyph of the font (its space too) is a solid 8 x 8 block, side by side.
    EXPECT_EQ(ink, 34 * 8 * 8);
    EXPECT_EQ(bottom - top + 1, 8);
    EXPECT_EQ(right - left + 1, 34 * 8);
    EXPECT_NEAR(left + right, kW - 1, 2) << left << " " << right;
    // Nothing to say: the shown page as it is.
    EXPECT_EQ(app::PictureWithLine(""), shown);
  }
}

}  // namespace
