/*
 * Checks that sprite sheet lookups return the start of each packed Image within the sheet's words.
 * They return null for frames or glyph codes out of range, for an empty sheet, and for an index
 * entry that is negative or points past the words.
 */
#include "render/sheet.h"

#include <gtest/gtest.h>

#include "render/render_fixtures.h"

namespace {

using render_test::MakeImage;
using render_test::MakeSheet;

TEST(SheetLookup, FramesAndGlyphsOutsideTheSheetAreNull) {
  // Three Images of 3 x 3 (odd: one padding byte each), 2 x 2 and 1 x 1.
  const auto sheet =
      MakeSheet({MakeImage(3, 3, [](int, int) { return 1; }), MakeImage(2, 2, [](int, int) { return 2; }),
                 MakeImage(1, 1, [](int, int) { return 3; })});
  const uint8_t* base = reinterpret_cast<const uint8_t*>(sheet.words.data());
  EXPECT_EQ(render::SheetFrame(sheet, 1), base);
  // Frame 2 follows the 4 header bytes, 9 pixels and 1 padding byte of the 3 x 3 Image (14 bytes),
  // and frame 3 follows 8 more bytes of the 2 x 2 Image (22).
  EXPECT_EQ(render::SheetFrame(sheet, 2), base + 14);
  EXPECT_EQ(render::SheetFrame(sheet, 3), base + 22);
  // Glyph code 32 maps to frame 1, so only codes 32 to 34 reach the three Images.
  EXPECT_EQ(render::SheetGlyph(sheet, 32), base);
  EXPECT_EQ(render::SheetGlyph(sheet, 34), base + 22);
  for (const int frame : {0, -1, 4, 1000, -2147483647 - 1, 2147483647})
    EXPECT_EQ(render::SheetFrame(sheet, frame), nullptr) << frame;
  for (const int code : {31, 0, 35, 255, -2147483647 - 1})
    EXPECT_EQ(render::SheetGlyph(sheet, code), nullptr) << code;
  const render::SpriteSheet empty;
  EXPECT_EQ(render::SheetFrame(empty, 1), nullptr);
  EXPECT_EQ(render::SheetGlyph(empty, 32), nullptr);
}

TEST(SheetLookup, AnIndexPointingPastTheWordsIsNull) {
  auto sheet =
      MakeSheet({MakeImage(2, 2, [](int, int) { return 1; }), MakeImage(4, 4, [](int, int) { return 2; })});
  sheet.words.resize(sheet.words.size() - 1);  // the second Image no longer fits
  EXPECT_NE(render::SheetFrame(sheet, 1), nullptr);
  EXPECT_EQ(render::SheetFrame(sheet, 2), nullptr);
  sheet.frame_offsets[0] = -3;
  EXPECT_EQ(render::SheetFrame(sheet, 1), nullptr);
  // Frame 4 is within last_frame but beyond the two offsets held.
  sheet.last_frame = 5;  // claims more frames than the index holds
  EXPECT_EQ(render::SheetFrame(sheet, 4), nullptr);
}

}  // namespace
