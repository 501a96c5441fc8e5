// The generated art read at a glance: capital letters and digits that cannot be mistaken for each
// other, and minimap marks that stay apart for players with a colour-vision deficiency.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/resources.h"
#include "files/files.h"
#include "render/sheet.h"

namespace {

// Every art file in these tests is read from the Graphics folder of the directory that
// QUELLMAR_GAME_DIR names at build time.
const std::string kGraphics = std::string(QUELLMAR_GAME_DIR) + "/Graphics/";

// The ink of a glyph as a set of (x, y) cells, read from the generated font file.
std::vector<std::pair<int, int>> Ink(const render::SpriteSheet& font, int code) {
  std::vector<std::pair<int, int>> cells;
  const uint8_t* g = render::SheetGlyph(font, code);
  if (!g) return cells;
  // The first little-endian 16-bit word divided by 8 gives the column count, and the second word
  // gives the row count; one byte per pixel follows from offset 4, row by row. For example, a
  // first word of 64 gives 8 columns.
  const int w = (g[0] | (g[1] << 8)) / 8, h = g[2] | (g[3] << 8);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (g[4 + y * w + x]) cells.push_back({x, y});
  return cells;
}

TEST(ArtReadability, EveryTwoCapitalsAndDigitsDifferInThreePixelsAtLeast) {
  render::SpriteSheet font;
  app::OpenSheet(font, kGraphics + "charset1.fnt");
  std::string codes;
  for (char c = 'A'; c <= 'Z'; ++c) codes += c;
  for (char c = '0'; c <= '9'; ++c) codes += c;
  for (size_t i = 0; i < codes.size(); ++i)
    for (size_t j = i + 1; j < codes.size(); ++j) {
      const auto a = Ink(font, codes[i]), b = Ink(font, codes[j]);
      // A glyph with no ink stops the whole test here, because an empty set would make every
      // difference count meaningless.
      ASSERT_FALSE(a.empty() || b.empty());
      std::vector<std::pair<int, int>> differ;
      // The symmetric difference holds the cells that are inked in exactly one of the two glyphs.
      std::set_symmetric_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(differ));
      EXPECT_GE(differ.size(), 3u) << codes[i] << " and " << codes[j];
    }
  // The sheet is released only when it carries a release function.
  if (font.release) font.release(font);
}

// Colours as a player sees them: 8-bit sRGB, linear light, CIE L*a*b* (D65) and CIEDE2000.
struct Lab {
  double l, a, b;
};

// This decodes an sRGB channel in 0..1 to linear light: a straight segment near black, then a
// power curve. For example, 0.5 becomes about 0.214.
double Linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

