#include "render/blit.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/image.h"
#include "platform/screen.h"

namespace render {

namespace {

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

// The per-pixel rules. Each gives the new target byte for an opaque source byte s over d, once for
// one pixel and once for 16 lanes of SSE2 (where the caller keeps d under colour-0 lanes).
struct Copy {
  static uint8_t One(uint8_t s, uint8_t) { return s; }
  static __m128i Lanes(__m128i s, __m128i) { return s; }
};

struct SolidColour {
  uint8_t colour;
  uint8_t One(uint8_t, uint8_t) const { return colour; }
  __m128i Lanes(__m128i, __m128i) const { return _mm_set1_epi8(static_cast<char>(colour)); }
};

// ramp(s) + ((shade(s) + (d AND kTargetMask)) >> kShift). SSE2 has no byte shift: the 16-bit
// shift lets bits of the next byte in at the top, which the mask 0xFF >> kShift clears again (the
// sums are at most 30, five bits).
template <unsigned kTargetMask, unsigned kShift>
struct Mix {
  static uint8_t One(uint8_t s, uint8_t d) {
    return static_cast<uint8_t>((s & 0xF0) + (((s & 0x0F) + (d & kTargetMask)) >> kShift));
  }
  static __m128i Lanes(__m128i s, __m128i d) {
    const __m128i shade = _mm_set1_epi8(0x0F);
    const __m128i sum = _mm_add_epi8(_mm_and_si128(s, shade), _mm_and_si128(d, _mm_set1_epi8(kTargetMask)));
    const __m128i shifted = _mm_and_si128(_mm_srli_epi16(sum, kShift), _mm_set1_epi8(0xFF >> kShift));
    return _mm_add_epi8(_mm_andnot_si128(shade, s), shifted);
  }
};

// ramp(s) + shade(d).
struct KeepShade {
  static uint8_t One(uint8_t s, uint8_t d) { return static_cast<uint8_t>((s & 0xF0) + (d & 0x0F)); }
  static __m128i Lanes(__m128i s, __m128i d) {
    const __m128i shade = _mm_set1_epi8(0x0F);
    return _mm_or_si128(_mm_andnot_si128(shade, s), _mm_and_si128(d, shade));
  }
};

// op over 16 lanes, the target kept where the source is 0.
template <typename Op>
inline __m128i Apply(const Op& op, __m128i s, __m128i d) {
  const __m128i clear = _mm_cmpeq_epi8(s, _mm_setzero_si128());
  const __m128i out = op.Lanes(s, d);
  return _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, out));
}

inline __m128i Load16(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store16(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline __m128i Load8(const uint8_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }
inline void Store8(uint8_t* p, __m128i v) { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v); }
inline __m128i Load4(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return _mm_cvtsi32_si128(v);
}
inline void Store4(uint8_t* p, __m128i v) {
  const int32_t x = _mm_cvtsi128_si32(v);
  std::memcpy(p, &x, 4);
}

// One row of n pixels. Rows of 4 or more never touch a byte outside the row: a row that does not
// fill whole vectors ends with one more vector placed flush with its end. That last vector is
// worked out before anything is stored, from the target as it was, so the bytes it shares with
// the one before get the same values whichever store lands last.
template <typename Op>
inline void BlitRow(const Op& op, const uint8_t* src, uint8_t* dst, int n) {
  if (n >= 16) {
    const __m128i last = Apply(op, Load16(src + n - 16), Load16(dst + n - 16));
    for (int i = 0; i + 16 <= n; i += 16) Store16(dst + i, Apply(op, Load16(src + i), Load16(dst + i)));
    Store16(dst + n - 16, last);
  } else if (n >= 8) {
    const __m128i first = Apply(op, Load8(src), Load8(dst));
    const __m128i last = Apply(op, Load8(src + n - 8), Load8(dst + n - 8));
    Store8(dst, first);
    Store8(dst + n - 8, last);
  } else if (n >= 4) {
    const __m128i first = Apply(op, Load4(src), Load4(dst));
    const __m128i last = Apply(op, Load4(src + n - 4), Load4(dst + n - 4));
    Store4(dst, first);
    Store4(dst + n - 4, last);
  } else {
    for (int i = 0; i < n; ++i)
      if (src[i]) dst[i] = op.One(src[i], dst[i]);
  }
}

// Runs op over every opaque source pixel of the clipped rectangle. Coordinates are clipped once
// here; the rows only test the source for 0 and write.
template <typename Op>
void Blit(int x, int y, const uint8_t* image, int width, int height, const Op& op) {
  if (!image || width <= 0 || height <= 0) return;
  // Clipped first: most calls of a busy frame are for copies far off the page.
  Clip clip;
  if (!ClipToTarget(x, y, platform::ImageWidth(image), platform::ImageHeight(image), width, height, clip))
    return;
  uint8_t* page = TargetPixels(width, height);
  if (!page) return;
  const platform::ScreenLock lock;
  const uint8_t* src = image + 4 + static_cast<size_t>(clip.skip_top) * clip.source_width + clip.skip_left;
  uint8_t* dst = page + static_cast<size_t>(clip.y) * width + clip.x;
  for (int row = 0; row < clip.height; ++row) {
    BlitRow(op, src, dst, clip.width);
    src += clip.source_width;
    dst += width;
  }
}

// The shade-mixing template with M = 0x0F: ramp(s) + ((shade(s) + shade(d)) >> K).
template <unsigned K>
void BlitMix(int x, int y, const uint8_t* image, int width, int height) {
  Blit(x, y, image, width, height, Mix<0x0F, K>());
}

}  // namespace

