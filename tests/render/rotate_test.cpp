#include "render/rotate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "platform/random.h"
#include "platform/screen.h"
#include "render/render_fixtures.h"

namespace {

using render_test::FillPage;
using render_test::MakeImage;
using render_test::PageAt;
using render_test::PageCopy;
using render_test::Pixel;

class RotateTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::ResetScreen(); }
};

// Source pixel (row, col) of the 4 x 4 test Image has colour 16 * row + col + 1.
const std::vector<uint8_t> kFour = MakeImage(4, 4, [](int r, int c) { return 16 * r + c + 1; });
int FourAt(int row, int col) { return 16 * row + col + 1; }

// The page with the given w x h block at (x, y) filled from expected(i, j) and 0 elsewhere.
std::vector<uint8_t> PageWithBlock(int x, int y, int w, int h, int (*expected)(int, int)) {
  std::vector<uint8_t> page(platform::kPageBytes, 0);
  for (int i = 0; i < h; ++i)
    for (int j = 0; j < w; ++j) page[(y + i) * 640 + x + j] = uint8_t(expected(i, j));
  return page;
}

TEST_F(RotateTest, UprightFourByFourSamplesTheDocumentedRowsAndColumns) {
  // Centred on (10, 10): rows 8..11, columns 8..11. The left edge runs from source row 0 to 2 (the
  // short corner), and each span steps 3/4 of a column per pixel.
  render::DrawRotated(10, 10, kFour.data(), 0.0);
  EXPECT_EQ(PageCopy(), PageWithBlock(8, 8, 4, 4, [](int i, int j) {
              const int rows[] = {0, 0, 1, 1}, cols[] = {0, 0, 1, 2};
              return FourAt(rows[i], cols[j]);
            }));
  // Centred on (11, 10) the left corner 9 is odd: 9.5 rounds to 10 and 12.5 to 12, so only
  // columns 10 and 11 are drawn, from source columns 0 and 1.
  platform::ResetScreen();
  render::DrawRotated(11, 10, kFour.data(), 0.0);
  EXPECT_EQ(PageCopy(), PageWithBlock(10, 8, 2, 4, [](int i, int j) {
              const int rows[] = {0, 0, 1, 1};
              return FourAt(rows[i], j);
            }));
  EXPECT_EQ(platform::LockDepth(), 0);
}

TEST_F(RotateTest, NinetyDegreesTurnsClockwise) {
  render::DrawRotated(10, 10, kFour.data(), 90.0);
  // The source's left column becomes the top row, its top row the right column: the top-left
  // source pixel lands at the top-right of the shape.
  EXPECT_EQ(PageCopy(), PageWithBlock(8, 8, 4, 4, [](int i, int j) {
              const int cols[] = {0, 0, 1, 2};
              const int rows[4][4] = {{2, 1, 1, 0}, {2, 1, 0, 0}, {2, 1, 0, 0}, {2, 1, 0, 0}};
              return FourAt(rows[i][j], cols[i]);
            }));
  EXPECT_EQ(PageAt(11, 8), FourAt(0, 0));
}

TEST_F(RotateTest, FullTurnsStayUpright) {
  // Quadrants 1 2 / 3 4 of an 8 x 8 Image keep their places at 0, 360, -360 and 720 degrees.
  const auto image = MakeImage(8, 8, [](int r, int c) { return 1 + (c >= 4) + 2 * (r >= 4); });
  for (const double angle : {0.0, 360.0, -360.0, 720.0}) {
    SCOPED_TRACE(angle);
    platform::ResetScreen();
    render::DrawRotated(100, 100, image.data(), angle);
    EXPECT_EQ(PageAt(97, 97), 1);
    EXPECT_EQ(PageAt(102, 97), 2);
    EXPECT_EQ(PageAt(97, 102), 3);
    EXPECT_EQ(PageAt(102, 102), 4);
  }
}

