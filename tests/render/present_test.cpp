// Scale2x enlargement, clearing and the band transitions.
#include "render/present.h"

#include <gtest/gtest.h>

#include <cstring>

#include "input/key_stream.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "render/images.h"

namespace {

class PresentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::InitPlatform({.headless = true, .quit_after = -1});
    input::ResetInput();
    platform::ResetScreen();
    render::presentation.Reset();
    render::images.Reset();
    page_ = platform::WorkPage();
  }
  uint8_t& At(int x, int y) { return page_[y * 640 + x]; }
  uint8_t* page_ = nullptr;
};

TEST_F(PresentTest, UniformPictureStaysUniform) {
  for (int y = 0; y < 240; ++y) std::memset(&At(0, y), 9, 320);
  render::Scale2xUpscale();
  for (int i = 0; i < 640 * 480; ++i) ASSERT_EQ(page_[i], 9) << i;
}

TEST_F(PresentTest, SinglePixelBecomesABlock) {
  At(100, 50) = 7;
  render::Scale2xUpscale();
  for (int y = 98; y <= 103; ++y)
    for (int x = 198; x <= 203; ++x) {
      const bool inside = x >= 200 && x <= 201 && y >= 100 && y <= 101;
      EXPECT_EQ(At(x, y), inside ? 7 : 0) << x << "," << y;
    }
}

TEST_F(PresentTest, StaircaseEdgeIsSmoothed) {
  // Colour 5 below the diagonal y > x, colour 0 above it.
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) At(x, y) = (y > x) ? 5 : 0;
  render::Scale2xUpscale();
  // Source (10, 10) is 0 with B = 0 above, D = 5 to the left, H = 5 below, F = 0 to the right:
  // its lower-left copy takes D and H's colour, the other three stay 0.
  EXPECT_EQ(At(20, 20), 0);
  EXPECT_EQ(At(21, 20), 0);
  EXPECT_EQ(At(20, 21), 5);
  EXPECT_EQ(At(21, 21), 0);
}

TEST_F(PresentTest, ClearScreenClampsItsColour) {
  render::ClearScreen(300);
  EXPECT_EQ(page_[1234], 255);
  render::ClearScreen(-4);
  EXPECT_EQ(page_[640 * 480 - 1], 0);
  platform::ImageBuffer img;
  img.Create(3, 2);
  render::ClearScreen(12, &img);
  EXPECT_EQ(img.bytes[4 + 5], 12);
  EXPECT_EQ(img.Width(), 3);
}

TEST_F(PresentTest, TransitionsKeepWorkPageEndBlackAndRunOnce) {
  std::memset(page_, 33, 640 * 480);
  platform::RecordSoundCalls(true);
  render::presentation.work_page = 1;
  const double start = platform::Now();
  render::TransitionOut();
  EXPECT_EQ(render::presentation.work_page, 1);
  EXPECT_EQ(render::presentation.transition_pending, 1);
  // The last frame drawn (on the page selected last) is all colour 0.
  const uint8_t* last = platform::Page(platform::WorkPageIndex());
  for (int i = 0; i < 640 * 480; ++i) ASSERT_EQ(last[i], 0) << i;
  EXPECT_GE(platform::Now() - start, 64 * 0.0117);

  platform::SetWorkPage(render::presentation.work_page);
  std::memset(platform::WorkPage(), 44, 640 * 480);
  render::TransitionIn();
  EXPECT_EQ(render::presentation.transition_pending, 0);
  EXPECT_EQ(render::presentation.work_page, 1);
  const uint8_t* shown = platform::Page(platform::WorkPageIndex());
  for (int i = 0; i < 640 * 480; ++i) ASSERT_EQ(shown[i], 44) << i;
  const double after_in = platform::Now();
  render::TransitionIn();  // nothing pending: returns at once
  EXPECT_EQ(platform::Now(), after_in);
  EXPECT_EQ(platform::RecordedSoundCalls(), (std::vector<std::string>{"sfx 10", "sfx 10"}));
  platform::RecordSoundCalls(false);
}

}  // namespace
