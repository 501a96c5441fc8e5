#pragma once
// The walks of one span of the rasteriser, a part of render/rotate.cpp and included by it alone:
// count target pixels from dst on, read from one source pointer p. Each pixel moves p by step, plus
// 1 when the column fraction carries and row_width when the row fraction carries; the carries are
// overflows of the 32-bit binary fractions fu_bits and fv_bits added to the accumulators au and av.
// With kTransparent, colour 0 leaves the target pixel as it was. Every walk draws the same bytes:
// one pixel at a time, or eight at a time with SSE2 or AVX2 vectors.
//
// The walks stay in rotate.cpp's translation unit, with internal linkage, so that the compiler
// lays out the rasteriser exactly as when they were one file (the rotation benchmarks hold it).
#include <emmintrin.h>

#include "render/simd.h"
#if QUELLMAR_X86_WIDE
#include <immintrin.h>
#endif

#include <cstddef>
#include <cstdint>

namespace render {
namespace {

// The last pixels of an eight-pixel walk, dst[x] to dst[count - 1], read at the offsets already
// stepped for the next group of eight.
template <bool kTransparent>
inline void FinishFromOffsets(uint8_t* dst, int x, int count, const uint8_t* p, const int32_t* offset) {
  for (int i = 0; x < count; ++i, ++x) {
    const uint8_t s = p[offset[i]];
    if (!kTransparent || s) dst[x] = s;
  }
}

// count pixels from one source pointer: each pixel adds step, plus 1 when the column fraction
// carries and the row width when the row fraction carries. The carries are overflows of 32-bit
// binary fractions (see BinaryFraction), started at the accumulators au and av.
// Kept out of line: inlined into the rasteriser it loses registers to the scan-line state and
// spills inside the loop.
template <bool kTransparent>
__attribute__((noinline)) void WalkByPixel(uint8_t* dst, int count, const uint8_t* p, ptrdiff_t step,
                                           ptrdiff_t row_width, uint32_t fu_bits, uint32_t fv_bits,
                                           uint32_t au, uint32_t av) {
  for (int x = 0; x < count; ++x) {
    const uint8_t s = *p;
    // Colour 0 writes back what was there: a select, where a branch would be mispredicted at
    // every edge of a sprite's see-through parts.
    if (kTransparent) {
      const uint8_t keep = static_cast<uint8_t>(-static_cast<int>(s == 0));
      dst[x] = static_cast<uint8_t>(s | (dst[x] & keep));
    } else {
      dst[x] = s;
    }
    // A select and an add-with-carry rather than branches: the carries follow no pattern that a
    // branch predictor could learn.
    const uint32_t nv = av + fv_bits;
    const ptrdiff_t down = static_cast<ptrdiff_t>(nv < av) * row_width;
    const uint32_t nu = au + fu_bits;
    p += step + down + (nu < au);
    au = nu;
    av = nv;
  }
}

// The start of an eight-pixel walk: pixels 0..7 by single steps, their offsets relative to p (far
// inside 32 bits: an Image holds at most 8191 x 65535 bytes) and their accumulators biased by 2^31,
// so that a signed compare finds the unsigned overflow; then what eight steps at once add: the
// whole part of 8 * F, plus one where a lane's accumulator wraps.
struct EightLanes {
  alignas(32) int32_t offset[8];
  alignas(32) uint32_t u[8];
  alignas(32) uint32_t v[8];
  int32_t whole;
  uint32_t add_u, add_v;
};

inline void StartEightLanes(EightLanes& lanes, ptrdiff_t step, ptrdiff_t row_width, uint32_t fu_bits,
                            uint32_t fv_bits, uint32_t au, uint32_t av) {
  int32_t o = 0;
  for (int i = 0; i < 8; ++i) {
    lanes.offset[i] = o;
    lanes.u[i] = au ^ 0x80000000u;
    lanes.v[i] = av ^ 0x80000000u;
    const uint32_t nu = au + fu_bits, nv = av + fv_bits;
    o += static_cast<int32_t>(step + (nu < au) + (nv < av ? row_width : 0));
    au = nu;
    av = nv;
  }
  const uint64_t eight_u = 8ull * fu_bits, eight_v = 8ull * fv_bits;
  lanes.add_u = static_cast<uint32_t>(eight_u);
  lanes.add_v = static_cast<uint32_t>(eight_v);
  lanes.whole = static_cast<int32_t>(8 * step + static_cast<ptrdiff_t>(eight_u >> 32) +
                                     static_cast<ptrdiff_t>(eight_v >> 32) * row_width);
}

#if QUELLMAR_X86_WIDE
// The same walk eight pixels at a time with AVX2, for processors that have it: the eight source
// offsets are stepped together (each lane's accumulators biased by 2^31, so that a signed compare
// finds the unsigned overflow), and one gather fetches the eight pixels. The gather reads the 4
// bytes ending at each pixel and keeps the top one: never past the pixel, and never before the
// Image's 4-byte header.
template <bool kTransparent>
__attribute__((target("avx2"), noinline)) void WalkAvx2(uint8_t* dst, int count, const uint8_t* p,
                                                        ptrdiff_t step, ptrdiff_t row_width, uint32_t fu_bits,
                                                        uint32_t fv_bits, uint32_t au, uint32_t av) {
  EightLanes lanes;
  StartEightLanes(lanes, step, row_width, fu_bits, fv_bits, au, av);
  int32_t* offset = lanes.offset;
  const __m256i add_u = _mm256_set1_epi32(static_cast<int32_t>(lanes.add_u));
  const __m256i add_v = _mm256_set1_epi32(static_cast<int32_t>(lanes.add_v));
  const __m256i whole = _mm256_set1_epi32(lanes.whole);
  const __m256i width = _mm256_set1_epi32(static_cast<int32_t>(row_width));
  // Byte 3 of each 32-bit lane to the front of its 128-bit half, then both halves together.
  const __m256i top_bytes = _mm256_setr_epi8(3, 7, 11, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  //
                                             3, 7, 11, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m256i halves = _mm256_setr_epi32(0, 4, 0, 0, 0, 0, 0, 0);
  __m256i offsets = _mm256_load_si256(reinterpret_cast<const __m256i*>(offset));
  __m256i bu = _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes.u));
  __m256i bv = _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes.v));
  const int* base = reinterpret_cast<const int*>(p - 3);
  int x = 0;
  for (; x + 8 <= count; x += 8) {
    const __m256i words = _mm256_i32gather_epi32(base, offsets, 1);
    const __m128i pixels =
        _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(words, top_bytes), halves));
    __m128i out = pixels;
    if (kTransparent) {
      const __m128i under = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(dst + x));
      const __m128i clear = _mm_cmpeq_epi8(pixels, _mm_setzero_si128());
      out = _mm_or_si128(pixels, _mm_and_si128(clear, under));
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + x), out);
    const __m256i nu = _mm256_add_epi32(bu, add_u), nv = _mm256_add_epi32(bv, add_v);
    const __m256i carry_u = _mm256_cmpgt_epi32(bu, nu), carry_v = _mm256_cmpgt_epi32(bv, nv);
    bu = nu;
    bv = nv;
    offsets = _mm256_add_epi32(_mm256_sub_epi32(_mm256_add_epi32(offsets, whole), carry_u),
                               _mm256_and_si256(carry_v, width));
  }
  // The last few pixels: the offsets of the next group are already known.
  _mm256_store_si256(reinterpret_cast<__m256i*>(offset), offsets);
  FinishFromOffsets<kTransparent>(dst, x, count, p, offset);
}
// The AVX2 stepping without the gather, for processors whose gathers are slow: the eight offsets
// come out of the vector two at a time and the pixels are read one by one.
template <bool kTransparent>
__attribute__((target("avx2"), noinline)) void WalkAvx2Loads(uint8_t* dst, int count, const uint8_t* p,
                                                             ptrdiff_t step, ptrdiff_t row_width,
                                                             uint32_t fu_bits, uint32_t fv_bits, uint32_t au,
                                                             uint32_t av) {
  EightLanes lanes;
  StartEightLanes(lanes, step, row_width, fu_bits, fv_bits, au, av);
  int32_t* offset = lanes.offset;
  const __m256i add_u = _mm256_set1_epi32(static_cast<int32_t>(lanes.add_u));
  const __m256i add_v = _mm256_set1_epi32(static_cast<int32_t>(lanes.add_v));
  const __m256i whole = _mm256_set1_epi32(lanes.whole);
  const __m256i width = _mm256_set1_epi32(static_cast<int32_t>(row_width));
  __m256i offsets = _mm256_load_si256(reinterpret_cast<const __m256i*>(offset));
  __m256i bu = _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes.u));
  __m256i bv = _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes.v));
  // The pixel at the offset in the low or high half of a pair.
  const auto low = [p](uint64_t pair) { return static_cast<uint64_t>(p[static_cast<int32_t>(pair)]); };
  const auto high = [p](uint64_t pair) { return static_cast<uint64_t>(p[static_cast<int32_t>(pair >> 32)]); };
  int x = 0;
  for (; x + 8 <= count; x += 8) {
    const __m128i lo = _mm256_castsi256_si128(offsets), hi = _mm256_extracti128_si256(offsets, 1);
    const uint64_t o01 = static_cast<uint64_t>(_mm_cvtsi128_si64(lo));
    const uint64_t o23 = static_cast<uint64_t>(_mm_extract_epi64(lo, 1));
    const uint64_t o45 = static_cast<uint64_t>(_mm_cvtsi128_si64(hi));
    const uint64_t o67 = static_cast<uint64_t>(_mm_extract_epi64(hi, 1));
    const __m256i nu = _mm256_add_epi32(bu, add_u), nv = _mm256_add_epi32(bv, add_v);
    const __m256i carry_u = _mm256_cmpgt_epi32(bu, nu), carry_v = _mm256_cmpgt_epi32(bv, nv);
    bu = nu;
    bv = nv;
    offsets = _mm256_add_epi32(_mm256_sub_epi32(_mm256_add_epi32(offsets, whole), carry_u),
                               _mm256_and_si256(carry_v, width));
    // Opaque: byte stores, cheaper than putting the bytes together (the stores have spare throughput).
    if (!kTransparent) {
      uint8_t* d = dst + x;
      d[0] = static_cast<uint8_t>(low(o01));
      d[1] = static_cast<uint8_t>(high(o01));
      d[2] = static_cast<uint8_t>(low(o23));
      d[3] = static_cast<uint8_t>(high(o23));
      d[4] = static_cast<uint8_t>(low(o45));
      d[5] = static_cast<uint8_t>(high(o45));
      d[6] = static_cast<uint8_t>(low(o67));
      d[7] = static_cast<uint8_t>(high(o67));
      continue;
    }
    const uint64_t eight = low(o01) | high(o01) << 8 | low(o23) << 16 | high(o23) << 24 | low(o45) << 32 |
                           high(o45) << 40 | low(o67) << 48 | high(o67) << 56;
    __m128i out = _mm_cvtsi64_si128(static_cast<long long>(eight));
    const __m128i under = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(dst + x));
    const __m128i clear = _mm_cmpeq_epi8(out, _mm_setzero_si128());
    out = _mm_or_si128(out, _mm_and_si128(clear, under));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + x), out);
  }
  _mm256_store_si256(reinterpret_cast<__m256i*>(offset), offsets);
  FinishFromOffsets<kTransparent>(dst, x, count, p, offset);
}
#endif

