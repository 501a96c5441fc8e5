#include "render/blit.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/screen.h"
#include "render/render_fixtures.h"

namespace {

using render_test::FillPage;
using render_test::MakeImage;
using render_test::PageCopy;

class BlitTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::ResetScreen(); }
};

int Ramp(int p) { return p & 0xF0; }
int Shade(int p) { return p & 0x0F; }

// Where each source pixel should land, by plain per-pixel clipping: the model the clipped loops
// must agree with. The target is the top-left W x H of the page with row pitch W.
std::vector<uint8_t> ExpectedDrawSprite(const std::vector<uint8_t>& before, const std::vector<uint8_t>& image,
                                        int x, int y, int W, int H) {
  std::vector<uint8_t> out = before;
  const int w = platform::ImageWidth(image.data()), h = platform::ImageHeight(image.data());
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      const int tx = x + c, ty = y + r;
      const int s = render_test::Pixel(image, r, c);
      if (s && tx >= 0 && tx < W && ty >= 0 && ty < H) out[ty * W + tx] = uint8_t(s);
    }
  return out;
}

TEST_F(BlitTest, ClipsOnEveryEdgeOfTheTarget) {
  // Distinct opaque pixels, with one transparent hole at (1, 2).
  const auto image = MakeImage(5, 3, [](int r, int c) { return r == 1 && c == 2 ? 0 : 10 * r + c + 1; });
  const auto tall = MakeImage(2, 500, [](int r, int c) { return (r + c) % 250 + 1; });
  struct Case {
    const std::vector<uint8_t>* image;
    int x, y, W, H;
  };
  const Case cases[] = {
      {&image, 100, 100, 640, 480},  // wholly inside
      {&image, -2, 10, 640, 480},    // half off the left edge
      {&image, 637, 10, 640, 480},   // off the right edge
      {&image, 10, -2, 640, 480},    // off the top edge
      {&image, 10, 478, 640, 480},   // off the bottom edge
      {&image, -4, -2, 640, 480},    // top-left corner: one pixel left
      {&image, 639, 479, 640, 480},  // bottom-right corner
      {&image, -5, 10, 640, 480},    // x + w = 0: nothing
      {&image, 10, -3, 640, 480},    // y + h = 0: nothing
      {&image, 640, 10, 640, 480},   // x = W: nothing
      {&image, 10, 480, 640, 480},   // y = H: nothing
      {&image, 8, 5, 10, 6},         // a small target: width is the pitch, clipped right and below
      {&image, -3, -1, 10, 6},       // a small target, left and top
      {&tall, 3, -10, 640, 480},     // taller than the target: cut at both ends
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "x=" << k.x << " y=" << k.y << " W=" << k.W << " H=" << k.H);
    FillPage(0);
    const auto expected = ExpectedDrawSprite(PageCopy(), *k.image, k.x, k.y, k.W, k.H);
    render::DrawSprite(k.x, k.y, k.image->data(), k.W, k.H);
    EXPECT_EQ(PageCopy(), expected);
    EXPECT_EQ(platform::LockDepth(), 0);
  }
}

TEST_F(BlitTest, RefusesTargetsThePageCannotHoldAndNullImages) {
  const auto image = MakeImage(4, 4, [](int, int) { return 9; });
  FillPage(3);
  const auto before = PageCopy();
  const int sizes[][2] = {{0, 480}, {640, 0}, {-640, 480}, {641, 480}, {640, 481}, {65536, 65536}};
  for (const auto& s : sizes) {
    render::DrawSprite(0, 0, image.data(), s[0], s[1]);
    render::DrawSpriteLevel(0, 0, 42, image.data(), s[0], s[1]);
    render::DrawSpriteDim(0, 0, 3, image.data(), s[0], s[1]);
  }
  render::DrawSprite(0, 0, nullptr, 640, 480);
  render::DrawSpriteSolid(0, 0, 5, nullptr, 640, 480);
  render::DrawSpriteLevel(0, 0, 20, nullptr, 640, 480);
  EXPECT_EQ(PageCopy(), before);
  EXPECT_EQ(platform::LockDepth(), 0);
}

// One source pixel s over one target pixel d through a blit.
int BlitOnePixel(void (*blit)(int, int, const uint8_t*, int, int), int s, int d) {
  const auto image = MakeImage(1, 1, [s](int, int) { return s; });
  platform::WorkPage()[0] = uint8_t(d);
  blit(0, 0, image.data(), 640, 480);
  return platform::WorkPage()[0];
}

