// Sheets, pictures, palettes and the settings file, including damaged files.
#include "app/resources.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "files/files.h"
#include "input/key_stream.h"
#include "platform/image.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "render/blit.h"
#include "render/sheet.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// SetUp restarts the platform headless and resets input and the screen before each test, so
// palette and work page values from one test do not carry into the next.
class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::InitPlatform({.headless = true, .quit_after = -1});
    input::ResetInput();
    platform::ResetScreen();
  }

  // The path is returned even if the write fails; the failure is recorded by EXPECT_TRUE.
  std::string Write(const std::string& name, const Bytes& bytes) {
    const std::string path = (dir_ / name).string();
    EXPECT_TRUE(files::WriteFileAtomic(path, bytes));
    return path;
  }

  // folder_ is declared before dir_, so it is built first and dir_ can copy its path.
  const test_support::TempFolder folder_{"quellmar-resources"};
  const fs::path dir_ = folder_.Path();
};

// An Image: width * 8 + low bits, height, pixels, and a pad byte when the size is odd.
void AppendImage(Bytes& data, int w, int h, uint8_t colour, int low_bits = 1) {
  // The first header word is width times 8 plus the low bits, stored as 16 bits low byte first:
  // width 3 with low bits 1 gives 25, stored as bytes 25, 0.
  const int word0 = w * 8 + low_bits;
  data.insert(data.end(), {static_cast<uint8_t>(word0), static_cast<uint8_t>(word0 >> 8),
                           static_cast<uint8_t>(h), static_cast<uint8_t>(h >> 8)});
  data.insert(data.end(), static_cast<size_t>(w) * h, colour);
  // Example: 3 by 3 gives 4 + 9 = 13 bytes, odd, so a zero is added, making 14 bytes or 7 words.
  if ((4 + w * h) % 2) data.push_back(0);
}

// The file is 0xFD, four zero bytes, then the byte count as 16 bits low byte first, then the data;
// by default the count is the data's real size.
Bytes SheetFile(const Bytes& data, int claimed = -1) {
  const int count = claimed < 0 ? static_cast<int>(data.size()) : claimed;
  Bytes file = {0xFD, 0, 0, 0, 0, static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8)};
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

TEST_F(ResourcesTest, SheetIndexHonoursOddSizesPaddingAndLowBits) {
  Bytes data;
  AppendImage(data, 3, 3, 7);     // 9 pixels: odd, padded
  AppendImage(data, 2, 2, 8, 5);  // low bits 5 do not change the width
  AppendImage(data, 5, 1, 9);     // 5 pixels: odd, padded, ends the data exactly
  render::SpriteSheet sheet;
  app::OpenSheet(sheet, Write("a.spr", SheetFile(data)));
  ASSERT_EQ(sheet.last_frame, 2);
  // Offsets are in 16-bit words: the first image takes 14 bytes, or 7 words; the second takes 4 +
  // 4 = 8 bytes, or 4 words, so the third starts at 11.
  EXPECT_EQ(sheet.frame_offsets, (std::vector<int32_t>{0, 7, 11}));
  // Frames are numbered from 1, and last_frame is one less than the number of frames: three images
  // give frames 1 to 3, with 0 and 4 returning null.
  const uint8_t* second = render::SheetFrame(sheet, 2);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(platform::ImageWidth(second), 2);
  // Byte 4 is the first pixel, just past the 4-byte header.
  EXPECT_EQ(second[4], 8);
  EXPECT_EQ(platform::ImageWidth(render::SheetFrame(sheet, 3)), 5);
  EXPECT_EQ(render::SheetFrame(sheet, 4), nullptr);
  EXPECT_EQ(render::SheetFrame(sheet, 0), nullptr);
}

TEST_F(ResourcesTest, TruncatedLastImageIsNotAFrame) {
  Bytes data;
  AppendImage(data, 4, 4, 3);
  AppendImage(data, 10, 10, 4);
  // The images take 20 and 104 bytes; cutting 30 bytes leaves the second one short, so only the
  // first is a frame and last_frame is 0.
  data.erase(data.end() - 30, data.end());
  render::SpriteSheet sheet;
  app::OpenSheet(sheet, Write("t.spr", SheetFile(data)));
  EXPECT_EQ(sheet.last_frame, 0);
}

TEST_F(ResourcesTest, ByteCountLargerThanTheFileCopiesOnlyTheFile) {
  Bytes data;
  AppendImage(data, 2, 2, 5);
  render::SpriteSheet sheet;
  app::OpenSheet(sheet, Write("big.spr", SheetFile(data, 60000)));
  // Although the header claims 60000 bytes, word_count matches the bytes actually there: 8 bytes
  // of image data give 4 words.
  EXPECT_EQ(sheet.word_count, static_cast<int32_t>(data.size() / 2));
  EXPECT_EQ(sheet.last_frame, 0);
}

