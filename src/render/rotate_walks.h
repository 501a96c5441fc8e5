#pragma once
// The walks of one span of the rasteriser (render/rotate.cpp): count target pixels from dst on,
// read from one source pointer p. Each pixel moves p by step, plus 1 when the column fraction
// carries and row_width when the row fraction carries; the carries are overflows of the 32-bit
// binary fractions fu_bits and fv_bits added to the accumulators au and av. With kTransparent,
// colour 0 leaves the target pixel as it was. Every walk draws the same bytes.
#include <cstddef>
#include <cstdint>

#include "platform/simd.h"

namespace render {

// One pixel at a time: every path's short spans, and every span of the scalar path.
template <bool kTransparent>
void WalkByPixel(uint8_t* dst, int count, const uint8_t* p, ptrdiff_t step, ptrdiff_t row_width,
                 uint32_t fu_bits, uint32_t fv_bits, uint32_t au, uint32_t av);
// The signature of every walk.
using SpanWalk = void (*)(uint8_t* dst, int count, const uint8_t* p, ptrdiff_t step, ptrdiff_t row_width,
                          uint32_t fu_bits, uint32_t fv_bits, uint32_t au, uint32_t av);
// The walk of path that takes eight pixels at a time with vectors (SSE2; AVX2 with gathers or
// with loads), for long spans; null for a path without one (the scalar path). The rasteriser
// looks it up once per drawing.
template <bool kTransparent>
SpanWalk EightPixelWalk(platform::Path path);

}  // namespace render
