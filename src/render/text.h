#pragma once
// Bitmap-font text: one line of glyphs drawn through the level blits, the pen kept as a float and
// rounded (halves to even) for each glyph. Glyph c is the font sheet's frame-offset entry c - 32;
// characters below 32 or past the font's last glyph are skipped without moving the pen.
// centre > 0 or centre == -1 ignores x and centres the line on the screen width.
#include <string_view>

#include "render/sheet.h"

namespace render {

// Menu and front-end text: each glyph by DrawSpriteLevel at glow (0..42, 31 as stored, 42
// brightest); the pen advances by the glyph width.
void DrawText(std::string_view text, float x, float y, int centre, int glow,
              const SpriteSheet& font = sheets.charset1, int width = 640, int height = 480);
// In-game and story text: each glyph by DrawSpriteDim at dim (0 as stored, higher darker); the pen
// advances by the glyph width plus spacing.
void DrawTextDim(std::string_view text, float x, float y, float spacing, int centre, int dim,
                 const SpriteSheet& font = sheets.charset1, int width = 640, int height = 480);
// The advance of a glyph: the low byte of its header word 0 as a signed byte, divided by 8
// (truncated towards zero). Equals the width for glyphs up to 15 pixels wide.
int GlyphAdvance(const uint8_t* glyph);

}  // namespace render
