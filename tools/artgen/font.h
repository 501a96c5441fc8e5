// The game font (character codes 32..126) and lettering drawn with it.
#pragma once

#include <string>
#include <vector>

#include "canvas.h"
#include "shapes.h"

namespace artgen {

inline constexpr int kGlyphHeight = 9;  // 7 rows above the baseline, 2 below

// The glyph of character code c (32..126) as the game stores it: the ink in the silver ramp at
// bright shades and one empty column on the right, which is the spacing.
Canvas Glyph(int c);
// All glyphs, codes 32..126 in order.
std::vector<Canvas> FontGlyphs();
// Width of a line of text in pixels (sum of the advances).
int TextWidth(const std::string& text);
// Draws text with its top-left at (x, y), colour 0 skipped; `shade_shift` moves every ink pixel
// down the ramp (0 = as stored), `ramp` recolours it (-1 keeps silver).
void DrawText(Canvas& dst, const std::string& text, int x, int y, int ramp = -1, int shade_shift = 0);
// Centred on the column cx.
void DrawTextCentred(Canvas& dst, const std::string& text, int cx, int y, int ramp = -1, int shade_shift = 0);

// Large lettering made from the font's strokes: every ink cell of a glyph is a node and
// neighbouring nodes are joined by round strokes. The text's top-left is (x, y); a cell is cw x ch
// pixels and a stroke has radius r.
Shape Lettering(const std::string& text, double x, double y, double cw, double ch, double r,
                double gap = 1.0);
// The width such a lettering takes.
double LetteringWidth(const std::string& text, double cw, double gap = 1.0);

}  // namespace artgen
