#include "render/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/screen.h"
#include "render/render_fixtures.h"

namespace {

using render_test::FillPage;
using render_test::MakeImage;
using render_test::MakeSheet;
using render_test::PageAt;
using render_test::PageCopy;

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::ResetScreen(); }
};

// A font whose glyph for code 32 + i is widths[i] wide and 3 high, every pixel colour
// 0x40 + i % 16 except a transparent bottom-right pixel; glyph 0 (the space) is all colour 0.
render::SpriteSheet MakeFont(const std::vector<int>& widths) {
  std::vector<std::vector<uint8_t>> glyphs;
  for (size_t i = 0; i < widths.size(); ++i) {
    const int w = widths[i];
    glyphs.push_back(MakeImage(w, 3, [i, w](int r, int c) {
      if (i == 0 || (r == 2 && c == w - 1)) return 0;
      return int(0x40 + i % 16);
    }));
  }
  return MakeSheet(glyphs);
}

// The first page column in row y, from the left, holding colour c; -1 when none.
int FirstColumnOf(int y, int c) {
  for (int x = 0; x < 640; ++x)
    if (PageAt(x, y) == c) return x;
  return -1;
}

TEST_F(TextTest, GlyphOfCodeCIsEntryCMinus32DrawnAtThePen) {
  // 60 glyphs of assorted shapes; "A" (code 65) is entry 33.
  std::vector<std::vector<uint8_t>> glyphs;
  for (int i = 0; i < 60; ++i)
    glyphs.push_back(
        MakeImage(3 + i % 5, 4, [i](int r, int c) { return (r + c) % 3 ? 16 * (i % 16) + r + c : 0; }));
  const auto font = MakeSheet(glyphs);
  FillPage(1);
  const auto background = PageCopy();
  render::DrawText("A", 100.0f, 50.0f, 0, 31, font, 640, 480);
  const auto& a = glyphs[33];
  const int w = platform::ImageWidth(a.data()), h = platform::ImageHeight(a.data());
  auto expected = background;
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c)
      if (int s = render_test::Pixel(a, r, c)) expected[(50 + r) * 640 + 100 + c] = uint8_t(s);
  EXPECT_EQ(PageCopy(), expected);
  EXPECT_EQ(platform::LockDepth(), 0);
}

TEST_F(TextTest, PenIsAFloatRoundedHalfToEvenForEachGlyph) {
  // "!" is 7 wide, "\"" 5 wide: from 10.5 they land at 10 (10.5 to even) and 18 (17.5 to even).
  const auto font = MakeFont({4, 7, 5});
  render::DrawText("!\"", 10.5f, 20.0f, 0, 31, font, 640, 480);
  EXPECT_EQ(FirstColumnOf(20, 0x41), 10);
  EXPECT_EQ(FirstColumnOf(20, 0x42), 18);
  // DrawTextDim adds the spacing after each glyph: 10.5, 17.75 -> 18, 23.0 -> 23.
  platform::ResetScreen();
  render::DrawTextDim("!\"!", 10.5f, 20.0f, 0.25f, 0, 0, font, 640, 480);
  EXPECT_EQ(FirstColumnOf(20, 0x41), 10);
  EXPECT_EQ(FirstColumnOf(20, 0x42), 18);
  int last_bang = -1;
  for (int x = 30; x >= 0; --x)
    if (PageAt(x, 20) == 0x41 && PageAt(x - 1, 20) != 0x41) {
      last_bang = x;
      break;
    }
  EXPECT_EQ(last_bang, 23);
  // The same pen at y = 20.5 rounds to 20, at 21.5 to 22.
  platform::ResetScreen();
  render::DrawText("!", 0.0f, 20.5f, 0, 31, font, 640, 480);
  render::DrawText("!", 100.0f, 21.5f, 0, 31, font, 640, 480);
  EXPECT_EQ(PageAt(0, 19), 0);
  EXPECT_EQ(PageAt(0, 20), 0x41);
  EXPECT_EQ(PageAt(100, 21), 0);
  EXPECT_EQ(PageAt(100, 22), 0x41);
}

