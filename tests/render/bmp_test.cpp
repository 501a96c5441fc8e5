// BMP decoding of 1, 4 and 8 bits, both row orders, and refusal of inconsistent files.
#include "render/bmp.h"

#include <gtest/gtest.h>

#include <vector>

#include "input/key_stream.h"
#include "platform/platform.h"
#include "platform/screen.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& f, uint32_t v) { f.insert(f.end(), {uint8_t(v), uint8_t(v >> 8)}); }
void Put32(Bytes& f, uint32_t v) { Put16(f, v & 0xFFFF), Put16(f, v >> 16); }

// A BMP with `colours` table entries (entry i = (i, 2i, 3i)) and the given packed rows.
Bytes MakeBmp(int w, int h, int bits, int colours, const std::vector<Bytes>& rows) {
  Bytes f = {'B', 'M'};
  size_t data = 0;
  for (const Bytes& r : rows) data += r.size();
  const uint32_t offset = 14 + 40 + colours * 4;
  Put32(f, offset + data);
  Put32(f, 0);
  Put32(f, offset);
  Put32(f, 40);
  Put32(f, w);
  Put32(f, static_cast<uint32_t>(h));
  Put16(f, 1);
  Put16(f, bits);
  Put32(f, 0);
  Put32(f, data);
  Put32(f, 0);
  Put32(f, 0);
  Put32(f, colours);
  Put32(f, 0);
  for (int i = 0; i < colours; ++i) f.insert(f.end(), {uint8_t(3 * i), uint8_t(2 * i), uint8_t(i), 0});
  for (const Bytes& r : rows) f.insert(f.end(), r.begin(), r.end());
  return f;
}

TEST(BmpTest, DecodesEachDepthAndRowOrder) {
  render::BmpPicture p;
  // 8 bits, bottom-up: the first stored row is the bottom one.
  ASSERT_TRUE(render::DecodeBmp(MakeBmp(3, 2, 8, 4, {{1, 2, 3, 0}, {3, 2, 1, 0}}), p));
  EXPECT_EQ(p.pixels, (Bytes{3, 2, 1, 1, 2, 3}));
  EXPECT_EQ(p.colours[3 * 2 + 0], 2);  // entry 2 is (2, 4, 6)
  EXPECT_EQ(p.colours[3 * 2 + 2], 6);
  // 8 bits, top-down (negative height).
  ASSERT_TRUE(render::DecodeBmp(MakeBmp(3, -2, 8, 4, {{1, 2, 3, 0}, {3, 2, 1, 0}}), p));
  EXPECT_EQ(p.pixels, (Bytes{1, 2, 3, 3, 2, 1}));
  // 4 bits: high nibble first.
  ASSERT_TRUE(render::DecodeBmp(MakeBmp(3, 1, 4, 16, {{0xAB, 0xC0, 0, 0}}), p));
  EXPECT_EQ(p.pixels, (Bytes{10, 11, 12}));
  // 1 bit: most significant bit first.
  ASSERT_TRUE(render::DecodeBmp(MakeBmp(10, 1, 1, 2, {{0b10100000, 0b01000000, 0, 0}}), p));
  EXPECT_EQ(p.pixels, (Bytes{1, 0, 1, 0, 0, 0, 0, 0, 0, 1}));
}

TEST(BmpTest, RefusesInconsistentFiles) {
  const Bytes good = MakeBmp(2, 2, 8, 2, {{1, 0, 0, 0}, {0, 1, 0, 0}});
  render::BmpPicture p;
  ASSERT_TRUE(render::DecodeBmp(good, p));
  struct Damage {
    size_t at;
    uint8_t value;
  };
  const Damage damages[] = {
      {0, 'X'},    // not a BMP
      {28, 24},    // 24 bits per pixel
      {30, 1},     // compressed
      {18, 0},     // width 0
      {19, 0x20},  // width 8192
      {10, 0xF0},  // pixel data past the end
      {46, 200},   // more colours than 8 bits... fits 256, but not inside the file
      {14, 0xFF},  // information header larger than the file
  };
  for (const Damage& d : damages) {
    Bytes bad = good;
    bad[d.at] = d.value;
    EXPECT_FALSE(render::DecodeBmp(bad, p)) << "byte " << d.at;
  }
  for (size_t n = 0; n < good.size(); ++n) {
    EXPECT_FALSE(render::DecodeBmp(Bytes(good.begin(), good.begin() + n), p)) << "truncated at " << n;
  }
}

TEST(BmpTest, ShowingSetsPixelsAndPaletteAndEncodingRoundTrips) {
  platform::InitPlatform({.headless = true, .quit_after = -1});
  input::ResetInput();
  platform::ResetScreen();
  render::BmpPicture p;
  ASSERT_TRUE(render::DecodeBmp(MakeBmp(2, 1, 8, 3, {{2, 1, 0, 0}}), p));
  platform::SetPaletteEntry8(10, 9, 9, 9);
  render::ShowBmp(p);
  EXPECT_EQ(platform::WorkPage()[0], 2);
  EXPECT_EQ(platform::GetPaletteEntry(2).r, 2);
  EXPECT_EQ(platform::GetPaletteEntry(2).b, 6);
  EXPECT_EQ(platform::GetPaletteEntry(10).r, 9);  // beyond the table: unchanged

  platform::WorkPage()[640 * 479 + 639] = 77;
  render::BmpPicture back;
  ASSERT_TRUE(render::DecodeBmp(render::EncodePageBmp(platform::WorkPage()), back));
  EXPECT_EQ(back.width, 640);
  EXPECT_EQ(back.height, 480);
  EXPECT_EQ(back.pixels[0], 2);
  EXPECT_EQ(back.pixels[640 * 479 + 639], 77);
  EXPECT_EQ(back.colours[2 * 3 + 2], 6);
}

}  // namespace