TEST_F(RotateTest, ScaledOpaqueStretchesBothAxes) {
  // Scale 2 of the 4 x 4 Image centred on (20, 20): 8 x 8 pixels from (16, 16); the columns step
  // 3/8 per pixel, the rows follow the left edge (source rows 0..2 over 8 lines).
  render::DrawScaledOpaque(20, 20, kFour.data(), 2.0f, 2.0f);
  EXPECT_EQ(PageCopy(), PageWithBlock(16, 16, 8, 8, [](int i, int j) {
              const int rows[] = {0, 0, 0, 0, 1, 1, 1, 1}, cols[] = {0, 0, 0, 1, 1, 1, 2, 2};
              return FourAt(rows[i], cols[j]);
            }));
  // DrawRotatedScaled at angle 0 draws the same shape (this Image has no colour 0).
  platform::ResetScreen();
  render::DrawRotatedScaled(20, 20, kFour.data(), 2.0f, 2.0f, 0.0);
  const auto scaled_rotated = PageCopy();
  platform::ResetScreen();
  render::DrawScaledOpaque(20, 20, kFour.data(), 2.0f, 2.0f);
  EXPECT_EQ(scaled_rotated, PageCopy());
}

TEST_F(RotateTest, ShapeAboveThePageIsSteppedNotDrawn) {
  // The same rotated shape drawn 10 lines lower must match line for line: the hidden lines only
  // advance the edges.
  const auto image = MakeImage(9, 14, [](int r, int c) { return 1 + (r * 9 + c) % 200; });
  for (const double angle : {0.0, 30.0, 200.0}) {
    SCOPED_TRACE(angle);
    platform::ResetScreen();
    render::DrawRotated(40, 2, image.data(), angle);
    const auto cut = PageCopy();
    platform::ResetScreen();
    render::DrawRotated(40, 12, image.data(), angle);
    const auto whole = PageCopy();
    int drawn = 0;
    for (int y = 0; y < 470; ++y)
      for (int x = 0; x < 640; ++x) {
        ASSERT_EQ(cut[y * 640 + x], whole[(y + 10) * 640 + x]) << x << "," << y;
        drawn += cut[y * 640 + x] != 0;
      }
    EXPECT_GT(drawn, 0);
    int hidden = 0;
    for (int i = 0; i < 10 * 640; ++i) hidden += whole[i] != 0;
    EXPECT_GT(hidden, 0) << "the upper copy really lost lines above the page";
  }
}

TEST_F(RotateTest, ShapeLeftOfThePageStartsAtColumnZeroWithTheHiddenColumnsSkipped) {
  // A 5-wide upright Image steps exactly one source column per pixel; its colour depends on the
  // column only. Centred on x = 0 its columns -2..1 are drawn as columns 0 and 1, from source
  // columns 2 and 3, the same as the copy at x = 10 shows in its columns 10 and 11.
  const auto image = MakeImage(5, 6, [](int, int c) { return 10 + c; });
  render::DrawRotated(0, 20, image.data(), 0.0);
  const auto cut = PageCopy();
  platform::ResetScreen();
  render::DrawRotated(10, 20, image.data(), 0.0);
  const auto whole = PageCopy();
  for (int y = 17; y < 23; ++y) {
    EXPECT_EQ(cut[y * 640 + 0], 12) << "line " << y;
    EXPECT_EQ(cut[y * 640 + 1], 13) << "line " << y;
    EXPECT_EQ(cut[y * 640 + 2], 0) << "line " << y;
    for (int x = 0; x < 4; ++x) EXPECT_EQ(whole[y * 640 + 8 + x], 10 + x) << "line " << y;
  }
}

TEST_F(RotateTest, TransparentAndOpaqueDifferOnlyUnderColourZero) {
  // Source (0, 0) is colour 0; it covers target (8, 8) and (9, 8).
  const auto image = MakeImage(4, 4, [](int r, int c) { return r == 0 && c == 0 ? 0 : FourAt(r, c); });
  FillPage(99);
  render::DrawRotated(10, 10, image.data(), 0.0);
  EXPECT_EQ(PageAt(8, 8), 99);
  EXPECT_EQ(PageAt(9, 8), 99);
  EXPECT_EQ(PageAt(10, 8), FourAt(0, 1));
  FillPage(99);
  render::DrawRotatedOpaque(10, 10, image.data(), 0.0);
  EXPECT_EQ(PageAt(8, 8), 0);
  EXPECT_EQ(PageAt(9, 8), 0);
  EXPECT_EQ(PageAt(10, 8), FourAt(0, 1));
  EXPECT_EQ(PageAt(7, 8), 99);
  EXPECT_EQ(PageAt(12, 8), 99);
}

