#pragma once
// Rectangular sprite blits onto the work page, clipped to [0, width) x [0, height) with width as
// the row pitch (the game passes 640 and 480). Colour 0 of the source is transparent. A null
// image draws nothing.
#include <cstdint>

namespace render {

// d := s.
void DrawSprite(int x, int y, const uint8_t* image, int width, int height);
// d := colour (clamped to 0..255) under every opaque source pixel.
void DrawSpriteSolid(int x, int y, int colour, const uint8_t* image, int width, int height);
// d := ramp(s) + ((shade(s) + shade(d)) >> k) for k = 1, 2, 3, 4, 6.
void DrawSpriteMix1(int x, int y, const uint8_t* image, int width, int height);
void DrawSpriteMix2(int x, int y, const uint8_t* image, int width, int height);
void DrawSpriteMix3(int x, int y, const uint8_t* image, int width, int height);
void DrawSpriteMix4(int x, int y, const uint8_t* image, int width, int height);
void DrawSpriteMix6(int x, int y, const uint8_t* image, int width, int height);
// d := ramp(s) + ((shade(s) + (shade(d) & 12)) >> 1): dimming level 3, where only the
// background's two upper shade bits take part.
void DrawSpriteDimMask(int x, int y, const uint8_t* image, int width, int height);
// d := ramp(s) + shade(d): the source's ramp at the shade already there (glow level 42's last pass).
void DrawSpriteKeepShade(int x, int y, const uint8_t* image, int width, int height);
// Draws at a dimming level: 0 as stored, higher sinks the shades and mixes in the background.
void DrawSpriteDim(int x, int y, int level, const uint8_t* image, int width, int height);
// Draws at a glow level: 31 as stored, 0 darkest, 42 brightest (clamped to 0..42).
void DrawSpriteLevel(int x, int y, int level, const uint8_t* image, int width, int height);

// The recipes those two follow: each level is a few of the blits above, run in order.
using SimpleBlit = void (*)(int x, int y, const uint8_t* image, int width, int height);
struct DimRecipe {
  SimpleBlit passes[2];  // null: no pass
};
// A glow pass: a simple blit, a solid pass in colour level + value, or a solid pass in colour value.
struct GlowPass {
  enum Kind { kNone, kBlit, kSolidOffset, kSolidColour } kind = kNone;
  SimpleBlit blit = nullptr;
  int value = 0;
};
struct GlowRecipe {
  int first_level;  // the recipe serves this level up to the next recipe's first
  GlowPass passes[4];
};
// The passes of dimming level `level`: levels 0..9 have their own, any other level one Mix6 pass.
const DimRecipe& DimRecipeOf(int level);
// The passes of glow level `level` (clamped to 0..42).
const GlowRecipe& GlowRecipeOf(int level);
// Pixel-exact hit test of A over B (top-left corners in one coordinate system): B's colour at the
// first position, row by row, where both are opaque; 0 when none. Draws nothing.
int SpriteOverlap(int ax, int ay, const uint8_t* image_a, int bx, int by, const uint8_t* image_b);

}  // namespace render
