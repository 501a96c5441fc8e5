// Helpers shared by the sprite makers and the pictures that reuse their art.
#pragma once

#include "canvas.h"

namespace artgen {

// Player `player`'s ship (1 or 2) drawn into a picture with its box's top-left at (ox, oy),
// scaled by k (1 = the 21 x 17 sprite).
void DrawPlayerShip(ShadeBuf& buf, int player, int bank, double ox, double oy, double k);

// The picture turned by `degrees` clockwise about its centre (nearest pixel), in a square box
// large enough to hold it.
Canvas RotateCanvas(const Canvas& src, double degrees);
// Scale2x enlargement (the rule the game uses to enlarge its screens).
Canvas Scale2x(const Canvas& src);
// Draws src centred on (cx, cy), colour 0 skipped.
void BlitCentred(Canvas& dst, const Canvas& src, int cx, int cy);

}  // namespace artgen
