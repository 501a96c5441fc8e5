#include "render/blit.h"

#include <algorithm>
#include <cstdint>

#include "platform/image.h"
#include "platform/screen.h"

namespace render {

namespace {

// Holds the screen lock for one drawing operation; nested operations nest their locks.
struct ScreenLock {
  ScreenLock() { platform::LockScreen(); }
  ~ScreenLock() { platform::UnlockScreen(); }
  ScreenLock(const ScreenLock&) = delete;
  ScreenLock& operator=(const ScreenLock&) = delete;
};

// The part of an Image that lands inside a W x H target, computed once per blit.
struct Clip {
  int x = 0, y = 0;           // top-left of the drawn rectangle on the target
  int width = 0, height = 0;  // drawn size
  int skip_left = 0;          // source columns skipped at the start of each row
  int skip_top = 0;           // source rows skipped
  int source_width = 0;       // w, the source row pitch
};

// Clips a w x h Image at (x, y) to [0, W) x [0, H). False when nothing is left to draw.
bool ClipToTarget(int x, int y, int w, int h, int target_w, int target_h, Clip& clip) {
  if (x > target_w - 1 || y > target_h - 1) return false;
  int width = w, height = h, skip_left = 0, skip_top = 0;
  if (x < 0) {
    skip_left = -x;
    width = w + x;
    if (width <= 0) return false;
    x = 0;
  }
  if (y < 0) {
    skip_top = -y;
    height = h + y;
    if (height <= 0) return false;
    y = 0;
  }
  if (width <= 0 || height <= 0) return false;
  if (x + width > target_w) width = target_w - x;
  if (y + height > target_h) height = target_h - y;
  clip = {x, y, width, height, skip_left, skip_top, w};
  return true;
}

// The work page when the target size is one the page can hold; nullptr otherwise.
uint8_t* TargetPixels(int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  if (static_cast<int64_t>(width) * height > platform::kPageBytes) return nullptr;
  return platform::WorkPage();
}

// Runs op(s, d) -> new d over every opaque source pixel of the clipped rectangle. Coordinates are
// clipped once here; the inner loop only tests the source for 0 and writes.
template <typename Op>
void Blit(int x, int y, const uint8_t* image, int width, int height, Op op) {
  if (!image) return;
  uint8_t* page = TargetPixels(width, height);
  if (!page) return;
  Clip clip;
  if (!ClipToTarget(x, y, platform::ImageWidth(image), platform::ImageHeight(image), width, height, clip))
    return;
  ScreenLock lock;
  const uint8_t* src = image + 4 + static_cast<size_t>(clip.skip_top) * clip.source_width + clip.skip_left;
  uint8_t* dst = page + static_cast<size_t>(clip.y) * width + clip.x;
  for (int row = 0; row < clip.height; ++row) {
    for (int col = 0; col < clip.width; ++col) {
      const uint8_t s = src[col];
      if (s) dst[col] = op(s, dst[col]);
    }
    src += clip.source_width;
    dst += width;
  }
}

// The shade-mixing template: (s AND NOT M) + (((s AND M) + (d AND M)) >> K).
template <unsigned M, unsigned K>
void BlitMix(int x, int y, const uint8_t* image, int width, int height) {
  Blit(x, y, image, width, height, [](uint8_t s, uint8_t d) -> uint8_t {
    return static_cast<uint8_t>((s & ~M & 0xFF) + (((s & M) + (d & M)) >> K));
  });
}

}  // namespace

void DrawSprite(int x, int y, const uint8_t* image, int width, int height) {
  BlitMix<0x00, 1>(x, y, image, width, height);
}

void DrawSpriteSolid(int x, int y, int colour, const uint8_t* image, int width, int height) {
  const uint8_t c = static_cast<uint8_t>(std::clamp(colour, 0, 255));
  Blit(x, y, image, width, height, [c](uint8_t, uint8_t) { return c; });
}

void DrawSpriteMix1(int x, int y, const uint8_t* image, int width, int height) {
  BlitMix<0x0F, 1>(x, y, image, width, height);
}
void DrawSpriteMix2(int x, int y, const uint8_t* image, int width, int height) {
  BlitMix<0x0F, 2>(x, y, image, width, height);
}
void DrawSpriteMix3(int x, int y, const uint8_t* image, int width, int height) {
  BlitMix<0x0F, 3>(x, y, image, width, height);
}
void DrawSpriteMix4(int x, int y, const uint8_t* image, int width, int height) {
  BlitMix<0x0F, 4>(x, y, image, width, height);
}
void DrawSpriteMix6(int x, int y, const uint8_t* image, int width, int height) {
  BlitMix<0x0F, 6>(x, y, image, width, height);
}

namespace {

using SimpleBlit = void (*)(int, int, const uint8_t*, int, int);

// Dimming level 3: only the background's two upper shade bits take part.
void DrawSpriteDimMask(int x, int y, const uint8_t* image, int width, int height) {
  Blit(x, y, image, width, height, [](uint8_t s, uint8_t d) -> uint8_t {
    return static_cast<uint8_t>((s & 0xF0) + (((s & 0x0F) + (d & 0x0C)) >> 1));
  });
}

// Glow level 42's last pass: the source's ramp at the shade already on the target.
void DrawSpriteKeepShade(int x, int y, const uint8_t* image, int width, int height) {
  Blit(x, y, image, width, height,
       [](uint8_t s, uint8_t d) -> uint8_t { return static_cast<uint8_t>((s & 0xF0) + (d & 0x0F)); });
}

// The passes of each dimming level 0..9, run in order; any other level is one Mix6 pass.
struct DimRecipe {
  SimpleBlit passes[2];
};
constexpr DimRecipe kDimRecipes[10] = {
    {{DrawSprite, nullptr}},
    {{DrawSpriteMix1, nullptr}},
    {{DrawSpriteMix2, DrawSpriteMix1}},
    {{DrawSpriteDimMask, nullptr}},
    {{DrawSpriteMix2, nullptr}},
    {{DrawSpriteMix3, DrawSpriteMix2}},
    {{DrawSpriteMix3, nullptr}},
    {{DrawSpriteMix4, DrawSpriteMix3}},
    {{DrawSpriteMix4, nullptr}},
    {{DrawSpriteMix6, DrawSpriteMix4}},
};
constexpr DimRecipe kDimOther = {{DrawSpriteMix6, nullptr}};

// A glow pass: a simple blit, a solid pass in colour level + value, or a solid pass in colour value.
struct GlowPass {
  enum Kind { kNone, kBlit, kSolidOffset, kSolidColour } kind = kNone;
  SimpleBlit blit = nullptr;
  int value = 0;
};
constexpr GlowPass Pass(SimpleBlit blit) { return {GlowPass::kBlit, blit, 0}; }
constexpr GlowPass Solid(int offset) { return {GlowPass::kSolidOffset, nullptr, offset}; }
constexpr GlowPass SolidColour(int colour) { return {GlowPass::kSolidColour, nullptr, colour}; }

// Glow levels by range (each range's first level) and their passes. The solid colours are chosen
// so that their own shade is the offset the range wants: level + 8 for 12..23 has shade level - 8.
struct GlowRecipe {
  int first_level;
  GlowPass passes[4];
};
constexpr GlowRecipe kGlowRecipes[] = {
    {0, {Pass(DrawSpriteMix6)}},
    {1, {Solid(0), Pass(DrawSpriteMix4)}},
    {12, {Solid(8), Pass(DrawSpriteMix3)}},
    {24, {Solid(-16), Pass(DrawSpriteMix2)}},
    {28, {Solid(-16), Pass(DrawSpriteMix2), Pass(DrawSpriteMix1)}},
    {31, {Pass(DrawSprite)}},
    {32, {Solid(-26), Pass(DrawSpriteMix1), Pass(DrawSpriteMix1)}},
    {35, {Solid(-26), Pass(DrawSpriteMix1)}},
    {42, {SolidColour(16), Pass(DrawSpriteMix1), SolidColour(15), Pass(DrawSpriteKeepShade)}},
};

}  // namespace

void DrawSpriteDim(int x, int y, int level, const uint8_t* image, int width, int height) {
  const DimRecipe& recipe = (level >= 0 && level <= 9) ? kDimRecipes[level] : kDimOther;
  ScreenLock lock;
  for (SimpleBlit pass : recipe.passes)
    if (pass) pass(x, y, image, width, height);
}

void DrawSpriteLevel(int x, int y, int level, const uint8_t* image, int width, int height) {
  level = std::clamp(level, 0, 42);
  const GlowRecipe* recipe = &kGlowRecipes[0];
  for (const GlowRecipe& r : kGlowRecipes)
    if (level >= r.first_level) recipe = &r;
  ScreenLock lock;
  for (const GlowPass& pass : recipe->passes) {
    switch (pass.kind) {
      case GlowPass::kBlit:
        pass.blit(x, y, image, width, height);
        break;
      case GlowPass::kSolidOffset:
        DrawSpriteSolid(x, y, level + pass.value, image, width, height);
        break;
      case GlowPass::kSolidColour:
        DrawSpriteSolid(x, y, pass.value, image, width, height);
        break;
      case GlowPass::kNone:
        break;
    }
  }
}

int SpriteOverlap(int ax, int ay, const uint8_t* image_a, int bx, int by, const uint8_t* image_b) {
  if (!image_a || !image_b) return 0;
  const int bw = platform::ImageWidth(image_b);
  const int bh = platform::ImageHeight(image_b);
  // A's position in B's pixel grid; positions far outside any Image cannot overlap.
  const int64_t dx = static_cast<int64_t>(ax) - bx;
  const int64_t dy = static_cast<int64_t>(ay) - by;
  if (dx > 65535 || dx < -65535 || dy > 65535 || dy < -65535) return 0;
  Clip clip;
  if (!ClipToTarget(static_cast<int>(dx), static_cast<int>(dy), platform::ImageWidth(image_a),
                    platform::ImageHeight(image_a), bw, bh, clip))
    return 0;
  const uint8_t* a = image_a + 4 + static_cast<size_t>(clip.skip_top) * clip.source_width + clip.skip_left;
  const uint8_t* b = image_b + 4 + static_cast<size_t>(clip.y) * bw + clip.x;
  for (int row = 0; row < clip.height; ++row) {
    for (int col = 0; col < clip.width; ++col)
      if (a[col] && b[col]) return b[col];
    a += clip.source_width;
    b += bw;
  }
  return 0;
}

}  // namespace render
