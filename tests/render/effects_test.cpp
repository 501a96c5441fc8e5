#include "render/effects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/screen.h"
#include "render/render_fixtures.h"

namespace {

using render_test::PageAt;
using render_test::PageCopy;

class EffectsTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::ResetScreen(); }
  // Every other star rests at the far centre (160, 100); the cases use star 7.
  render::MenuStar stars[render::kMenuStarCount] = {};
};

TEST_F(EffectsTest, StarsAreProjectedAndColouredByDepth) {
  struct Case {
    render::MenuStar star;
    int mode;
    render::MenuStar after;
    int px, py, colour;
  };
  const Case cases[] = {
      // Depth 0 after the step: (160 + 10, 100 + 20) in the farthest colour.
      {{10, -20, -1, 1}, 1, {10, -20, 0, 1}, 170, 120, 164},
      // Depth 128: d = 128, so twice as far out; 128 / 24 + 164 = 169.33 -> 169.
      {{10, -20, 127, 1}, 1, {10, -20, 128, 1}, 180, 140, 169},
      // 254.9 + 1 passes 255: back to depth 0 on the same ray, plotted at its far position.
      {{10, -20, 254.9f, 1}, 1, {10, -20, 0, 1}, 170, 120, 164},
      // Mode 2 drifts down: -59.5 - 0.6 = -60.1 is below -60, so the star goes back up to 60.
      // Depth 1.2: d = 255 (254.8 rounded), py = 100 - 256 * 60 / 255 = 39.76 -> 40.
      {{0, -59.5f, 0, 1.2f}, 2, {0, 60, 1.2f, 1.2f}, 160, 40, 164},
      // Mode 1 never drifts.
      {{0, -59.5f, 0, 1.2f}, 1, {0, -59.5f, 1.2f, 1.2f}, 160, 160, 164},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "case at (" << k.px << ", " << k.py << ")");
    platform::ResetScreen();
    stars[7] = k.star;
    render::MenuStarfieldStep(stars, k.mode);
    const render::MenuStar& s = stars[7];
    EXPECT_FLOAT_EQ(s.x, k.after.x);
    EXPECT_FLOAT_EQ(s.y, k.after.y);
    EXPECT_FLOAT_EQ(s.z, k.after.z);
    EXPECT_EQ(PageAt(k.px, k.py), k.colour);
    EXPECT_EQ(PageAt(160, 100), 164) << "the resting stars";
  }
}

TEST_F(EffectsTest, StarsOffThePageAreNotPlotted) {
  // Depth 250 after the step: d = 6, px = 256 * 50 / 6 + 160, far right of the page.
  stars[3] = {50, 50, 249, 1};
  render::MenuStarfieldStep(stars, 1);
  int plotted = 0;
  for (const uint8_t p : PageCopy()) plotted += p != 0;
  EXPECT_EQ(plotted, 1) << "only the resting stars' pixel";
}

TEST_F(EffectsTest, GlowDiscOfRadiusZeroIsOnePixelAtTheStartColour) {
  struct Case {
    float start_shade;
    int expected;
  };
  // Ramp 193: colours 3088..3103, whose low eight bits are palette entries 16..31.
  const Case cases[] = {{3.0f, 19}, {20.0f, 31}, {-4.0f, 16}, {2.5f, 18}, {3.5f, 20}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.start_shade);
    platform::ResetScreen();
    render::DrawGlowDisc(50.0f, 60.0f, 0, 193, k.start_shade, 0.4f, 1.0f);
    EXPECT_EQ(PageAt(50, 60), k.expected);
    int drawn = 0;
    for (const uint8_t p : PageCopy()) drawn += p != 0;
    EXPECT_EQ(drawn, 1);
  }
}

TEST_F(EffectsTest, GlowDiscShadesChangeByStepPerPixelOfRadius) {
  struct Case {
    int radius, ramp;
    float start_shade, shade_step;
  };
  // The ending's disc (shade 3 at the rim, rising to 15 from 30 pixels inside it), a darkening
  // disc that stops at shade 0, and a flat one.
  const Case cases[] = {{35, 193, 3.0f, 0.4f}, {40, 2, 10.0f, -0.5f}, {12, 7, 6.0f, 0.0f}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.radius);
    platform::ResetScreen();
    render::DrawGlowDisc(300.0f, 200.0f, k.radius, k.ramp, k.start_shade, k.shade_step, 1.0f);
    // On the centre row, the pixel d from the centre is last painted by the circle of radius d.
    for (int d = 0; d <= k.radius; ++d) {
      float shade = k.start_shade + k.shade_step * float(k.radius - d);
      shade = shade < 0 ? 0 : (shade > 15 ? 15 : shade);
      const int expected = (k.ramp * 16 + int(std::nearbyint(shade))) & 0xFF;
      EXPECT_EQ(PageAt(300 + d, 200), expected) << "d=" << d;
      EXPECT_EQ(PageAt(300 - d, 200), expected) << "d=" << d;
    }
    EXPECT_EQ(PageAt(300 + k.radius + 1, 200), 0);
  }
}

TEST_F(EffectsTest, GlowDiscIntoAnImageMatchesThePage) {
  platform::ImageBuffer target;
  target.Create(64, 48);
  render::DrawGlowDisc(40.0f, 30.0f, 28, 5, 1.0f, 0.7f, 0.6f, &target);
  render::DrawGlowDisc(40.0f, 30.0f, 28, 5, 1.0f, 0.7f, 0.6f);
  int drawn = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      ASSERT_EQ(target.bytes[4 + y * 64 + x], PageAt(x, y)) << x << "," << y;
      drawn += PageAt(x, y) != 0;
    }
  EXPECT_GT(drawn, 1000);
}

TEST_F(EffectsTest, AbsurdDiscsDrawNothing) {
  const auto before = PageCopy();
  render::DrawGlowDisc(10.0f, 10.0f, -1, 3, 1.0f, 1.0f, 1.0f);
  render::DrawGlowDisc(10.0f, 10.0f, 1 << 30, 3, 1.0f, 1.0f, 1.0f);
  render::DrawGlowDisc(10.0f, 10.0f, 100, 3, 1.0f, 1.0f, 1e9f);
  render::DrawGlowDisc(NAN, 10.0f, 5, 3, 1.0f, 1.0f, 1.0f);
  render::DrawGlowDisc(10.0f, 10.0f, 5, 3, 1.0f, 1.0f, NAN);
  EXPECT_EQ(PageCopy(), before);
}

}  // namespace