// The same eight-pixel stepping on the x86-64 baseline, which has no gather: the offsets are
// stepped four lanes at a time with SSE2 and the eight pixels are read one by one. It saves the
// scalar walk's per-pixel carry arithmetic.
template <bool kTransparent>
__attribute__((noinline)) void WalkSse2(uint8_t* dst, int count, const uint8_t* p, ptrdiff_t step,
                                        ptrdiff_t row_width, uint32_t fu_bits, uint32_t fv_bits, uint32_t au,
                                        uint32_t av) {
  EightLanes lanes;
  StartEightLanes(lanes, step, row_width, fu_bits, fv_bits, au, av);
  int32_t* offset = lanes.offset;
  const __m128i add_u = _mm_set1_epi32(static_cast<int32_t>(lanes.add_u));
  const __m128i add_v = _mm_set1_epi32(static_cast<int32_t>(lanes.add_v));
  const __m128i whole = _mm_set1_epi32(lanes.whole);
  const __m128i width = _mm_set1_epi32(static_cast<int32_t>(row_width));
  __m128i offsets[2], bu[2], bv[2];
  for (int h = 0; h < 2; ++h) {
    offsets[h] = _mm_load_si128(reinterpret_cast<const __m128i*>(offset + 4 * h));
    bu[h] = _mm_load_si128(reinterpret_cast<const __m128i*>(lanes.u + 4 * h));
    bv[h] = _mm_load_si128(reinterpret_cast<const __m128i*>(lanes.v + 4 * h));
  }
  int x = 0;
  for (; x + 8 <= count; x += 8) {
    // Two offsets per 64-bit move out of the vectors; the two halves assembled side by side.
    uint32_t half[2];
    for (int h = 0; h < 2; ++h) {
      const uint64_t o01 = static_cast<uint64_t>(_mm_cvtsi128_si64(offsets[h]));
      const uint64_t o23 =
          static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(offsets[h], offsets[h])));
      const uint8_t a = p[static_cast<int32_t>(o01)], b = p[static_cast<int32_t>(o01 >> 32)];
      const uint8_t c = p[static_cast<int32_t>(o23)], d = p[static_cast<int32_t>(o23 >> 32)];
      if (!kTransparent) {
        // Byte stores: cheaper than putting the bytes together (the stores have spare throughput).
        uint8_t* to = dst + x + 4 * h;
        to[0] = a;
        to[1] = b;
        to[2] = c;
        to[3] = d;
      }
      half[h] = static_cast<uint32_t>(a) | static_cast<uint32_t>(b) << 8 | static_cast<uint32_t>(c) << 16 |
                static_cast<uint32_t>(d) << 24;
    }
    if (kTransparent) {
      __m128i out = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int32_t>(half[0])),
                                       _mm_cvtsi32_si128(static_cast<int32_t>(half[1])));
      const __m128i under = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(dst + x));
      const __m128i clear = _mm_cmpeq_epi8(out, _mm_setzero_si128());
      out = _mm_or_si128(out, _mm_and_si128(clear, under));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + x), out);
    }
    for (int h = 0; h < 2; ++h) {
      const __m128i nu = _mm_add_epi32(bu[h], add_u), nv = _mm_add_epi32(bv[h], add_v);
      const __m128i carry_u = _mm_cmpgt_epi32(bu[h], nu), carry_v = _mm_cmpgt_epi32(bv[h], nv);
      bu[h] = nu;
      bv[h] = nv;
      offsets[h] = _mm_add_epi32(_mm_sub_epi32(_mm_add_epi32(offsets[h], whole), carry_u),
                                 _mm_and_si128(carry_v, width));
    }
  }
  _mm_store_si128(reinterpret_cast<__m128i*>(offset), offsets[0]);
  _mm_store_si128(reinterpret_cast<__m128i*>(offset + 4), offsets[1]);
  FinishFromOffsets<kTransparent>(dst, x, count, p, offset);
}

}  // namespace
}  // namespace render
