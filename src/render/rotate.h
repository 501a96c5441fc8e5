#pragma once
// The scan-line rasteriser: an Image mapped onto a rotated and/or scaled quadrilateral. (x, y) is
// where the Image's centre lands; a positive angle (degrees) turns it clockwise on the screen.
// A null target means the work page (640 x 480, row pitch 640); otherwise the target Image buffer
// is drawn into, clipped to its own width and height. A null image, an Image narrower or lower
// than 2 pixels, or a target smaller than 4 x 4 draws nothing.
#include <cstdint>

#include "platform/image.h"
#include "render/simd.h"

namespace render {

// A rectangle of the target, x0 <= x < x1 and y0 <= y < y1.
struct DrawWindow {
  int x0, y0, x1, y1;
};
inline constexpr DrawWindow kWholeTarget{0, 0, 1 << 30, 1 << 30};

// Rotated and scaled (scales below 0.001 count as 0.001), colour 0 transparent; draws the ships.
void DrawRotatedScaled(int x, int y, const uint8_t* image, float scale_x, float scale_y, double angle,
                       platform::ImageBuffer* target = nullptr);
// Rotated at scale 1, colour 0 transparent; the sprites that turn with the camera.
void DrawRotated(int x, int y, const uint8_t* image, double angle, platform::ImageBuffer* target = nullptr);
// Rotated at scale 1, every pixel written (colour 0 too); the rotated view and minimap pictures.
void DrawRotatedOpaque(int x, int y, const uint8_t* image, double angle,
                       platform::ImageBuffer* target = nullptr);
// DrawRotatedOpaque onto the work page, writing only the pixels inside window, each with the colour
// the whole drawing gives it: for callers that use only part of the turned picture.
void DrawRotatedOpaqueInside(int x, int y, const uint8_t* image, double angle, const DrawWindow& window);
// Scaled without rotation, every pixel written; the STRETCH presentation of the in-game views.
void DrawScaledOpaque(int x, int y, const uint8_t* image, float scale_x, float scale_y,
                      platform::ImageBuffer* target = nullptr);

// Times the paths of the long spans (a turned picture drawn into a spare Image) and keeps the
// fastest (see render::ChooseByMeasuring); returns the seconds spent.
double ChooseRotatedSpanPath();

}  // namespace render