TEST_F(RotateTest, RefusalsDrawNothing) {
  const auto one_wide = MakeImage(1, 8, [](int, int) { return 5; });
  const auto one_high = MakeImage(8, 1, [](int, int) { return 5; });
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  FillPage(7);
  const auto before = PageCopy();
  render::DrawRotated(100, 100, one_wide.data(), 0.0);
  render::DrawRotated(100, 100, one_high.data(), 45.0);
  render::DrawRotated(100, 100, nullptr, 0.0);
  render::DrawRotatedScaled(100, 100, kFour.data(), 0.0f, 0.0f, 0.0);    // 0 becomes 0.001
  render::DrawRotatedScaled(100, 100, kFour.data(), -3.0f, 1.0f, 10.0);  // negative too
  render::DrawScaledOpaque(100, 100, kFour.data(), 0.0f, 1.0f);          // zero width
  render::DrawRotated(-10, 100, kFour.data(), 0.0);                      // left of the page
  render::DrawRotated(100, 482, kFour.data(), 0.0);                      // below it
  render::DrawRotated(100, 100, kFour.data(), nan);
  render::DrawScaledOpaque(100, 100, kFour.data(), inf, 1.0f);
  render::DrawRotated(std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), kFour.data(), 5.0);
  EXPECT_EQ(PageCopy(), before);
  EXPECT_EQ(platform::LockDepth(), 0);
}

TEST_F(RotateTest, DrawsIntoAnImageTargetAsOntoThePage) {
  const auto image = MakeImage(7, 5, [](int r, int c) { return 1 + r * 7 + c; });
  platform::ImageBuffer target;
  target.Create(30, 20);
  render::DrawRotated(15, 10, image.data(), 33.0, &target);
  render::DrawRotated(15, 10, image.data(), 33.0);
  int drawn = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) {
      ASSERT_EQ(target.bytes[4 + y * 30 + x], PageAt(x, y)) << x << "," << y;
      drawn += PageAt(x, y) != 0;
    }
  EXPECT_GT(drawn, 20);
  // Clipped to the target's own size, with nothing written past its bytes (checked by ASan).
  render::DrawRotatedScaled(28, 18, image.data(), 3.0f, 3.0f, 71.0, &target);
  platform::ImageBuffer tiny;
  tiny.Create(3, 3);
  render::DrawRotated(1, 1, image.data(), 0.0, &tiny);
  for (size_t i = 4; i < tiny.bytes.size(); ++i) EXPECT_EQ(tiny.bytes[i], 0) << "below 4 x 4";
}

TEST_F(RotateTest, AnyAngleScaleAndPlaceReadsOnlyTheImage) {
  // Every pixel written must be one of the source's colours (the page starts at a colour the
  // Image lacks), and the sanitizers see every read; the Images are sized exactly.
  platform::SeedRandom(12345);
  const auto random_int = [](int lo, int hi) { return lo + int(platform::Random() * (hi - lo + 1)); };
  for (int round = 0; round < 400; ++round) {
    const int w = random_int(2, 33), h = random_int(2, 33);
    const auto image = MakeImage(w, h, [](int r, int c) { return 1 + (r * 31 + c) % 200; });
    std::set<int> colours;
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) colours.insert(Pixel(image, r, c));
    FillPage(255);
    const int x = random_int(-40, 680), y = random_int(-40, 520);
    const double angle = platform::Random() * 1440.0 - 720.0;
    const float sx = float(platform::Random() * 4.0), sy = float(platform::Random() * 4.0);
    render::DrawRotatedScaled(x, y, image.data(), sx, sy, angle);
    render::DrawScaledOpaque(x, y, image.data(), sx, sy);
    const uint8_t* page = platform::WorkPage();
    for (int i = 0; i < platform::kPageBytes; ++i)
      if (page[i] != 255) {
        ASSERT_TRUE(colours.count(page[i])) << "round " << round;
      }
  }
  EXPECT_EQ(platform::LockDepth(), 0);
}

}  // namespace
