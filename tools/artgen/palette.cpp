#include "palette.h"

#include "detmath.h"

namespace artgen {
namespace {

struct Stop {
  int shade;
  int r, g, b;  // 0..255
};
struct RampDef {
  Stop stops[5];
  int count;
};

// Key colours of each ramp; shades between two stops are interpolated. Red, green, cyan, yellow,
// orange and sky blue end in a bright saturated colour, not a pale tint: the minimap marks things
// with their shade 15, and white dots could not be told apart. White-hot art uses grey or silver.
constexpr RampDef kRamps[16] = {
    {{{0, 0, 0, 0}, {15, 255, 255, 255}}, 2},  // grey
    {{{0, 8, 8, 14}, {1, 22, 22, 32}, {6, 92, 96, 116}, {11, 182, 186, 204}, {15, 255, 255, 255}},
     5},                                                                               // silver
    {{{0, 18, 0, 2}, {6, 140, 18, 14}, {11, 214, 40, 28}, {15, 255, 50, 40}}, 4},      // red
    {{{0, 2, 4, 20}, {6, 26, 46, 140}, {11, 80, 130, 236}, {15, 205, 228, 255}}, 4},   // blue
    {{{0, 2, 14, 2}, {6, 26, 116, 34}, {11, 100, 214, 76}, {15, 132, 255, 104}}, 4},   // green
    {{{0, 12, 2, 22}, {6, 86, 34, 136}, {11, 166, 98, 226}, {15, 238, 214, 255}}, 4},  // purple
    {{{0, 0, 14, 18}, {6, 0, 106, 124}, {11, 44, 212, 226}, {15, 126, 255, 255}}, 4},  // cyan
    {{{0, 24, 12, 0}, {5, 136, 84, 0}, {10, 242, 204, 36}, {15, 255, 250, 110}}, 4},   // yellow
    {{{0, 24, 8, 0}, {6, 156, 64, 12}, {11, 232, 118, 28}, {15, 255, 150, 40}}, 4},    // orange
    {{{0, 16, 8, 4}, {6, 96, 60, 34}, {11, 176, 126, 80}, {15, 238, 214, 176}}, 4},    // brown
    {{{0, 2, 8, 22}, {4, 34, 64, 116}, {9, 48, 120, 204}, {15, 56, 150, 255}}, 4},     // sky blue
    {{{0, 8, 10, 16}, {6, 64, 76, 98}, {11, 140, 156, 180}, {15, 232, 240, 252}}, 4},  // steel
    {{{0, 20, 0, 0}, {4, 124, 14, 0}, {8, 232, 84, 0}, {12, 255, 192, 44}, {15, 255, 255, 224}}, 5},  // flame
    {{{0, 18, 0, 14}, {6, 134, 24, 104}, {11, 232, 86, 194}, {15, 255, 214, 246}}, 4},  // magenta
    {{{0, 10, 10, 0}, {6, 84, 90, 28}, {11, 164, 174, 74}, {15, 236, 242, 184}}, 4},    // olive
    {{{0, 0, 14, 10}, {6, 12, 100, 84}, {11, 64, 194, 164}, {15, 204, 255, 238}}, 4},   // teal
};

// Shade 15 of six ramps is not part of the ramp: it is the colour the minimap marks a class of
// things with (enemies red, you green, the other ship cyan, suns yellow, planets orange, the
// vortex blue), and the art never uses it (see IsMarkShade). The six sit on three steps of
// lightness, two a step, so that they stay apart for the colour-blind as well: under protanopia,
// deuteranopia and tritanopia (simulated) no two are closer than a CIEDE2000 of 20, in both
// palettes.
struct Mark {
  int ramp;
  int r, g, b;
};
constexpr Mark kMarks[] = {
    {kRed, 151, 0, 9},       {kGreen, 138, 232, 185}, {kCyan, 0, 66, 88},
    {kYellow, 234, 236, 37}, {kOrange, 212, 115, 0},  {kSky, 43, 134, 255},
};

uint8_t To6(double v) { return static_cast<uint8_t>(Clamp(RoundInt(v * 63.0 / 255.0), 0, 63)); }

Palette MakeNormal() {
  Palette pal{};
  for (int ramp = 0; ramp < 16; ++ramp) {
    const RampDef& def = kRamps[ramp];
    for (int shade = 0; shade < 16; ++shade) {
      int i = 0;
      while (i + 1 < def.count - 1 && def.stops[i + 1].shade <= shade) ++i;
      const Stop& a = def.stops[i];
      const Stop& b = def.stops[i + 1];
      double t = Clamp(static_cast<double>(shade - a.shade) / (b.shade - a.shade), 0.0, 1.0);
      pal[ramp * 16 + shade] = {To6(Lerp(a.r, b.r, t)), To6(Lerp(a.g, b.g, t)), To6(Lerp(a.b, b.b, t))};
    }
  }
  for (const Mark& m : kMarks) pal[m.ramp * 16 + 15] = {To6(m.r), To6(m.g), To6(m.b)};
  pal[0] = {0, 0, 0};
  return pal;
}

// Scales each colour as a whole (so hue and saturation stay) towards a brighter curve.
Palette MakeBright() {
  Palette pal = MakeNormal();
  for (int i = 1; i < 256; ++i) {
    Rgb6& c = pal[i];
    double peak = c.r > c.g ? (c.r > c.b ? c.r : c.b) : (c.g > c.b ? c.g : c.b);
    if (peak <= 0) continue;
    double lifted = 63.0 * Pow(peak / 63.0, 0.68) + 3.0;
    double f = lifted / peak;
    auto lift = [f](uint8_t v) { return static_cast<uint8_t>(Clamp(RoundInt(v * f), 0, 63)); };
    c = {lift(c.r), lift(c.g), lift(c.b)};
  }
  return pal;
}

}  // namespace

bool IsMarkShade(int ramp, int shade) {
  if (shade != 15) return false;
  for (const Mark& m : kMarks)
    if (m.ramp == ramp) return true;
  return false;
}

const Palette& NormalPalette() {
  static const Palette pal = MakeNormal();
  return pal;
}

const Palette& BrightPalette() {
  static const Palette pal = MakeBright();
  return pal;
}

}  // namespace artgen