TEST_F(BlitTest, SimpleBlitsFollowTheMixTemplate) {
  struct Case {
    void (*blit)(int, int, const uint8_t*, int, int);
    int s, d, expected;
  };
  const Case cases[] = {
      {render::DrawSprite, 0x3E, 0x54, 0x3E},
      {render::DrawSprite, 0x00, 0x54, 0x54},      // colour 0 leaves the target
      {render::DrawSpriteMix1, 0x3E, 0x54, 0x39},  // shade 14 over shade 4: the source ramp at 9
      {render::DrawSpriteMix1, 0xFF, 0xFF, 0xFF},  // largest sum 30
      {render::DrawSpriteMix1, 0x00, 0x54, 0x54},
      {render::DrawSpriteMix2, 0x3E, 0x54, 0x34},
      {render::DrawSpriteMix3, 0x3F, 0x0F, 0x33},
      {render::DrawSpriteMix4, 0x3F, 0x0F, 0x31},
      {render::DrawSpriteMix4, 0x3F, 0x00, 0x30},
      {render::DrawSpriteMix6, 0x7F, 0xFF, 0x70},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "s=" << k.s << " d=" << k.d);
    EXPECT_EQ(BlitOnePixel(k.blit, k.s, k.d), k.expected);
  }
}

TEST_F(BlitTest, SolidClampsItsColour) {
  const auto image = MakeImage(2, 1, [](int, int c) { return c == 0 ? 7 : 0; });
  const int cases[][2] = {{300, 255}, {-5, 0}, {0, 0}, {255, 255}, {42, 42}};
  for (const auto& k : cases) {
    FillPage(99);
    render::DrawSpriteSolid(0, 0, k[0], image.data(), 640, 480);
    EXPECT_EQ(platform::WorkPage()[0], k[1]) << "colour " << k[0];
    EXPECT_EQ(platform::WorkPage()[1], 99) << "a transparent source pixel is skipped";
  }
}

// A 16 x 16 Image holding every colour 0..255 once, over a background that holds a different
// colour under each of them.
struct AllPairs {
  std::vector<uint8_t> image = MakeImage(16, 16, [](int r, int c) { return 16 * r + c; });
  static int Background(int s) { return (s * 37 + 11) & 0xFF; }
  void PaintBackground() const {
    for (int s = 0; s < 256; ++s) platform::WorkPage()[(s / 16) * 640 + s % 16] = uint8_t(Background(s));
  }
  static int Drawn(int s) { return platform::WorkPage()[(s / 16) * 640 + s % 16]; }
};

TEST_F(BlitTest, DimLevelsGiveTheirDocumentedShades) {
  using ShadeRule = int (*)(int s, int d);
  struct Case {
    int level;
    ShadeRule shade;
  };
  const Case cases[] = {
      {0, [](int s, int) { return s; }},
      {1, [](int s, int d) { return (s + d) >> 1; }},
      {2, [](int s, int d) { return (s + ((s + d) >> 2)) >> 1; }},
      {3, [](int s, int d) { return (s + (d & 12)) >> 1; }},
      {4, [](int s, int d) { return (s + d) >> 2; }},
      {5, [](int s, int d) { return (s + ((s + d) >> 3)) >> 2; }},
      {6, [](int s, int d) { return (s + d) >> 3; }},
      {7, [](int s, int d) { return (s + ((s + d) >> 4)) >> 3; }},
      {8, [](int s, int d) { return (s + d) >> 4; }},
      {9, [](int, int) { return 0; }},
      {10, [](int, int) { return 0; }},
      {250, [](int, int) { return 0; }},
      {-1, [](int, int) { return 0; }},
  };
  AllPairs pairs;
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "dim level " << k.level);
    pairs.PaintBackground();
    render::DrawSpriteDim(0, 0, k.level, pairs.image.data(), 640, 480);
    for (int s = 1; s < 256; ++s) {
      const int d = AllPairs::Background(s);
      const int expected = k.level == 0 ? s : Ramp(s) + k.shade(Shade(s), Shade(d));
      ASSERT_EQ(AllPairs::Drawn(s), expected) << "s=" << s << " d=" << d;
    }
    EXPECT_EQ(AllPairs::Drawn(0), AllPairs::Background(0)) << "colour 0 stays transparent";
    EXPECT_EQ(platform::LockDepth(), 0);
  }
}

