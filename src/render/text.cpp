#include "render/text.h"

#include <cmath>
#include <cstdint>

#include "platform/screen.h"
#include "render/blit.h"

namespace render {

namespace {

// A pen coordinate handed to a glyph blit: rounded, halves to even. False for positions far off
// any target (or not a number), whose glyph would be clipped away anyway.
bool PenToPixel(float pen, int& pixel) {
  if (!(std::fabs(pen) < 1e8f)) return false;
  pixel = static_cast<int>(std::nearbyint(pen));
  return true;
}

bool CentreRequested(int centre) { return centre > 0 || centre == -1; }

using LevelBlit = void (*)(int, int, int, const uint8_t*, int, int);

// Walks the string: each printable glyph is drawn at the rounded pen, then the pen advances by
// the glyph width plus spacing.
void DrawLine(std::string_view text, float x, float y, float spacing, bool add_spacing, int level,
              LevelBlit blit, const SpriteSheet& font, int width, int height) {
  const platform::ScreenLock lock;
  int py = 0;
  const bool row_ok = PenToPixel(y, py);
  for (const char ch : text) {
    const uint8_t* glyph = SheetGlyph(font, static_cast<unsigned char>(ch));
    if (!glyph) continue;
    int px = 0;
    if (row_ok && PenToPixel(x, px)) blit(px, py, level, glyph, width, height);
    if (add_spacing)
      x = static_cast<float>(GlyphAdvance(glyph)) + x + spacing;
    else
      x = x + static_cast<float>(GlyphAdvance(glyph));
  }
}

}  // namespace

int GlyphAdvance(const uint8_t* glyph) { return static_cast<int8_t>(glyph[0]) / 8; }

void DrawText(std::string_view text, float x, float y, int centre, int glow, const SpriteSheet& font,
              int width, int height) {
  if (CentreRequested(centre)) {
    int sum = 0;
    for (const char ch : text)
      if (const uint8_t* glyph = SheetGlyph(font, static_cast<unsigned char>(ch))) sum += GlyphAdvance(glyph);
    x = static_cast<float>((platform::GetScreenInfo().width - sum) / 2);
  }
  DrawLine(text, x, y, 0.0f, false, glow, DrawSpriteLevel, font, width, height);
}

void DrawTextDim(std::string_view text, float x, float y, float spacing, int centre, int dim,
                 const SpriteSheet& font, int width, int height) {
  if (CentreRequested(centre)) {
    float sum = 0;
    for (const char ch : text)
      if (const uint8_t* glyph = SheetGlyph(font, static_cast<unsigned char>(ch)))
        sum += static_cast<float>(GlyphAdvance(glyph)) + spacing;
    const float free = static_cast<float>(platform::GetScreenInfo().width) - sum;
    int free_pixels = 0;
    if (PenToPixel(free, free_pixels)) x = static_cast<float>(free_pixels / 2);
  }
  DrawLine(text, x, y, spacing, true, dim, DrawSpriteDim, font, width, height);
}

}  // namespace render
