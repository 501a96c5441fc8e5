#pragma once
// Drawing primitives of the graphics facility on the work page. Colours are reduced to their low
// eight bits; rectangles include both corners; whatever falls outside the page is clipped.
#include <cstdint>

#include "platform/image.h"

namespace platform {

void PutPixel(int x, int y, int colour);
void DrawLine(int x1, int y1, int x2, int y2, int colour);
void FillBox(int x1, int y1, int x2, int y2, int colour);
// Fills a circle of the given radius; aspect scales its height (1 = round).
void FillCircle(int cx, int cy, int radius, int colour, float aspect);

// Copies the work page's rectangle (x1, y1)-(x2, y2), corners included, into dst. Pixels outside
// the page read as 0. Nothing is copied when the rectangle does not fit in dst's bytes.
void GrabImage(int x1, int y1, int x2, int y2, ImageBuffer& dst);
// Puts an Image at (x, y) with every pixel written, clipped to the page.
void PutImageOpaque(int x, int y, const uint8_t* image);
// Puts an Image at (x, y) with colour 0 transparent, clipped to the page.
void PutImageTransparent(int x, int y, const uint8_t* image);
// Draws an Image into another Image buffer at (0, 0) as a filled box of one colour (ClearScreen
// onto an Image); every pixel of dst becomes colour.
void FillImage(ImageBuffer& dst, int colour);

}  // namespace platform