void DrawSprite(int x, int y, const uint8_t* image, int width, int height) {
  // The template with M = 0 reduces to d := s.
  Blit(x, y, image, width, height, Copy());
}

void DrawSpriteSolid(int x, int y, int colour, const uint8_t* image, int width, int height) {
  Blit(x, y, image, width, height, SolidColour{static_cast<uint8_t>(std::clamp(colour, 0, 255))});
}

void DrawSpriteMix1(int x, int y, const uint8_t* image, int width, int height) {
  BlitMix<1>(x, y, image, width, height);
}
void DrawSpriteMix2(int x, int y, const uint8_t* image, int width, int height) {
  BlitMix<2>(x, y, image, width, height);
}
void DrawSpriteMix3(int x, int y, const uint8_t* image, int width, int height) {
  BlitMix<3>(x, y, image, width, height);
}
void DrawSpriteMix4(int x, int y, const uint8_t* image, int width, int height) {
  BlitMix<4>(x, y, image, width, height);
}
void DrawSpriteMix6(int x, int y, const uint8_t* image, int width, int height) {
  BlitMix<6>(x, y, image, width, height);
}

void DrawSpriteDimMask(int x, int y, const uint8_t* image, int width, int height) {
  Blit(x, y, image, width, height, Mix<0x0C, 1>());
}

void DrawSpriteKeepShade(int x, int y, const uint8_t* image, int width, int height) {
  Blit(x, y, image, width, height, KeepShade());
}

namespace {

// The passes of each dimming level 0..9, run in order; any other level is one Mix6 pass.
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

constexpr GlowPass Pass(SimpleBlit blit) { return {GlowPass::kBlit, blit, 0}; }
constexpr GlowPass Solid(int offset) { return {GlowPass::kSolidOffset, nullptr, offset}; }
constexpr GlowPass SolidColour(int colour) { return {GlowPass::kSolidColour, nullptr, colour}; }

// Glow levels by range (each range's first level) and their passes. The solid colours are chosen
// so that their own shade is the offset the range wants: level + 8 for 12..23 has shade level - 8.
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

const DimRecipe& DimRecipeOf(int level) {
  return (level >= 0 && level <= 9) ? kDimRecipes[level] : kDimOther;
}

const GlowRecipe& GlowRecipeOf(int level) {
  level = std::clamp(level, 0, 42);
  const GlowRecipe* recipe = &kGlowRecipes[0];
  for (const GlowRecipe& r : kGlowRecipes)
    if (level >= r.first_level) recipe = &r;
  return *recipe;
}

void DrawSpriteDim(int x, int y, int level, const uint8_t* image, int width, int height) {
  const platform::ScreenLock lock;
  for (SimpleBlit pass : DimRecipeOf(level).passes)
    if (pass) pass(x, y, image, width, height);
}

void DrawSpriteLevel(int x, int y, int level, const uint8_t* image, int width, int height) {
  level = std::clamp(level, 0, 42);
  const platform::ScreenLock lock;
  for (const GlowPass& pass : GlowRecipeOf(level).passes) {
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
