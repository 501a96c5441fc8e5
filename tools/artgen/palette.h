// The game's two palettes: 16 ramps of 16 shades (index = ramp * 16 + shade).
#pragma once

#include <array>
#include <cstdint>

namespace artgen {

// Ramp numbers. The game itself relies on the first ones named here (grey, silver, red, green,
// cyan, yellow, orange, sky blue); the others are the art's own.
enum Ramp : int {
  kGrey = 0,
  kSilver = 1,
  kRed = 2,
  kBlue = 3,
  kGreen = 4,
  kPurple = 5,
  kCyan = 6,
  kYellow = 7,
  kOrange = 8,
  kBrown = 9,
  kSky = 10,
  kSteel = 11,
  kFlame = 12,
  kMagenta = 13,
  kOlive = 14,
  kTeal = 15,
};

struct Rgb6 {
  uint8_t r, g, b;  // 0..63 each
};
using Palette = std::array<Rgb6, 256>;

// True for shade 15 of the ramps whose top is a minimap mark, not a shade of the ramp: the art
// stops one shade below it.
bool IsMarkShade(int ramp, int shade);
// Normal palette: colour 0 pure black, every ramp from a dark tint to its brightest shade.
// Returns the same table on every call.
const Palette& NormalPalette();
// Bright palette: the same hues with the darker shades lifted.
const Palette& BrightPalette();
// A 6-bit component shown on the 0..255 scale, as the game expands it (c * 255 / 63).
inline uint8_t Expand6(uint8_t c) { return static_cast<uint8_t>(c * 255 / 63); }

}  // namespace artgen
