#pragma once
// Two self-contained effects drawn through the graphics facility's pixel and circle primitives.
#include <span>

#include "platform/image.h"

namespace render {

// One star of the menu's star field, flying towards the viewer.
struct MenuStar {
  float x = 0, y = 0, z = 0, speed = 0;
};
// The menu's star field holds this many stars (indexed from 0).
constexpr int kMenuStarCount = 201;

// Builds the menu star field from the random source, four draws a star (start-up step 3).
void BuildMenuStars(std::span<MenuStar> stars);
// Moves every star one step towards the viewer (mode 2: also drifting down the screen) and plots
// it on the work page in the 320 x 240 drawing space. Every front-end screen calls it once per
// frame with mode 1; the ending uses mode 2.
void MenuStarfieldStep(std::span<MenuStar> stars, int mode);
// Concentric filled circles from radius down to 0 in ramp's colours: the rim at start_shade, the
// shade moving by shade_step per pixel of radius inwards, held within the ramp. A null target
// means the work page; otherwise the circles are drawn into the target Image, clipped to it.
void DrawGlowDisc(float x, float y, int radius, int ramp, float start_shade, float shade_step, float aspect,
                  platform::ImageBuffer* target = nullptr);

}  // namespace render
