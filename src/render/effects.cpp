#include "render/effects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/draw.h"
#include "platform/random.h"

namespace render {

namespace {

constexpr float kProjection = 256.0f;
constexpr float kCentreX = 160.0f;
constexpr float kCentreY = 100.0f;
constexpr float kDepthWrap = 255.0f;
constexpr float kDriftBottom = -60.0f;
constexpr float kDriftTop = 60.0f;
constexpr float kFarColour = 164.0f;
constexpr float kDepthPerShade = 24.0f;
// No screen needs a larger disc (radius, or radius x aspect); it keeps a bad call from running
// for minutes.
constexpr int kLargestGlowRadius = 4096;

// Rounds halves to even; false for values no page coordinate or colour can be (or not a number).
bool RoundToInt(float f, int& out) {
  if (!(std::fabs(f) < 1e8f)) return false;
  out = static_cast<int>(std::nearbyint(f));
  return true;
}

// The graphics facility's filled circle, drawn into an Image instead of the work page: the same
// rows and half-widths, clipped to the Image.
void FillCircleInto(platform::ImageBuffer& target, int cx, int cy, int radius, int colour, float aspect) {
  const int w = target.Width(), h = target.Height();
  if (target.bytes.size() < 4 + static_cast<size_t>(w) * h) return;
  uint8_t* pixels = target.Data() + 4;
  const float ry = radius * aspect;
  const int rows = static_cast<int>(std::ceil(std::fabs(ry)));
  for (int dy = -rows; dy <= rows; ++dy) {
    const float v = ry != 0 ? dy / ry : 0.0f;
    if (v * v > 1.0f) continue;
    const int y = cy + dy;
    if (y < 0 || y >= h) continue;
    const int half = static_cast<int>(std::lrint(radius * std::sqrt(1.0f - v * v)));
    const int x1 = std::max(cx - half, 0), x2 = std::min(cx + half, w - 1);
    if (x1 <= x2) std::memset(pixels + static_cast<size_t>(y) * w + x1, colour, x2 - x1 + 1);
  }
}

int RandomInt(int n) { return static_cast<int>(std::floor(platform::Random() * n)); }

}  // namespace

void BuildMenuStars(std::span<MenuStar> stars) {
  for (MenuStar& star : stars) {
    star.x = static_cast<float>(RandomInt(120) - 60);
    star.y = static_cast<float>(RandomInt(120) - 60);
    star.z = static_cast<float>(RandomInt(255));
    star.speed = static_cast<float>(platform::Random() * 2 + 0.3);
  }
}

void MenuStarfieldStep(std::span<MenuStar> stars, int mode) {
  for (MenuStar& star : stars) {
    star.z = star.z + star.speed;
    if (mode == 2) {
      star.y = star.y - star.speed / 2;
      if (star.y < kDriftBottom) star.y = kDriftTop;
    }
    // The star keeps x and y: it flies out along the same ray again and again.
    if (star.z > kDepthWrap) star.z = 0;
    int d = 0, px = 0, py = 0, colour = 0;
    if (!RoundToInt(kProjection - star.z, d) || d < 1) continue;
    const float depth = static_cast<float>(d);
    if (!RoundToInt(kProjection * star.x / depth + kCentreX, px)) continue;
    if (!RoundToInt(kCentreY - kProjection * star.y / depth, py)) continue;
    if (!RoundToInt(star.z / kDepthPerShade + kFarColour, colour)) continue;
    platform::PutPixel(px, py, colour);
  }
}

void DrawGlowDisc(float x, float y, int radius, int ramp, float start_shade, float shade_step, float aspect,
                  platform::ImageBuffer* target) {
  if (radius > kLargestGlowRadius || !(std::fabs(radius * aspect) <= kLargestGlowRadius)) return;
  int cx = 0, cy = 0;
  if (!RoundToInt(x, cx) || !RoundToInt(y, cy)) return;
  if (target && target->Empty()) return;
  const float lo = static_cast<float>(ramp) * 16;
  const float hi = lo + 15;
  const auto keep_in_ramp = [lo, hi](float c) { return c < lo ? lo : (c > hi ? hi : c); };
  float c = keep_in_ramp(lo + start_shade);
  for (int r = radius; r >= 0; --r) {
    int index = 0;
    if (!RoundToInt(c, index)) return;
    // The 8-bit screen keeps the low eight bits: ramp 193 lands on entries 16..31.
    const int colour = index & 0xFF;
    if (target)
      FillCircleInto(*target, cx, cy, r, colour, aspect);
    else
      platform::FillCircle(cx, cy, r, colour, aspect);
    c = keep_in_ramp(c + shade_step);
  }
}

}  // namespace render