TEST_F(BlitTest, GlowLevelsGiveTheirDocumentedShades) {
  // The resulting shade for each level (after clamping to 0..42), whatever the background.
  const auto shade_at = [](int level, int s) {
    level = level < 0 ? 0 : (level > 42 ? 42 : level);
    if (level == 0) return 0;
    if (level <= 11) return (s + level) >> 4;
    if (level <= 23) return (s + level - 8) >> 3;
    if (level <= 27) return (s + level - 16) >> 2;
    if (level <= 30) return (s + ((s + level - 16) >> 2)) >> 1;
    if (level == 31) return s;
    if (level <= 34) return (s + ((s + level - 26) >> 1)) >> 1;
    if (level <= 41) return (s + level - 26) >> 1;
    return 15;
  };
  AllPairs pairs;
  std::vector<int> levels;
  for (int level = 0; level <= 42; ++level) levels.push_back(level);
  levels.push_back(99);
  levels.push_back(-3);
  for (const int level : levels) {
    SCOPED_TRACE(testing::Message() << "glow level " << level);
    pairs.PaintBackground();
    render::DrawSpriteLevel(0, 0, level, pairs.image.data(), 640, 480);
    for (int s = 1; s < 256; ++s)
      ASSERT_EQ(AllPairs::Drawn(s), Ramp(s) + shade_at(level, Shade(s))) << "s=" << s;
    EXPECT_EQ(AllPairs::Drawn(0), AllPairs::Background(0));
    EXPECT_EQ(platform::LockDepth(), 0);
  }
}

TEST_F(BlitTest, GlowAndDimLevelsClipLikeThePlainBlit) {
  const auto image = MakeImage(6, 4, [](int r, int c) { return 0x20 + r * 4 + c; });
  for (const int x : {-3, 637}) {
    FillPage(0);
    render::DrawSpriteLevel(x, 478, 31, image.data(), 640, 480);
    const auto level = PageCopy();
    FillPage(0);
    render::DrawSpriteDim(x, 478, 0, image.data(), 640, 480);
    const auto dim = PageCopy();
    FillPage(0);
    const auto expected = ExpectedDrawSprite(PageCopy(), image, x, 478, 640, 480);
    EXPECT_EQ(level, expected) << "x=" << x;
    EXPECT_EQ(dim, expected) << "x=" << x;
  }
}

TEST_F(BlitTest, SpriteOverlapReturnsTheFirstOpaqueColourOfB) {
  // B: 6 x 4, opaque only in its right half, with a distinct colour per pixel there.
  const auto b = MakeImage(6, 4, [](int r, int c) { return c >= 3 ? 100 + 10 * r + c : 0; });
  const auto a = MakeImage(2, 2, [](int, int) { return 5; });
  const auto a_hollow = MakeImage(3, 3, [](int r, int c) { return r == 1 && c == 1 ? 0 : 5; });
  struct Case {
    const std::vector<uint8_t>* a;
    int ax, ay, bx, by, expected;
  };
  const Case cases[] = {
      {&a, 100, 200, 100, 200, 0},           // over B's colour-0 half only
      {&a, 101, 200, 100, 200, 0},           // still only colour 0 (columns 1, 2)
      {&a, 102, 201, 100, 200, 113},         // first hit: row 1, column 3
      {&a, 104, 199, 100, 200, 104},         // A partly above B: B's row 0, column 4
      {&a, 99, 200, 100, 200, 0},            // partly left of B, over colour 0
      {&a, 107, 201, 101, 200, 0},           // entirely right of B
      {&a, 103, 198, 100, 200, 0},           // entirely above B
      {&a, -2000, 5000, 40000, -7, 0},       // far apart
      {&a_hollow, 102, 199, 100, 200, 104},  // A's hollow centre lies over B's (0, 3): no hit there
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "A at (" << k.ax << ", " << k.ay << ")");
    EXPECT_EQ(render::SpriteOverlap(k.ax, k.ay, k.a->data(), k.bx, k.by, b.data()), k.expected);
  }
  EXPECT_EQ(render::SpriteOverlap(0, 0, nullptr, 0, 0, b.data()), 0);
  EXPECT_EQ(render::SpriteOverlap(0, 0, a.data(), 0, 0, nullptr), 0);
}

}  // namespace
