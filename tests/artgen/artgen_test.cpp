// The generated art: every file in the form the game reads, holding what the game draws.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/resources.h"
#include "files/files.h"
#include "platform/screen.h"
#include "render/sheet.h"
#include "support/temp_folder.h"

namespace {

const std::string kGameDir = QUELLMAR_GAME_DIR;
const std::string kGraphics = kGameDir + "/Graphics/";

const char* const kAllFiles[] = {
    "main.spr",       "misc1.spr",    "misc2.spr",    "ships.spr",   "projs.spr",   "charset1.fnt",
    "planets.spr",    "pickups.spr",  "normal.pal",   "bright.pal",  "LOGO.BMP",    "QUELLMAR.BGR",
    "UPGRADESCR.BGR", "SCSTORY1.BGR", "SCSTORY2.BGR", "ENDGAME.BGR", "GAMESCRN.BGR"};

std::vector<uint8_t> Read(const std::string& path) { return files::ReadFileBytes(path); }
int Word(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }

struct Frame {
  int w = 0, h = 0;
  const uint8_t* px = nullptr;
  bool Any() const {
    for (int i = 0; i < w * h; ++i)
      if (px[i]) return true;
    return false;
  }
};

Frame View(const uint8_t* image) {
  Frame f;
  if (!image) return f;
  f.w = (image[0] | (image[1] << 8)) / 8;
  f.h = image[2] | (image[3] << 8);
  f.px = image + 4;
  return f;
}

render::SpriteSheet Open(const std::string& file) {
  render::SpriteSheet sheet;
  app::OpenSheet(sheet, kGraphics + file);
  return sheet;
}

// Palette entry i of a .pal file as the game shows it (8 bits per component).
platform::Rgb PalEntry(const std::vector<uint8_t>& pal, int i) {
  auto expand = [](int c) { return static_cast<uint8_t>((c & 63) * 255 / 63); };
  return {expand(pal[i * 4]), expand(pal[i * 4 + 1]), expand(pal[i * 4 + 2])};
}

// Perceived brightness of a colour, for comparing shades.
int Luma(platform::Rgb c) { return c.r * 3 + c.g * 6 + c.b; }

// Loads a picture onto a cleared work page and returns the page.
const uint8_t* LoadOntoCleanPage(const std::string& file) {
  platform::ResetScreen();
  platform::SetWorkPage(0);
  app::LoadPicture(kGraphics + file);
  return platform::WorkPage();
}

struct Rect {
  int x0, y0, x1, y1;  // corners included
  bool Holds(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// Counts the page's non-zero pixels inside the rectangles and outside all of them.
void CountPixels(const uint8_t* page, const std::vector<Rect>& rects, std::vector<int>& inside,
                 int& outside) {
  inside.assign(rects.size(), 0);
  outside = 0;
  for (int y = 0; y < platform::kScreenHeight; ++y)
    for (int x = 0; x < platform::kScreenWidth; ++x) {
      if (!page[y * platform::kScreenWidth + x]) continue;
      bool in = false;
      for (size_t r = 0; r < rects.size(); ++r)
        if (rects[r].Holds(x, y)) ++inside[r], in = true;
      if (!in) ++outside;
    }
}

TEST(ArtFiles, SheetFilesAreWholeImagesUnderTheSixteenBitCount) {
  for (const char* file : {"main.spr", "misc1.spr", "misc2.spr", "ships.spr", "projs.spr", "charset1.fnt",
                           "planets.spr", "pickups.spr"}) {
    SCOPED_TRACE(file);
    std::vector<uint8_t> b = Read(kGraphics + file);
    ASSERT_GE(b.size(), 7u);
    EXPECT_EQ(b[0], 0xFD);
    // The count is all the data there is, so the game's file-size and count readings agree.
    EXPECT_EQ(static_cast<size_t>(Word(b, 5)), b.size() - 7);
    size_t at = 7;
    while (at + 4 <= b.size()) {
      int word0 = Word(b, at), w = word0 >> 3, h = Word(b, at + 2);
      EXPECT_EQ(word0 & 7, 1) << "pixel size code at byte " << at;
      size_t size = 4 + static_cast<size_t>(w) * h;
      at += size + (size & 1);
    }
    EXPECT_EQ(at, b.size()) << "the last Image must end exactly at the end of the data";
  }
}

TEST(ArtFiles, EverySheetHasTheFramesTheGameDrawsAndNoneIsEmpty) {
  struct Expect {
    const char* file;
    int frames;
  };
  const Expect kSheets[] = {{"main.spr", 7},   {"misc1.spr", 18},   {"misc2.spr", 4},   {"ships.spr", 14},
                            {"projs.spr", 13}, {"planets.spr", 10}, {"pickups.spr", 12}};
  for (const Expect& e : kSheets) {
    SCOPED_TRACE(e.file);
    render::SpriteSheet sheet = Open(e.file);
    ASSERT_GE(render::SheetFrameCount(sheet), e.frames);
    for (int n = 1; n <= e.frames; ++n) {
      Frame f = View(render::SheetFrame(sheet, n));
      ASSERT_NE(f.px, nullptr) << "frame " << n;
      EXPECT_GT(f.w * f.h, 0) << "frame " << n;
      bool never_shown = std::string(e.file) == "misc1.spr" && n >= 6 && n <= 10;
      if (!never_shown) {
        EXPECT_TRUE(f.Any()) << "frame " << n << " has no pixels";
      }
    }
  }
}

TEST(ArtFiles, FramesHaveTheBoxesTheGamePlacesThemBy) {
  struct Box {
    const char* file;
    int frame, w, h;
  };
  // Enemies are hit-tested with their unrotated picture at (x - hit_dx, y - hit_dy), so each
  // picture is 2 hit_dx x 2 hit_dy of its kind; the boss (kind 13) shows frames 14 and 13.
  const Box kBoxes[] = {
      {"ships.spr", 1, 10, 12},
      {"ships.spr", 2, 12, 10},
      {"ships.spr", 3, 26, 14},
      {"ships.spr", 4, 16, 38},
      {"ships.spr", 5, 36, 20},
      {"ships.spr", 6, 32, 32},
      {"ships.spr", 7, 32, 32},
      {"ships.spr", 8, 18, 14},
      {"ships.spr", 9, 24, 24},
      {"ships.spr", 10, 44, 26},
      {"ships.spr", 11, 100, 76},
      {"ships.spr", 12, 14, 14},
      {"ships.spr", 13, 44, 44},
      {"ships.spr", 14, 44, 44},
      // The ship's centre is taken as (x + 10, y + 8) and the flame shares its box.
      {"main.spr", 1, 21, 17},
      {"main.spr", 2, 21, 17},
      {"main.spr", 3, 21, 17},
      {"main.spr", 4, 21, 17},
      {"main.spr", 5, 21, 17},
      {"main.spr", 6, 21, 17},
      {"main.spr", 7, 21, 17},
      // Shots are hit-tested at (x - 3, y - 5).
      {"projs.spr", 1, 7, 11},
      {"projs.spr", 9, 7, 11},
      {"projs.spr", 13, 7, 11},
      // Small impacts are placed 5 up and left of the shot, large ones 10; sparks 5 up and left
      // of their debris piece, with the piece's point at their centre pixel (5, 5).
      {"misc1.spr", 1, 10, 10},
      {"misc1.spr", 5, 10, 10},
      {"misc1.spr", 11, 20, 20},
      {"misc1.spr", 15, 20, 20},
      {"misc1.spr", 16, 11, 11},
      {"misc1.spr", 17, 11, 11},
      {"misc1.spr", 18, 11, 11},
  };
  for (const Box& b : kBoxes) {
    render::SpriteSheet sheet = Open(b.file);
    Frame f = View(render::SheetFrame(sheet, b.frame));
    EXPECT_EQ(f.w, b.w) << b.file << " frame " << b.frame;
    EXPECT_EQ(f.h, b.h) << b.file << " frame " << b.frame;
  }
}

// A debris piece leaves a spark drawn 5 up and left of it: the spark's hottest pixel must be the
// piece's point, pixel (5, 5), and its light gathered round that point, not 5 pixels away.
TEST(ArtFiles, DebrisSparksShineOnTheirPoint) {
  render::SpriteSheet sheet = Open("misc1.spr");
  std::vector<uint8_t> pal = Read(kGraphics + "normal.pal");
  ASSERT_EQ(pal.size(), 1024u);
  for (int n = 16; n <= 18; ++n) {
    SCOPED_TRACE(n);
    Frame f = View(render::SheetFrame(sheet, n));
    ASSERT_NE(f.px, nullptr);
    ASSERT_GT(f.w, 5);
    ASSERT_GT(f.h, 5);
    int best = -1, bx = -1, by = -1;
    double sx = 0, sy = 0, sum = 0;
    for (int y = 0; y < f.h; ++y)
      for (int x = 0; x < f.w; ++x) {
        int p = f.px[y * f.w + x];
        if (!p) continue;
        int l = Luma(PalEntry(pal, p));
        if (l > best) best = l, bx = x, by = y;
        sx += l * (x + 0.5), sy += l * (y + 0.5), sum += l;
      }
    EXPECT_EQ(bx, 5);
    EXPECT_EQ(by, 5);
    ASSERT_GT(sum, 0);
    EXPECT_NEAR(sx / sum, 5.5, 1.0);
    EXPECT_NEAR(sy / sum, 5.5, 1.0);
  }
}

// The banking frames must read as a bank at play size: the dipping wing visibly shorter than the
// raised one, and a good part of the ship drawn differently from the level frame.
TEST(ArtFiles, BankingFramesShowTheBank) {
  render::SpriteSheet sheet = Open("main.spr");
  struct Bank {
    int frame, level;
    bool left_dips;
  };
  for (const Bank& k : {Bank{1, 2, true}, Bank{3, 2, false}, Bank{5, 6, true}, Bank{7, 6, false}}) {
    SCOPED_TRACE(k.frame);
    Frame f = View(render::SheetFrame(sheet, k.frame)), level = View(render::SheetFrame(sheet, k.level));
    ASSERT_TRUE(f.w == level.w && f.h == level.h && f.w == 21);
    int minx = f.w, maxx = -1, ink = 0, changed = 0;
    for (int y = 0; y < f.h; ++y)
      for (int x = 0; x < f.w; ++x) {
        int p = f.px[y * f.w + x], q = level.px[y * f.w + x];
        if (p) minx = std::min(minx, x), maxx = std::max(maxx, x);
        if (q) ++ink;
        if (p != q) ++changed;
      }
    // The ship's centre column is 10.
    int left_span = 10 - minx, right_span = maxx - 10;
    if (k.left_dips) {
      EXPECT_GE(right_span - left_span, 3);
    } else {
      EXPECT_GE(left_span - right_span, 3);
    }
    EXPECT_GE(changed * 3, ink) << "a third of the ship must change";
  }
}

// Planets, suns and the vortex are drawn turned by their spin, so their shading must not point
// anywhere: the four quarters of the ring between half and 0.95 of the radius are about as bright
// as each other (a light from one side makes them differ several times over).
TEST(ArtFiles, BodiesTheGameTurnsAreLitEvenly) {
  render::SpriteSheet sheet = Open("planets.spr");
  std::vector<uint8_t> pal = Read(kGraphics + "normal.pal");
  ASSERT_EQ(pal.size(), 1024u);
  for (int n = 1; n <= 10; ++n) {
    SCOPED_TRACE(n);
    Frame f = View(render::SheetFrame(sheet, n));
    ASSERT_NE(f.px, nullptr);
    const double c = f.w / 2.0, r = c - 1.5;
    double sum[4] = {0, 0, 0, 0}, count[4] = {0, 0, 0, 0};
    for (int y = 0; y < f.h; ++y)
      for (int x = 0; x < f.w; ++x) {
        int p = f.px[y * f.w + x];
        double dx = x + 0.5 - c, dy = y + 0.5 - c, d = std::sqrt(dx * dx + dy * dy) / r;
        if (!p || d < 0.5 || d > 0.95) continue;
        int q = (dx < 0 ? 0 : 1) + (dy < 0 ? 0 : 2);
        sum[q] += Luma(PalEntry(pal, p));
        count[q] += 1;
      }
    double lo = 1e9, hi = 0;
    for (int q = 0; q < 4; ++q) {
      ASSERT_GT(count[q], 0);
      lo = std::min(lo, sum[q] / count[q]);
      hi = std::max(hi, sum[q] / count[q]);
    }
    EXPECT_LT(hi, lo * 1.5) << "quarters from " << lo << " to " << hi;
  }
}

TEST(ArtFiles, FlameShowsBelowTheShipsRear) {
  render::SpriteSheet sheet = Open("main.spr");
  Frame ship = View(render::SheetFrame(sheet, 2)), flame = View(render::SheetFrame(sheet, 4));
  ASSERT_EQ(ship.w * ship.h, flame.w * flame.h);
  int uncovered = 0, above_centre = 0;
  for (int y = 0; y < flame.h; ++y)
    for (int x = 0; x < flame.w; ++x) {
      if (!flame.px[y * flame.w + x]) continue;
      if (!ship.px[y * ship.w + x]) ++uncovered;
      if (y < 8) ++above_centre;
    }
  EXPECT_GT(uncovered, 0) << "the flame must show behind the ship";
  EXPECT_EQ(above_centre, 0) << "the flame belongs at the rear";
}

TEST(ArtFiles, EveryPrintableGlyphHasInkAndFitsTheAdvance) {
  render::SpriteSheet font = Open("charset1.fnt");
  ASSERT_GE(render::SheetFrameCount(font), 95);
  int ramp = -1;
  for (int c = 32; c <= 126; ++c) {
    Frame g = View(render::SheetGlyph(font, c));
    ASSERT_NE(g.px, nullptr) << "code " << c;
    // The text routines read the advance from the low byte of the width word: 15 at most.
    EXPECT_GE(g.w, 2) << "code " << c;
    EXPECT_LE(g.w, 15) << "code " << c;
    EXPECT_GE(g.h, 7) << "code " << c;
    EXPECT_LE(g.h, 10) << "code " << c;
    if (c != ' ') {
      EXPECT_TRUE(g.Any()) << "code " << c << " has no ink";
    }
    for (int y = 0; y < g.h; ++y) {
      // The last column is the spacing.
      EXPECT_EQ(g.px[y * g.w + g.w - 1], 0) << "code " << c;
      for (int x = 0; x < g.w; ++x) {
        int p = g.px[y * g.w + x];
        if (!p) continue;
        if (ramp < 0) ramp = p >> 4;
        EXPECT_EQ(p >> 4, ramp) << "code " << c << ": the whole font is in one ramp";
        EXPECT_GE(p & 15, 12) << "code " << c << ": strokes at bright shades";
      }
    }
  }
}

TEST(ArtFiles, PalettesKeepTheRampsTheGameReliesOn) {
  for (const char* file : {"normal.pal", "bright.pal"}) {
    SCOPED_TRACE(file);
    std::vector<uint8_t> pal = Read(kGraphics + file);
    ASSERT_EQ(pal.size(), 1024u);
    // 6-bit components in the low bits of each byte, the fourth byte 0.
    for (size_t i = 0; i < pal.size(); i += 4)
      EXPECT_EQ(((pal[i] | pal[i + 1] | pal[i + 2]) & 0xC0) | pal[i + 3], 0) << "entry " << i / 4;
    platform::Rgb black = PalEntry(pal, 0);
    EXPECT_EQ(black.r + black.g + black.b, 0);
    EXPECT_EQ(Luma(PalEntry(pal, 15)), 2550) << "grey 15 is white";
    // Shade 15 of the six minimap ramps is the mark, not a shade of the ramp.
    auto is_mark = [](int index) {
      for (int mark : {47, 79, 111, 127, 143, 175})
        if (index == mark) return true;
      return false;
    };
    for (int ramp = 0; ramp < 16; ++ramp)
      for (int s = 1; s < 16; ++s)
        if (!is_mark(ramp * 16 + s)) {
          EXPECT_GE(Luma(PalEntry(pal, ramp * 16 + s)), Luma(PalEntry(pal, ramp * 16 + s - 1)))
              << "ramp " << ramp << " shade " << s << " must not be darker than the one before";
        }
    // The hue of each ramp the game names, tested at a middle shade.
    auto mid = [&](int ramp) { return PalEntry(pal, ramp * 16 + 9); };
    platform::Rgb grey = mid(0), red = mid(2), green = mid(4), cyan = mid(6), yellow = mid(7),
                  orange = mid(8), sky = mid(10);
    EXPECT_TRUE(grey.r == grey.g && grey.g == grey.b);
    EXPECT_TRUE(red.r > 2 * red.g && red.r > 2 * red.b);
    EXPECT_TRUE(green.g > green.r && green.g > green.b);
    EXPECT_TRUE(cyan.g > cyan.r && cyan.b > cyan.r);
    EXPECT_TRUE(yellow.r > yellow.b && yellow.g > yellow.b && yellow.g * 4 > yellow.r * 3);
    EXPECT_TRUE(orange.r > orange.g && orange.g > orange.b && orange.g * 4 < orange.r * 3);
    EXPECT_TRUE(sky.b > sky.g && sky.g > sky.r);
    platform::Rgb silver = PalEntry(pal, 31);
    EXPECT_GT(silver.r + silver.g + silver.b, 700) << "silver ends near white";
  }
  // The bright palette lifts every colour but black, and the dark shades clearly.
  std::vector<uint8_t> normal = Read(kGraphics + "normal.pal"), bright = Read(kGraphics + "bright.pal");
  ASSERT_EQ(normal.size(), bright.size());
  int lifted_dark = 0;
  for (int i = 1; i < 256; ++i) {
    EXPECT_GE(Luma(PalEntry(bright, i)), Luma(PalEntry(normal, i))) << "entry " << i;
    if ((i & 15) < 6 && Luma(PalEntry(bright, i)) > Luma(PalEntry(normal, i)) + 50) ++lifted_dark;
  }
  EXPECT_GT(lifted_dark, 80);
}

// The minimap marks enemies 47, planets 143, suns 127, the vortex 175, the other ship 111 and the
// centre 79: shade 15 of six ramps, each in its ramp's hue (how far apart they are, for every
// player, is ArtReadability's test). The art never uses them, so a mark is never mistaken for art.
TEST(ArtFiles, MinimapMarksKeepTheirHuesAndNoSpriteUsesThem) {
  struct Mark {
    const char* what;
    int index;
    bool (*ok)(double r, double g, double b);
  };
  const Mark kMarks[] = {
      {"enemies (red)", 47, [](double r, double g, double b) { return r >= 2 * g && r >= 2 * b && r > 100; }},
      {"planets (orange)", 143,
       [](double r, double g, double b) { return r > 150 && g >= 0.35 * r && g <= 0.7 * r && b < 0.5 * g; }},
      {"suns (yellow)", 127,
       [](double r, double g, double b) { return r > 180 && g > 180 && b < 0.5 * (r < g ? r : g); }},
      {"vortex (sky blue)", 175, [](double r, double g, double b) { return b > 200 && b > g && g > 2 * r; }},
      {"other ship (cyan)", 111,
       [](double r, double g, double b) { return g > 2 * r && b > 2 * r && b >= g; }},
      {"centre (green)", 79, [](double r, double g, double b) { return g >= 1.2 * r && g >= 1.2 * b; }},
  };
  for (const char* file : {"normal.pal", "bright.pal"}) {
    std::vector<uint8_t> pal = Read(kGraphics + file);
    ASSERT_EQ(pal.size(), 1024u) << file;
    for (const Mark& m : kMarks) {
      platform::Rgb c = PalEntry(pal, m.index);
      EXPECT_TRUE(m.ok(c.r, c.g, c.b)) << file << ": " << m.what << " colour " << m.index << " is ("
                                       << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
    }
  }
  for (const char* file : {"main.spr", "misc1.spr", "misc2.spr", "ships.spr", "projs.spr", "planets.spr",
                           "pickups.spr", "charset1.fnt"}) {
    render::SpriteSheet sheet = Open(file);
    for (int n = 1; n <= render::SheetFrameCount(sheet); ++n) {
      Frame f = View(render::SheetFrame(sheet, n));
      for (int i = 0; f.px && i < f.w * f.h; ++i)
        for (const Mark& m : kMarks) ASSERT_NE(f.px[i], m.index) << file << " frame " << n << ": " << m.what;
    }
  }
}

TEST(ArtFiles, LogoCarriesTheNormalPaletteAndStaysInItsRectangles) {
  std::vector<uint8_t> bmp = Read(kGraphics + "LOGO.BMP");
  ASSERT_GT(bmp.size(), 54u + 1024u);
  EXPECT_EQ(Word(bmp, 18), 640);
  EXPECT_EQ(Word(bmp, 22), 480);
  EXPECT_EQ(Word(bmp, 28), 8) << "bits per pixel";
  std::vector<uint8_t> pal = Read(kGraphics + "normal.pal");
  ASSERT_EQ(pal.size(), 1024u);
  const uint8_t* page = LoadOntoCleanPage("LOGO.BMP");
  for (int i = 0; i < 256; ++i) {
    platform::Rgb shown = platform::GetPaletteEntry(i), want = PalEntry(pal, i);
    EXPECT_TRUE(shown.r == want.r && shown.g == want.g && shown.b == want.b) << "entry " << i;
  }
  std::vector<Rect> parts = {{207, 36, 435, 75}, {50, 95, 590, 269}, {180, 366, 460, 386}};
  std::vector<int> inside;
  int outside = 0;
  CountPixels(page, parts, inside, outside);
  EXPECT_EQ(outside, 0) << "colour 0 around the title, band and lower line";
  for (size_t r = 0; r < parts.size(); ++r) EXPECT_GT(inside[r], 200) << "part " << r;
}

TEST(ArtFiles, FullScreenPicturesFillTheirCutRectangles) {
  struct Expect {
    const char* file;
    std::vector<Rect> rects;  // each must hold pixels; nothing may lie outside them
  };
  const Expect kPictures[] = {
      {"UPGRADESCR.BGR",
       {{1, 1, 74, 80},
        {76, 1, 149, 80},
        {151, 1, 224, 80},
        {226, 1, 299, 80},
        {1, 82, 74, 161},
        {76, 82, 149, 161}}},
      {"SCSTORY1.BGR", {{0, 4, 157, 102}, {159, 4, 316, 102}, {0, 104, 157, 202}, {159, 104, 316, 202}}},
      {"SCSTORY2.BGR", {{0, 4, 157, 102}, {159, 4, 316, 102}, {0, 104, 157, 202}}},
      {"ENDGAME.BGR", {{0, 0, 188, 112}}},
      {"GAMESCRN.BGR", {{0, 0, 319, 239}, {249, 179, 305, 235}}},
      {"QUELLMAR.BGR", {{0, 0, 319, 239}}},
  };
  for (const Expect& e : kPictures) {
    SCOPED_TRACE(e.file);
    std::vector<uint8_t> b = Read(kGraphics + e.file);
    ASSERT_EQ(b.size(), 5u + 640u * 240u) << "0xFE header, 640 x 240 bytes, no palette after them";
    EXPECT_EQ(b[0], 0xFE);
    const uint8_t* page = LoadOntoCleanPage(e.file);
    std::vector<int> inside;
    int outside = 0;
    CountPixels(page, e.rects, inside, outside);
    EXPECT_EQ(outside, 0);
    for (size_t r = 0; r < e.rects.size(); ++r) EXPECT_GT(inside[r], 100) << "rectangle " << r;
  }
}

TEST(ArtFiles, TitleLeavesTheMenuLinesOnStars) {
  const uint8_t* page = LoadOntoCleanPage("QUELLMAR.BGR");
  // The menu lines stand at x 103, y 140..199; the longest is about 120 pixels wide.
  int covered = 0, upper = 0;
  for (int y = 138; y <= 208; ++y)
    for (int x = 100; x <= 230; ++x) covered += page[y * platform::kScreenWidth + x] != 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 320; ++x) upper += page[y * platform::kScreenWidth + x] != 0;
  EXPECT_EQ(covered, 0);
  EXPECT_GT(upper, 3000) << "the name and its decoration fill the upper part";
}

TEST(ArtFiles, TwoRunsWriteTheSameBytes) {
  const std::string artgen = kGameDir + "/../artgen";
  ASSERT_TRUE(std::filesystem::exists(artgen)) << artgen;
  const test_support::TempFolder folder("quellmar-artgen");
  const std::filesystem::path& tmp = folder.Path();
  const std::string a = (tmp / "a").string(), b = (tmp / "b").string();
  ASSERT_EQ(std::system((artgen + " " + a + " 2>/dev/null").c_str()), 0);
  ASSERT_EQ(std::system((artgen + " " + b + " 2>/dev/null").c_str()), 0);
  for (const char* file : kAllFiles) {
    std::vector<uint8_t> first = Read(a + "/" + file), second = Read(b + "/" + file);
    EXPECT_FALSE(first.empty()) << file;
    EXPECT_TRUE(first == second) << file << " differs between two runs";
    EXPECT_TRUE(first == Read(kGraphics + file)) << file << " differs from the build's copy";
  }
}

}  // namespace