TEST_F(ResourcesTest, MissingAndDamagedSheetsHaveNoFramesAndDrawNothing) {
  render::SpriteSheet missing;
  app::OpenSheet(missing, (dir_ / "none.spr").string());
  EXPECT_EQ(missing.last_frame, -1);
  EXPECT_EQ(render::SheetFrame(missing, 1), nullptr);
  render::DrawSprite(0, 0, render::SheetFrame(missing, 1), 640, 480);

  // Random bytes: whatever is indexed lies inside the buffer; drawing every frame is safe.
  platform::SeedRandom(7);
  // Seed 7 makes the random files the same on every run; about half of the non-empty ones start
  // with 0xFD so that they get past the first byte.
  for (int round = 0; round < 50; ++round) {
    Bytes file(static_cast<size_t>(platform::Random() * 3000));
    for (uint8_t& b : file) b = static_cast<uint8_t>(platform::Random() * 256);
    if (!file.empty() && platform::Random() < 0.5) file[0] = 0xFD;
    render::SpriteSheet sheet;
    app::OpenSheet(sheet, Write("r.spr", file));
    for (int f = 1; f <= sheet.last_frame + 1; ++f) {
      const uint8_t* img = render::SheetFrame(sheet, f);
      ASSERT_NE(img, nullptr);
      // The frame's byte offset from the start of the words, plus its 4-byte header and width
      // times height pixels, must end within the buffer's byte size.
      const size_t end = static_cast<size_t>(img - reinterpret_cast<const uint8_t*>(sheet.words.data())) + 4 +
                         static_cast<size_t>(platform::ImageWidth(img)) * platform::ImageHeight(img);
      ASSERT_LE(end, sheet.words.size() * 2);
      render::DrawSprite(-3, -3, img, 640, 480);
    }
  }
}

TEST_F(ResourcesTest, PictureFormsLoadOntoTheWorkPage) {
  platform::SetWorkPage(0);
  // 0xFE form: 32-bit count, rows of 640.
  Bytes fe = {0xFE, 4, 0, 0, 0, 1, 2, 3, 4};
  app::LoadPicture(Write("p.bgr", fe));
  EXPECT_EQ(platform::WorkPage()[3], 4);
  // 0xFD form with a trailing palette (r, g, b, ignored in 8 bits).
  Bytes fd = {0xFD, 0, 0, 0, 0, 2, 0, 9, 9};
  for (int i = 0; i < 256; ++i) fd.insert(fd.end(), {static_cast<uint8_t>(i), 10, 20, 0});
  app::LoadPicture(Write("q.bgr", fd));
  EXPECT_EQ(platform::WorkPage()[1], 9);
  EXPECT_EQ(platform::WorkPage()[2], 3);  // beyond the count, the page keeps what it had
  EXPECT_EQ(platform::GetPaletteEntry(200).r, 200);
  EXPECT_EQ(platform::GetPaletteEntry(200).b, 20);
  // A count beyond the file or the page, an unknown first byte, a missing file: no harm.
  app::LoadPicture(Write("r.bgr", {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 5}));
  EXPECT_EQ(platform::WorkPage()[0], 5);
  app::LoadPicture(Write("s.bgr", {0x42, 0x00, 0x01}));
  app::LoadPicture(Write("u.bgr", {0x17, 1, 2}));
  app::LoadPicture((dir_ / "missing.bgr").string());
  EXPECT_EQ(platform::WorkPage()[0], 5);
}

TEST_F(ResourcesTest, PaletteExpandsSixBitComponentsAndShortFilesKeepTheRest) {
  platform::SetPaletteEntry8(5, 1, 2, 3);
  Bytes pal;
  // Each entry is four bytes, and the fourth is not used.
  pal.insert(pal.end(), {63, 63, 63, 0});           // entry 0: white
  pal.insert(pal.end(), {32, 0, 0, 0});             // entry 1: red 32 -> 129
  // Only the low six bits count: 0xC1 leaves 1, which becomes 4, while 0xFF and 0x7F leave 63,
  // which becomes 255, as for 63 in entry 0.
  pal.insert(pal.end(), {0xFF, 0xC1, 0x7F, 0xFF});  // stray high bits are ignored
  app::LoadPalette(Write("x.pal", pal));
  EXPECT_EQ(platform::GetPaletteEntry(0).r, 255);
  EXPECT_EQ(platform::GetPaletteEntry(0).b, 255);
  EXPECT_EQ(platform::GetPaletteEntry(1).r, 129);
  EXPECT_EQ(platform::GetPaletteEntry(1).g, 0);
  EXPECT_EQ(platform::GetPaletteEntry(2).r, 255);
  EXPECT_EQ(platform::GetPaletteEntry(2).g, 4);
  EXPECT_EQ(platform::GetPaletteEntry(2).b, 255);
  // The file covers only entries 0 to 2, so entry 5 keeps the green of 2 set before it.
  EXPECT_EQ(platform::GetPaletteEntry(5).g, 2);  // not in the short file: kept
}

TEST(SettingsTest, DisplayFlagsComeFromTheFirstNumber) {
  const struct {
    const char* text;
    int flags;
  } cases[] = {
      {"1\n0\n", 1}, {"1\nwhatever", 1},         {"0,1", 0}, {"  1,7", 1}, {"", 0}, {"x1", 0}, {"2\n", 2},
      {"-1\n", -1},  {"99999999999999999999", 0}};
  // The cases show that leading spaces are skipped, reading stops at a comma or newline, a minus
  // sign is kept, and text that does not start with a number, empty text, or a number too big to
  // store all give 0.
  for (const auto& c : cases) EXPECT_EQ(app::ParseDisplayFlags(c.text), c.flags) << c.text;
}

}  // namespace
