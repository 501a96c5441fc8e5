#pragma once
// Two self-contained effects drawn through the graphics facility's pixel and circle primitives.
#include "platform/image.h"

namespace render {

// Moves every star of game::world.menu_stars one step towards the viewer (mode 2: also drifting
// down the screen) and plots it on the work page in the 320 x 240 drawing space. Every front-end
// screen calls it once per frame with mode 1; the ending uses mode 2.
void MenuStarfieldStep(const int& mode);
// Concentric filled circles from radius down to 0 in ramp's colours: the rim at start_shade, the
// shade moving by shade_step per pixel of radius inwards, held within the ramp. A null target
// means the work page; otherwise the circles are drawn into the target Image, clipped to it.
void DrawGlowDisc(float x, float y, int radius, int ramp, float start_shade, float shade_step, float aspect,
                  platform::ImageBuffer* target = nullptr);

}  // namespace render