Lab LabOfLinear(const double rgb[3]) {
  const double x = 0.4124564 * rgb[0] + 0.3575761 * rgb[1] + 0.1804375 * rgb[2];
  const double y = 0.2126729 * rgb[0] + 0.7151522 * rgb[1] + 0.0721750 * rgb[2];
  const double z = 0.0193339 * rgb[0] + 0.1191920 * rgb[1] + 0.9503041 * rgb[2];
  // f is the cube root above the small threshold and a straight line below it, so that near-black
  // values keep a finite slope.
  auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
  // Y is not divided because the white point's Y is 1.
  const double fx = f(x / 0.95047), fy = f(y), fz = f(z / 1.08883);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double Deg(double r) { return r * 180 / M_PI; }
double Rad(double d) { return d * M_PI / 180; }

double Ciede2000(const Lab& p, const Lab& q) {
  const double c1 = std::hypot(p.a, p.b), c2 = std::hypot(q.a, q.b), cm = (c1 + c2) / 2;
  // g enlarges a* for low-chroma pairs and falls toward 0 as mean chroma grows far past 25.
  const double g = 0.5 * (1 - std::sqrt(std::pow(cm, 7) / (std::pow(cm, 7) + std::pow(25.0, 7))));
  const double a1 = (1 + g) * p.a, a2 = (1 + g) * q.a;
  const double c1p = std::hypot(a1, p.b), c2p = std::hypot(a2, q.b);
  auto hue = [](double b, double a) {
    const double h = Deg(std::atan2(b, a));
    return h < 0 ? h + 360 : h;
  };
  // A colour with zero chroma has no defined hue, so its hue is taken as 0.
  const double h1 = c1p == 0 ? 0 : hue(p.b, a1), h2 = c2p == 0 ? 0 : hue(q.b, a2);
  double dh = 0;
  if (c1p * c2p != 0)
    dh = std::abs(h2 - h1) <= 180 ? h2 - h1 : (h2 - h1 > 180 ? h2 - h1 - 360 : h2 - h1 + 360);
  const double d_l = q.l - p.l, d_c = c2p - c1p, d_h = 2 * std::sqrt(c1p * c2p) * std::sin(Rad(dh / 2));
  const double lm = (p.l + q.l) / 2, cpm = (c1p + c2p) / 2;
  // If either chroma is zero, the mean hue stays the plain sum.
  double hm = h1 + h2;
  if (c1p * c2p != 0)
    hm = std::abs(h1 - h2) <= 180 ? (h1 + h2) / 2
                                  : (h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2);
  const double t = 1 - 0.17 * std::cos(Rad(hm - 30)) + 0.24 * std::cos(Rad(2 * hm)) +
                   0.32 * std::cos(Rad(3 * hm + 6)) - 0.20 * std::cos(Rad(4 * hm - 63));
  const double d_theta = 30 * std::exp(-std::pow((hm - 275) / 25, 2));
  const double rc = 2 * std::sqrt(std::pow(cpm, 7) / (std::pow(cpm, 7) + std::pow(25.0, 7)));
  const double sl = 1 + 0.015 * (lm - 50) * (lm - 50) / std::sqrt(20 + (lm - 50) * (lm - 50));
  const double sc = 1 + 0.045 * cpm, sh = 1 + 0.015 * cpm * t;
  const double rt = -std::sin(Rad(2 * d_theta)) * rc;
  const double l = d_l / sl, c = d_c / sc, h = d_h / sh;
  // The rt term couples chroma and hue differences, which matters mostly near hue 275.
  return std::sqrt(l * l + c * c + h * h + rt * c * h);
}

// Machado, Oliveira and Fernandes (2009), severity 1: linear RGB to the colour a dichromat sees.
struct Vision {
  const char* name;
  double m[3][3];
};
// The identity entry makes the marks' distance also checked for normal vision.
constexpr Vision kVisions[] = {
    {"normal vision", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    {"protanopia",
     {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}},
    {"deuteranopia",
     {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}},
    {"tritanopia",
     {{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}},
};

Lab Seen(const Vision& v, const std::vector<uint8_t>& pal, int index) {
  double rgb[3], seen[3];
  // Palette entries are 4 bytes each, and only the low 6 bits of each colour byte are used. The
  // value is scaled to 0..255 with integer division, so 63 gives 1.0 and 32 gives 129/255.
  for (int k = 0; k < 3; ++k) rgb[k] = Linear((pal[index * 4 + k] & 63) * 255 / 63 / 255.0);
  for (int k = 0; k < 3; ++k)
    seen[k] = std::clamp(v.m[k][0] * rgb[0] + v.m[k][1] * rgb[1] + v.m[k][2] * rgb[2], 0.0, 1.0);
  return LabOfLinear(seen);
}

TEST(ArtReadability, ColourDifferenceMatchesPublishedPairs) {
  // Pairs from Sharma, Wu and Dalal's CIEDE2000 test data.
  EXPECT_NEAR(Ciede2000({50, 2.6772, -79.7751}, {50, 0, -82.7485}), 2.0425, 1e-4);
  EXPECT_NEAR(Ciede2000({50, 2.5, 0}, {73, 25, -18}), 27.1492, 1e-4);
  EXPECT_NEAR(Ciede2000({22.7233, 20.0904, -46.694}, {23.0331, 14.973, -42.5619}), 2.0373, 1e-4);
}

TEST(ArtReadability, MinimapMarksStayApartUnderEachColourVisionDeficiency) {
  struct Mark {
    const char* what;
    int index;  // the colour the minimap marks it with
  };
  const Mark kMarks[] = {{"you", 79},   {"the other player", 111}, {"enemies", 47}, {"planets", 143},
                         {"suns", 127}, {"the vortex", 175}};
  for (const char* file : {"normal.pal", "bright.pal"}) {
    const std::vector<uint8_t> pal = files::ReadFileBytes(kGraphics + file);
    // 1024 bytes means 256 entries of 4 bytes each, which keeps index * 4 + 2 in range for every
    // mark.
    ASSERT_EQ(pal.size(), 1024u) << file;
    for (const Vision& v : kVisions)
      for (size_t i = 0; i < std::size(kMarks); ++i)
        for (size_t j = i + 1; j < std::size(kMarks); ++j)
          EXPECT_GE(Ciede2000(Seen(v, pal, kMarks[i].index), Seen(v, pal, kMarks[j].index)), 20.0)
              << file << ", " << v.name << ": " << kMarks[i].what << " and " << kMarks[j].what;
  }
}

}  // namespace