TEST_F(TextTest, CentringFormulas) {
  // Six 15-wide glyphs and one 11-wide sum to 101: (640 - 101) / 2 truncated is 269.
  const auto font = MakeFont({4, 15, 11, 6, 9});
  const std::string line = "!!!!!!\"";
  struct Case {
    int centre;
    int expected_x;
  };
  const Case cases[] = {{1, 269}, {7, 269}, {-1, 269}, {0, 33}, {-2, 33}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.centre);
    platform::ResetScreen();
    render::DrawText(line, 33.0f, 40.0f, k.centre, 31, font, 640, 480);
    EXPECT_EQ(FirstColumnOf(40, 0x41), k.expected_x);
  }
  // DrawTextDim counts the spacing after every glyph: three 6-wide glyphs with spacing 1.0 sum to
  // 21, and 619 / 2 truncated is 309.
  platform::ResetScreen();
  render::DrawTextDim("###", 5.0f, 40.0f, 1.0f, 1, 0, font, 640, 480);
  EXPECT_EQ(FirstColumnOf(40, 0x43), 309);
  // A line wider than the screen: (640 - 645) / 2 truncates towards zero to -2 (not -3). Each
  // 9-wide '$' has a transparent last pixel in its bottom row, at -2 + 9k + 8.
  platform::ResetScreen();
  const std::string wide = std::string(71, '$') + "#";  // 71 x 9 + 6 = 645
  render::DrawText(wide, 0.0f, 40.0f, 1, 31, font, 640, 480);
  EXPECT_EQ(PageAt(5, 42), 0x44);
  EXPECT_EQ(PageAt(6, 42), 0);
  EXPECT_EQ(PageAt(7, 42), 0x44);
}

TEST_F(TextTest, GlowFortyTwoBrightensAndDimZeroKeepsTheGlyph) {
  // One glyph with pixels of several ramps and shades, over a busy background.
  const auto glyph = MakeImage(6, 4, [](int r, int c) { return (r * 6 + c) % 5 ? 0x12 + 0x21 * r + c : 0; });
  const auto font = MakeSheet({MakeImage(2, 2, [](int, int) { return 0; }), glyph});
  for (int i = 0; i < platform::kPageBytes; ++i) platform::WorkPage()[i] = uint8_t(i * 7);
  const auto background = PageCopy();
  render::DrawText("!", 30.0f, 30.0f, 0, 42, font, 640, 480);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 6; ++c) {
      const int s = render_test::Pixel(glyph, r, c);
      const int at = (30 + r) * 640 + 30 + c;
      EXPECT_EQ(PageAt(30 + c, 30 + r), s ? (s & 0xF0) + 15 : background[at]) << r << "," << c;
    }
  platform::ResetScreen();
  for (int i = 0; i < platform::kPageBytes; ++i) platform::WorkPage()[i] = uint8_t(i * 7);
  render::DrawTextDim("!", 30.0f, 30.0f, 0.0f, 0, 0, font, 640, 480);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 6; ++c) {
      const int s = render_test::Pixel(glyph, r, c);
      const int at = (30 + r) * 640 + 30 + c;
      EXPECT_EQ(PageAt(30 + c, 30 + r), s ? s : background[at]) << r << "," << c;
    }
  EXPECT_EQ(platform::LockDepth(), 0);
}

TEST_F(TextTest, AdvanceIsTheHeaderByteAsASignedByte) {
  // A 20-wide glyph: word 0 is 161, low byte 0xA1 = -95 as a signed byte, / 8 = -11 (truncated).
  const auto wide = MakeImage(20, 2, [](int, int) { return 0x51; });
  const auto font = MakeSheet(
      {MakeImage(2, 2, [](int, int) { return 0; }), wide, MakeImage(3, 2, [](int, int) { return 0x52; })});
  EXPECT_EQ(render::GlyphAdvance(wide.data()), -11);
  render::DrawText("!\"", 100.0f, 10.0f, 0, 31, font, 640, 480);
  EXPECT_EQ(FirstColumnOf(10, 0x52), 89);
}

TEST_F(TextTest, CharactersOutsideTheFontAreSkippedWithoutMovingThePen) {
  const auto font = MakeFont({4, 7, 5});  // codes 32, 33, 34
  std::string text = "!";
  text += '\x01';  // below 32
  text += '#';     // past the last glyph
  text += '\xE9';  // a negative char, past the last glyph
  text += '"';
  render::DrawText(text, 10.0f, 5.0f, 0, 31, font, 640, 480);
  EXPECT_EQ(FirstColumnOf(5, 0x41), 10);
  EXPECT_EQ(FirstColumnOf(5, 0x42), 17);
  // Centring ignores them too: 7 + 5 = 12, (640 - 12) / 2 = 314.
  platform::ResetScreen();
  render::DrawText(text, 10.0f, 5.0f, 1, 31, font, 640, 480);
  EXPECT_EQ(FirstColumnOf(5, 0x41), 314);
  // An empty font or an empty string draws nothing.
  platform::ResetScreen();
  render::DrawText(text, 10.0f, 5.0f, 1, 31, render::SpriteSheet{}, 640, 480);
  render::DrawTextDim("", 10.0f, 5.0f, 0.0f, 1, 0, font, 640, 480);
  EXPECT_EQ(PageCopy(), std::vector<uint8_t>(platform::kPageBytes, 0));
  EXPECT_EQ(platform::LockDepth(), 0);
}

}  // namespace
