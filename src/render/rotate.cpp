#include "render/rotate.h"

#include <emmintrin.h>

#include "platform/simd.h"
#if QUELLMAR_X86_WIDE
#include <immintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/screen.h"

namespace render {

namespace {

constexpr double kDegreesToRadians = 0.017453292;
constexpr float kFullTurn = 6.2831853f;
constexpr float kSmallestScale = 0.001f;
constexpr int kFractionUnit = 10000;
constexpr int kBoxStart = 100000;
// Placed corners farther out than this are refused: no target is that large, and it keeps every
// float-to-int conversion and the scan-line loop bounded whatever the arguments.
constexpr float kCoordinateLimit = 1 << 22;

struct Corner {
  float x, y, u, v;
};

// One side of the shape, walked down one scan line at a time.
struct Walker {
  int step;     // -1 left walker, +1 right walker
  int current;  // corner the edge ends at (once started)
  int turn_y;   // the line of that corner, where the next edge starts
  float x = 0, u = 0, v = 0;
  float dx = 0, du = 0, dv = 0;
};

int Wrap(int index) { return (index + 4) % 4; }

// Takes the next edge (the scan line has reached the walker's corner), skipping horizontal edges.
__attribute__((noinline)) void StartEdge(Walker& w, const Corner* c) {
  int next = Wrap(w.current + w.step);
  for (int guard = 0; guard < 4 && c[next].y == c[w.current].y; ++guard) {
    w.current = next;
    next = Wrap(w.current + w.step);
  }
  const Corner& from = c[w.current];
  const Corner& to = c[next];
  w.x = from.x;
  w.u = from.u;
  w.v = from.v;
  const float dy = to.y - from.y;
  if (dy != 0) {
    w.dx = (to.x - from.x) / dy;
    w.du = (to.u - from.u) / dy;
    w.dv = (to.v - from.v) / dy;
  }
  w.current = next;
  w.turn_y = static_cast<int>(c[next].y);
}

// The test is inline: most lines pass no corner.
inline void StartEdgeIfAtCorner(Walker& w, const Corner* c, int y) {
  if (y == w.turn_y) StartEdge(w, c);
}

struct Source {
  const uint8_t* pixels;
  int w, h;
};

// A step's fraction f (in units of 1/10000, 0..9999) as a 32-bit binary fraction that carries at
// exactly the same steps: with F = ceil(f * 2^32 / 10000), (k * F) >> 32 equals k * f / 10000
// rounded down for every k up to 429 496, far longer than any span. A carry is then the
// overflow of one 32-bit addition, with no compare against 10 000 and no branch.
uint32_t BinaryFraction(int f) {
  return static_cast<uint32_t>(((static_cast<uint64_t>(f) << 32) + (kFractionUnit - 1)) / kFractionUnit);
}

// One axis of the span stepping: a start inside [0, size), a whole step and a fraction in units of
// 1/10000 per pixel. Position k along the span is start + floor(k * (whole * 10000 + fraction) /
// 10000), held inside [0, size) once it leaves: the steps all have one sign, so a coordinate that
// has left the Image stays at the edge it crossed.
struct Axis {
  int start, whole, fraction, size;

  int64_t Rate() const { return static_cast<int64_t>(whole) * kFractionUnit + fraction; }
  // The first step at which the coordinate is outside [0, size), or limit when it stays inside.
  int64_t Leaves(int64_t limit) const {
    const int64_t rate = Rate();
    int64_t k = limit;
    if (rate > 0) k = ((static_cast<int64_t>(size) - start) * kFractionUnit + rate - 1) / rate;
    if (rate < 0) k = static_cast<int64_t>(start) * kFractionUnit / -rate + 1;
    return k < limit ? k : limit;
  }
  // The position after k steps, before it leaves (the fraction is never negative, so its carries
  // are a plain quotient).
  int At(int64_t k) const { return static_cast<int>(start + k * whole + k * fraction / kFractionUnit); }
  // The edge it is held at once it has left.
  int Edge() const { return Rate() > 0 ? size - 1 : 0; }
};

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
__attribute__((noinline)) void Walk(uint8_t* dst, int count, const uint8_t* p, ptrdiff_t step,
                                    ptrdiff_t row_width, uint32_t fu_bits, uint32_t fv_bits, uint32_t au,
                                    uint32_t av) {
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

// Spans along the Image's rows or columns (turns by whole quarters, a view at heading 0): each
// binary fraction then carries either on nearly no step or on nearly every step, so the source
// moves by the same amount (the usual step) for long runs of pixels, and a run is one copy. The
// runs are worked out from the accumulators, so every pixel is the one the walk would read.
constexpr uint32_t kRareCarries = 1u << 28;  // one step in 16 or fewer differs, either way round

// Whether a fraction's carries (or the steps without one) are rare enough for runs.
inline bool CarriesAreRegular(uint32_t f) { return f <= kRareCarries || 0u - f <= kRareCarries; }

// How many further steps from accumulator a keep the axis's usual behaviour: a carry when its
// fraction is above one half, none otherwise.
inline uint64_t UsualSteps(uint32_t a, uint32_t f) {
  if (f > 0x80000000u) return a / (0u - f);  // each carry takes a back by 2^32 - f
  if (f == 0) return uint64_t{1} << 40;      // never: longer than any span
  return (0xFFFFFFFFu - a) / f;              // no carry while a + f stays below 2^32
}

// n pixels from p, p + stride, p + 2 * stride, ...
template <bool kTransparent>
inline void CopyRun(uint8_t* dst, const uint8_t* p, ptrdiff_t stride, int n) {
  int i = 0;
  const auto d = reinterpret_cast<uintptr_t>(dst), s = reinterpret_cast<uintptr_t>(p);
  const bool apart = d + static_cast<uintptr_t>(n) <= s || s + static_cast<uintptr_t>(n) <= d;
  if (stride == 1 && apart) {
    if (!kTransparent) {
      std::memcpy(dst, p, static_cast<size_t>(n));
      return;
    }
    for (; i + 16 <= n; i += 16) {
      const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
      const __m128i clear = _mm_cmpeq_epi8(pixels, _mm_setzero_si128());
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                       _mm_or_si128(pixels, _mm_and_si128(clear, under)));
    }
  }
  for (const uint8_t* q = p + i * stride; i < n; ++i, q += stride) {
    const uint8_t pixel = *q;
    if (kTransparent) {
      const uint8_t keep = static_cast<uint8_t>(-static_cast<int>(pixel == 0));
      dst[i] = static_cast<uint8_t>(pixel | (dst[i] & keep));
    } else {
      dst[i] = pixel;
    }
  }
}

// Walk's pixels, a run at a time (for fractions that pass CarriesAreRegular).
template <bool kTransparent>
__attribute__((noinline)) void WalkRuns(uint8_t* dst, int count, const uint8_t* p, ptrdiff_t step,
                                        ptrdiff_t row_width, uint32_t fu_bits, uint32_t fv_bits, uint32_t au,
                                        uint32_t av) {
  const ptrdiff_t usual = step + (fu_bits > 0x80000000u) + (fv_bits > 0x80000000u ? row_width : 0);
  int x = 0;
  for (;;) {
    // Pixel x is at p, and the next `steps` steps are usual: pixels x .. x + steps are a run.
    const uint64_t steps = std::min(UsualSteps(au, fu_bits), UsualSteps(av, fv_bits));
    const int run = static_cast<int>(std::min<uint64_t>(steps + 1, static_cast<uint64_t>(count - x)));
    CopyRun<kTransparent>(dst + x, p, usual, run);
    x += run;
    if (x >= count) return;
    // On to the run's last pixel, then the one step that is not usual.
    const uint32_t k = static_cast<uint32_t>(run - 1);
    p += static_cast<ptrdiff_t>(k) * usual;
    au += k * fu_bits;
    av += k * fv_bits;
    const uint32_t nu = au + fu_bits, nv = av + fv_bits;
    p += step + (nu < au) + (nv < av ? row_width : 0);
    au = nu;
    av = nv;
  }
}

// The run-by-run spans of a batch of lines wait for the batch's end, so that neighbouring lines can
// be walked together. Turned by a quarter, each line walks down one column of the Image and the
// next line walks the column beside it: one load of eight bytes from a source row then holds a
// pixel of eight lines, and an 8 x 8 transposition writes eight pixels of each. Every target pixel
// belongs to one span, so the order of the writes changes nothing (the spans wait only when the
// Image and the target are apart).
constexpr int kBatch = 32;
struct RunSpan {
  uint8_t* dst;
  const uint8_t* p;
  ptrdiff_t step, row_width;
  int count;
  uint32_t fu_bits, fv_bits, au, av;

  ptrdiff_t Usual() const { return step + (fu_bits > 0x80000000u) + (fv_bits > 0x80000000u ? row_width : 0); }
  // Where k steps from the start lead: k whole steps and the carries of k fractions.
  const uint8_t* At(int k, uint32_t& u, uint32_t& v) const {
    const uint64_t su = au + static_cast<uint64_t>(k) * fu_bits, sv = av + static_cast<uint64_t>(k) * fv_bits;
    u = static_cast<uint32_t>(su);
    v = static_cast<uint32_t>(sv);
    return p + static_cast<ptrdiff_t>(k) * step + static_cast<ptrdiff_t>(su >> 32) +
           static_cast<ptrdiff_t>(sv >> 32) * row_width;
  }
  // The pixels from k on that follow by the usual step (k itself included).
  int RunFrom(int k) const {
    uint32_t u, v;
    At(k, u, v);
    const uint64_t steps = std::min(UsualSteps(u, fu_bits), UsualSteps(v, fv_bits));
    return static_cast<int>(std::min<uint64_t>(steps + 1, static_cast<uint64_t>(count - k)));
  }
};
struct RunSpans {
  RunSpan spans[3 * kBatch];  // a span is at most three pieces
  int n = 0;
};

// n pixels of eight lines, pixel k of line j at p + k * stride + j * across (across is +1 or -1)
// and written to dst + j * pitch + k.
template <bool kTransparent>
void CopyEightLines(uint8_t* dst, ptrdiff_t pitch, const uint8_t* p, ptrdiff_t stride, ptrdiff_t across,
                    int n) {
  // The eight bytes at the lowest address; with across -1 its byte b belongs to line 7 - b.
  const uint8_t* low = across > 0 ? p : p - 7;
  int k = 0;
  for (; k + 8 <= n; k += 8) {
    __m128i r[8];
    for (int i = 0; i < 8; ++i)
      r[i] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(low + static_cast<ptrdiff_t>(k + i) * stride));
    const __m128i t0 = _mm_unpacklo_epi8(r[0], r[1]), t1 = _mm_unpacklo_epi8(r[2], r[3]);
    const __m128i t2 = _mm_unpacklo_epi8(r[4], r[5]), t3 = _mm_unpacklo_epi8(r[6], r[7]);
    const __m128i u0 = _mm_unpacklo_epi16(t0, t1), u1 = _mm_unpackhi_epi16(t0, t1);
    const __m128i u2 = _mm_unpacklo_epi16(t2, t3), u3 = _mm_unpackhi_epi16(t2, t3);
    // Byte b's eight pixels, two bytes to a vector.
    const __m128i pairs[4] = {_mm_unpacklo_epi32(u0, u2), _mm_unpackhi_epi32(u0, u2),
                              _mm_unpacklo_epi32(u1, u3), _mm_unpackhi_epi32(u1, u3)};
    for (int b = 0; b < 8; ++b) {
      __m128i out = b % 2 ? _mm_unpackhi_epi64(pairs[b / 2], pairs[b / 2]) : pairs[b / 2];
      uint8_t* to = dst + (across > 0 ? b : 7 - b) * pitch + k;
      if (kTransparent) {
        const __m128i under = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(to));
        const __m128i clear = _mm_cmpeq_epi8(out, _mm_setzero_si128());
        out = _mm_or_si128(out, _mm_and_si128(clear, under));
      }
      _mm_storel_epi64(reinterpret_cast<__m128i*>(to), out);
    }
  }
  if (k < n)
    for (int j = 0; j < 8; ++j)
      CopyRun<kTransparent>(dst + j * pitch + k, p + static_cast<ptrdiff_t>(k) * stride + j * across, stride,
                            n - k);
}

// Whether spans[0..7] walk side by side from pixel 0: the same stepping and length, on eight
// consecutive target rows from one column, each line one source byte beyond the last.
bool SideBySide(const RunSpan* s, ptrdiff_t& pitch, ptrdiff_t& across) {
  pitch = s[1].dst - s[0].dst;
  across = s[1].p - s[0].p;
  if (pitch <= 0 || (across != 1 && across != -1) || s[0].Usual() == across) return false;
  for (int j = 1; j < 8; ++j) {
    const RunSpan& a = s[j];
    if (a.dst - s[0].dst != j * pitch || a.p - s[0].p != j * across || a.count != s[0].count ||
        a.step != s[0].step || a.row_width != s[0].row_width || a.Usual() != s[0].Usual())
      return false;
  }
  return true;
}

// Walks eight side-by-side spans together wherever all eight are in a run and still side by side,
// and the rest line by line.
template <bool kTransparent>
void WalkEightLines(const RunSpan* s, ptrdiff_t pitch, ptrdiff_t across) {
  const int count = s[0].count;
  const ptrdiff_t usual = s[0].Usual();
  int k = 0;
  while (k < count) {
    int common = count - k;
    const uint8_t* at[8];
    bool together = true;
    for (int j = 0; j < 8; ++j) {
      uint32_t u, v;
      at[j] = s[j].At(k, u, v);
      common = std::min(common, s[j].RunFrom(k));
      together = together && at[j] == at[0] + j * across;
    }
    if (together) {
      CopyEightLines<kTransparent>(s[0].dst + k, pitch, at[0], usual, across, common);
    } else {
      for (int j = 0; j < 8; ++j) CopyRun<kTransparent>(s[j].dst + k, at[j], usual, common);
    }
    k += common;
  }
}

template <bool kTransparent>
void WalkRunSpans(RunSpans& runs) {
  int i = 0;
  ptrdiff_t pitch, across;
  while (i < runs.n) {
    if (i + 8 <= runs.n && SideBySide(runs.spans + i, pitch, across)) {
      WalkEightLines<kTransparent>(runs.spans + i, pitch, across);
      i += 8;
      continue;
    }
    const RunSpan& r = runs.spans[i++];
    WalkRuns<kTransparent>(r.dst, r.count, r.p, r.step, r.row_width, r.fu_bits, r.fv_bits, r.au, r.av);
  }
  runs.n = 0;
}

// The walk of the chosen path: short spans (most of a small sprite's) gain nothing from the
// eight-pixel set-up, and the scalar path walks every span one pixel at a time. Long spans along
// the Image's rows or columns go run by run on every path, into runs when it is given.
constexpr int kWideSpan = 32;
template <bool kTransparent>
__attribute__((always_inline)) inline void WalkSpan(platform::Path path, uint8_t* dst, int count,
                                                    const uint8_t* p, ptrdiff_t step, ptrdiff_t row_width,
                                                    uint32_t fu_bits, uint32_t fv_bits, uint32_t au,
                                                    uint32_t av, RunSpans* runs) {
  if (count >= kWideSpan) {
    if (CarriesAreRegular(fu_bits) && CarriesAreRegular(fv_bits)) {
      if (runs)
        runs->spans[runs->n++] = {dst, p, step, row_width, count, fu_bits, fv_bits, au, av};
      else
        WalkRuns<kTransparent>(dst, count, p, step, row_width, fu_bits, fv_bits, au, av);
      return;
    }
#if QUELLMAR_X86_WIDE
    if (path == platform::Path::kAvx2) {
      WalkAvx2<kTransparent>(dst, count, p, step, row_width, fu_bits, fv_bits, au, av);
      return;
    }
    if (path == platform::Path::kAvx2Loads) {
      WalkAvx2Loads<kTransparent>(dst, count, p, step, row_width, fu_bits, fv_bits, au, av);
      return;
    }
#endif
    if (path == platform::Path::kSse2) {
      WalkSse2<kTransparent>(dst, count, p, step, row_width, fu_bits, fv_bits, au, av);
      return;
    }
  }
  Walk<kTransparent>(dst, count, p, step, row_width, fu_bits, fv_bits, au, av);
}

// Columns xs + first .. xe - 1 of the span xs .. xe - 1 of one target row. The source column and
// row start at (col, row) at column xs, inside the Image, and step by an integer part plus a
// fraction in units of 1/10000 per pixel; a coordinate that leaves the Image is held at its edge.
template <bool kTransparent>
void DrawSpan(platform::Path path, uint8_t* dst, int xs, int xe, int first, const Source& src, int col,
              int row, int iu, int fu, int iv, int fv, RunSpans* runs) {
  // A fraction rounded up to a whole unit carries on every step.
  if (fu == kFractionUnit) {
    ++iu;
    fu = 0;
  }
  if (fv == kFractionUnit) {
    ++iv;
    fv = 0;
  }
  const int count = xe - xs;
  if (first < 0 || first >= count) return;
  // The fractions come from finite steps, so they are always 0..9999 here; anything else would be
  // a broken caller, and drawing nothing is the safe answer.
  if (fu < 0 || fu >= kFractionUnit || fv < 0 || fv >= kFractionUnit) return;
  const Axis u{col, iu, fu, src.w}, v{row, iv, fv, src.h};
  // Nearly every span stays inside the Image from end to end (the stepping is monotone, so both
  // ends inside is enough): one walk.
  const uint32_t fu_bits = BinaryFraction(fu), fv_bits = BinaryFraction(fv);
  const int last_u = u.At(count - 1), last_v = v.At(count - 1);
  if (first == 0 && last_u >= 0 && last_u < src.w && last_v >= 0 && last_v < src.h) {
    WalkSpan<kTransparent>(path, dst + xs, count, src.pixels + static_cast<int64_t>(row) * src.w + col,
                           iu + static_cast<ptrdiff_t>(iv) * src.w, src.w, fu_bits, fv_bits, 0, 0, runs);
    return;
  }
  // Otherwise up to three pieces: both coordinates inside, one held at an edge, both held.
  const int64_t leave_u = u.Leaves(count), leave_v = v.Leaves(count);
  int64_t k = first;
  while (k < count) {
    const bool u_in = k < leave_u, v_in = k < leave_v;
    int64_t end = count;
    if (u_in && leave_u < end) end = leave_u;
    if (v_in && leave_v < end) end = leave_v;
    const int c = u_in ? u.At(k) : u.Edge();
    const int r = v_in ? v.At(k) : v.Edge();
    const uint32_t piece_u = u_in ? fu_bits : 0, piece_v = v_in ? fv_bits : 0;
    // The binary accumulators after k steps, as if they had been stepped from 0.
    const uint32_t au = static_cast<uint32_t>(k) * piece_u, av = static_cast<uint32_t>(k) * piece_v;
    const ptrdiff_t step = (u_in ? iu : 0) + (v_in ? static_cast<ptrdiff_t>(iv) * src.w : 0);
    WalkSpan<kTransparent>(path, dst + xs + k, static_cast<int>(end - k),
                           src.pixels + static_cast<int64_t>(r) * src.w + c, step, v_in ? src.w : 0, piece_u,
                           piece_v, au, av, runs);
    k = end;
  }
}

// The edges of up to kBatch scan lines (padded to whole groups of four).
struct EdgeBatch {
  alignas(16) float lx[kBatch], lu[kBatch], lv[kBatch], rx[kBatch], ru[kBatch], rv[kBatch];
};
// The spans of those lines, ready for DrawSpan; draw is 0 for a line with nothing to draw.
struct SpanBatch {
  alignas(16) int32_t xs[kBatch], xe[kBatch], first[kBatch], col[kBatch], row[kBatch];
  alignas(16) int32_t iu[kBatch], fu[kBatch], iv[kBatch], fv[kBatch], draw[kBatch];
};
struct SpanLimits {
  int tw, w, h, x0, x1;  // target width, Image size, the window's columns
};

// SSE2 has no 32-bit min, max or select: these are the compare-and-mask forms.
inline __m128i Select(__m128i mask, __m128i yes, __m128i no) {
  return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}
inline __m128i Max(__m128i a, __m128i b) { return Select(_mm_cmpgt_epi32(a, b), a, b); }
inline __m128i Min(__m128i a, __m128i b) { return Select(_mm_cmplt_epi32(a, b), a, b); }

// Four floats rounded to the nearest integer (halves to even, as nearbyint does in the default
// rounding mode) or floored. Beyond +-2e9 (and for NaN) a coordinate is held at -2e9 or 2e9,
// which are both floats and ints, so clamping first is exact.
inline __m128 ClampToIntRange(__m128 f) {
  // max returns its second operand when the first is NaN.
  return _mm_min_ps(_mm_max_ps(f, _mm_set1_ps(-2e9f)), _mm_set1_ps(2e9f));
}
inline __m128i RoundFour(__m128 f) { return _mm_cvtps_epi32(ClampToIntRange(f)); }
inline __m128i FloorFour(__m128 f) {
  const __m128 c = ClampToIntRange(f);
  const __m128i i = _mm_cvttps_epi32(c);
  // The truncation went up for negative fractions: one less there (the mask is -1).
  return _mm_add_epi32(i, _mm_castps_si128(_mm_cmplt_ps(c, _mm_cvtepi32_ps(i))));
}

// Lines i .. i + 3 of a batch: step 9 of the algorithm up to the span's fixed-point steps, exactly
// as the scalar float and integer steps give them (each lane does the same IEEE operations).
void SetUpFourSpans(const EdgeBatch& e, int i, const SpanLimits& lim, SpanBatch& out) {
  const __m128 lx = _mm_load_ps(e.lx + i), lu = _mm_load_ps(e.lu + i), lv = _mm_load_ps(e.lv + i);
  const __m128 rx = _mm_load_ps(e.rx + i), ru = _mm_load_ps(e.ru + i), rv = _mm_load_ps(e.rv + i);
  const __m128i zero = _mm_setzero_si128();
  // Halves go to even: 90.5 starts at 90, 91.5 at 92.
  __m128i xs = RoundFour(_mm_add_ps(lx, _mm_set1_ps(0.5f)));
  __m128i xe = RoundFour(_mm_sub_ps(rx, _mm_set1_ps(0.5f)));
  const __m128i tw = _mm_set1_epi32(lim.tw);
  const __m128i empty = _mm_or_si128(
      _mm_or_si128(_mm_cmpgt_epi32(xs, _mm_sub_epi32(tw, _mm_set1_epi32(1))), _mm_cmplt_epi32(xe, zero)),
      _mm_cmpeq_epi32(xs, xe));
  // An empty line's lanes may divide by 0; their results are never used.
  const __m128 n = _mm_cvtepi32_ps(_mm_sub_epi32(xe, xs));
  const __m128 du = _mm_div_ps(_mm_sub_ps(ru, lu), n);
  const __m128 dv = _mm_div_ps(_mm_sub_ps(rv, lv), n);
  // The hidden columns left of the target still advance the source position.
  const __m128i left_of = _mm_cmplt_epi32(xs, zero);
  const __m128 k = _mm_cvtepi32_ps(_mm_sub_epi32(zero, xs));
  const __m128 lm = _mm_castsi128_ps(left_of);
  const __m128 cu = _mm_or_ps(_mm_and_ps(lm, _mm_add_ps(_mm_mul_ps(k, du), lu)), _mm_andnot_ps(lm, lu));
  const __m128 cv = _mm_or_ps(_mm_and_ps(lm, _mm_add_ps(_mm_mul_ps(k, dv), lv)), _mm_andnot_ps(lm, lv));
  __m128i col = FloorFour(cu), row = FloorFour(cv);
  xs = Max(xs, zero);
  xe = Min(xe, tw);
  // The window's columns: the span is stepped from xs as before, and drawn from first.
  const __m128i first = Max(zero, _mm_sub_epi32(_mm_set1_epi32(lim.x0), xs));
  xe = Min(xe, _mm_set1_epi32(lim.x1));
  const __m128i draw = _mm_andnot_si128(empty, _mm_cmpgt_epi32(_mm_sub_epi32(xe, xs), first));
  const __m128i iu = FloorFour(du), iv = FloorFour(dv);
  // The float of the floored step is floor(du) exactly while |du| < 2^24; beyond 1e7 every float
  // is a whole number and is its own floor.
  const __m128 abs_mask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
  const __m128 big = _mm_set1_ps(1e7f);
  const __m128 small_u = _mm_cmplt_ps(_mm_and_ps(du, abs_mask), big);
  const __m128 small_v = _mm_cmplt_ps(_mm_and_ps(dv, abs_mask), big);
  const __m128 du_floor = _mm_or_ps(_mm_and_ps(small_u, _mm_cvtepi32_ps(iu)), _mm_andnot_ps(small_u, du));
  const __m128 dv_floor = _mm_or_ps(_mm_and_ps(small_v, _mm_cvtepi32_ps(iv)), _mm_andnot_ps(small_v, dv));
  const __m128 unit = _mm_set1_ps(static_cast<float>(kFractionUnit));
  const __m128i fu = RoundFour(_mm_mul_ps(_mm_sub_ps(du, du_floor), unit));
  const __m128i fv = RoundFour(_mm_mul_ps(_mm_sub_ps(dv, dv_floor), unit));
  col = Max(zero, Min(col, _mm_set1_epi32(lim.w - 1)));
  row = Max(zero, Min(row, _mm_set1_epi32(lim.h - 1)));
  const auto store = [i](int32_t* to, __m128i v) { _mm_store_si128(reinterpret_cast<__m128i*>(to + i), v); };
  store(out.xs, xs);
  store(out.xe, xe);
  store(out.first, first);
  store(out.col, col);
  store(out.row, row);
  store(out.iu, iu);
  store(out.fu, fu);
  store(out.iv, iv);
  store(out.fv, fv);
  store(out.draw, draw);
}

// What Rasterise hands on for a shape it did not refuse.
struct Shape {
  int centre_x, centre_y;
  const uint8_t* image;
  int w, h;
  float half_w, half_h;
  double angle;
  bool rotate;
  uint8_t* page;
  int tw, th;
  const DrawWindow& window;
  platform::Path path;
};

template <bool kTransparent>
void DrawShape(const Shape& shape);  // below

// The one algorithm behind the five operations. Only the pixels inside window (target coordinates) are
// written; each of them gets the same colour as when the whole shape is drawn.
template <bool kTransparent>
void Rasterise(int centre_x, int centre_y, const uint8_t* image, float scale_x, float scale_y, double angle,
               bool rotate, platform::ImageBuffer* target, const DrawWindow& window = kWholeTarget,
               platform::Path path = platform::ChosenPath(platform::Loop::kRotatedSpans)) {
  if (!image) return;
  if (!(scale_x >= kSmallestScale)) scale_x = kSmallestScale;
  if (!(scale_y >= kSmallestScale)) scale_y = kSmallestScale;

  uint8_t* page;
  int tw, th;
  if (target) {
    if (target->Empty()) return;
    tw = target->Width();
    th = target->Height();
    if (target->bytes.size() < 4 + static_cast<size_t>(tw) * th) return;
    page = target->Data() + 4;
  } else {
    // The page itself is looked up after the quick refusal below, which most calls meet.
    page = nullptr;
    const platform::ScreenInfo info = platform::GetScreenInfo();
    tw = info.width;
    th = info.height;
    if (static_cast<int64_t>(tw) * th > platform::kPageBytes) return;
  }
  if (tw < 4 || th < 4) return;
  const int w = platform::ImageWidth(image);
  const int h = platform::ImageHeight(image);
  if (w < 2 || h < 2) return;

  const float half_w = static_cast<float>(w) / 2 * scale_x;
  const float half_h = static_cast<float>(h) / 2 * scale_y;
  // Most calls of a busy frame are for sprites far outside the view. Turned by any angle, no
  // corner lies farther than half_w + half_h from the centre on either axis, so when that square
  // (and a pixel for the rounding) misses the target, the bounding-box test below would refuse
  // the shape anyway: refuse it before the trigonometry.
  const float reach = half_w + half_h + 2;
  if (std::isfinite(reach) && (static_cast<float>(centre_x) - reach >= static_cast<float>(tw) ||
                               static_cast<float>(centre_x) + reach < 0 ||
                               static_cast<float>(centre_y) - reach >= static_cast<float>(th) ||
                               static_cast<float>(centre_y) + reach < 0))
    return;
  if (!page && !(page = platform::WorkPage())) return;
  DrawShape<kTransparent>(
      {centre_x, centre_y, image, w, h, half_w, half_h, angle, rotate, page, tw, th, window, path});
}

// Rasterise past its quick refusals. Kept out of line: its batches make a large stack frame, which
// the many refused calls of a busy frame need not set up.
template <bool kTransparent>
__attribute__((noinline)) void DrawShape(const Shape& shape) {
  const auto [centre_x, centre_y, image, w, h, half_w, half_h, angle, rotate, page, tw, th, window, path] =
      shape;
  Corner c[4] = {
      {-half_w, -half_h, 0, 0},
      {+half_w, -half_h, static_cast<float>(w - 1), 0},
      {+half_w, +half_h, static_cast<float>(w - 1), static_cast<float>(h - 1)},
      // One row short of corner 2: the left edge ends a row higher than the right.
      {-half_w, +half_h, 0, static_cast<float>(h - 2)},
  };

  if (rotate && angle != 0) {
    if (!std::isfinite(angle)) return;
    float a = static_cast<float>(angle * kDegreesToRadians);
    // Huge angles first come near a turn, so that the stepwise normalising below ends.
    if (std::fabs(a) > 1000.0f) a = std::fmod(a, kFullTurn);
    while (a < 0) a += kFullTurn;
    while (a >= kFullTurn) a += -kFullTurn;
    const float cos_a = std::cos(a);
    const float sin_a = std::sin(a);
    for (Corner& k : c) {
      const float x = k.x, y = k.y;
      k.x = x * cos_a - y * sin_a;
      k.y = x * sin_a + y * cos_a;
    }
  }

  int min_y = kBoxStart, max_y = -kBoxStart, min_x = kBoxStart, max_x = -kBoxStart;
  int top = 0;
  for (int i = 0; i < 4; ++i) {
    c[i].x = std::floor(c[i].x + static_cast<float>(centre_x));
    c[i].y = std::floor(c[i].y + static_cast<float>(centre_y));
    if (!(std::fabs(c[i].x) <= kCoordinateLimit && std::fabs(c[i].y) <= kCoordinateLimit)) return;
    const int ix = static_cast<int>(c[i].x), iy = static_cast<int>(c[i].y);
    if (iy < min_y) min_y = iy;
    if (iy > max_y) max_y = iy;
    if (ix < min_x) min_x = ix;
    if (ix > max_x) max_x = ix;
    if (c[i].y < c[top].y) top = i;
  }
  if (min_y == max_y || min_y >= th || max_y < 0 || min_x == max_x || min_x >= tw || max_x < 0) return;

  Walker left{-1, top, static_cast<int>(c[top].y)}, right{+1, top, static_cast<int>(c[top].y)};
  const Source src{image + 4, w, h};
  // Scanning stops at the target's (or the window's) last line; lines above the first drawn one
  // are stepped, not drawn.
  const int end_y = std::min({max_y, th, window.y1});
  const int first_y = std::max(0, window.y0);
  const auto step_edges = [&] {
    left.x += left.dx;
    left.u += left.du;
    left.v += left.dv;
    right.x += right.dx;
    right.u += right.du;
    right.v += right.dv;
  };
  int y = min_y;
  for (; y < end_y && y < first_y; ++y) {
    StartEdgeIfAtCorner(left, c, y);
    StartEdgeIfAtCorner(right, c, y);
    step_edges();
  }
  // The edges of a batch of lines are stepped first (a short chain of additions per line); then
  // the set-ups of their spans, a long chain of conversions and divisions per line that no line
  // needs from another, are worked out four lines at a time; then the spans are drawn.
  EdgeBatch edges;
  SpanBatch spans;
  const SpanLimits limits{tw, w, h, window.x0, window.x1};
  // The spans of runs wait for the end of their batch, unless the Image lies inside the target.
  const auto image_at = reinterpret_cast<uintptr_t>(image), page_at = reinterpret_cast<uintptr_t>(page);
  const bool apart = image_at + 4 + static_cast<uintptr_t>(w) * static_cast<uintptr_t>(h) <= page_at ||
                     page_at + static_cast<uintptr_t>(tw) * static_cast<uintptr_t>(th) <= image_at;
  RunSpans runs;
  RunSpans* const tiled = apart ? &runs : nullptr;
  const platform::ScreenLock lock;
  while (y < end_y) {
    const int y0 = y;
    const int lines = std::min(kBatch, end_y - y);
    for (int i = 0; i < lines; ++i, ++y) {
      StartEdgeIfAtCorner(left, c, y);
      StartEdgeIfAtCorner(right, c, y);
      edges.lx[i] = left.x;
      edges.lu[i] = left.u;
      edges.lv[i] = left.v;
      edges.rx[i] = right.x;
      edges.ru[i] = right.u;
      edges.rv[i] = right.v;
      step_edges();
    }
    // Lines past the batch's end make empty spans.
    for (int i = lines; i % 4; ++i)
      edges.lx[i] = edges.rx[i] = edges.lu[i] = edges.ru[i] = edges.lv[i] = edges.rv[i] = 0;
    for (int i = 0; i < lines; i += 4) SetUpFourSpans(edges, i, limits, spans);
    for (int i = 0; i < lines; ++i)
      if (spans.draw[i])
        DrawSpan<kTransparent>(path, page + static_cast<int64_t>(y0 + i) * tw, spans.xs[i], spans.xe[i],
                               spans.first[i], src, spans.col[i], spans.row[i], spans.iu[i], spans.fu[i],
                               spans.iv[i], spans.fv[i], tiled);
    if (runs.n) WalkRunSpans<kTransparent>(runs);
  }
}

}  // namespace

void DrawRotatedScaled(int x, int y, const uint8_t* image, float scale_x, float scale_y, double angle,
                       platform::ImageBuffer* target) {
  Rasterise<true>(x, y, image, scale_x, scale_y, angle, true, target);
}

void DrawRotated(int x, int y, const uint8_t* image, double angle, platform::ImageBuffer* target) {
  Rasterise<true>(x, y, image, 1.0f, 1.0f, angle, true, target);
}

void DrawRotatedOpaque(int x, int y, const uint8_t* image, double angle, platform::ImageBuffer* target) {
  Rasterise<false>(x, y, image, 1.0f, 1.0f, angle, true, target);
}

void DrawRotatedOpaqueInside(int x, int y, const uint8_t* image, double angle, const DrawWindow& window) {
  Rasterise<false>(x, y, image, 1.0f, 1.0f, angle, true, nullptr, window);
}

void DrawScaledOpaque(int x, int y, const uint8_t* image, float scale_x, float scale_y,
                      platform::ImageBuffer* target) {
  Rasterise<false>(x, y, image, scale_x, scale_y, 0.0, false, target);
}

namespace {

// A 200 x 200 picture turned by 17 degrees into a spare 256 x 256 Image: its spans are as long as
// a view's, and the set-up is the same for every path.
void RotatedSpansTrial(platform::Path path) {
  static platform::ImageBuffer picture, target;
  if (target.Empty()) {
    picture.Create(200, 200);
    for (size_t i = 4; i < picture.bytes.size(); ++i)
      picture.bytes[i] = static_cast<uint8_t>(i * 13 + i / 200);
    target.Create(256, 256);
  }
  Rasterise<false>(128, 128, picture.Data(), 1.0f, 1.0f, 17.0, true, &target, kWholeTarget, path);
}

}  // namespace

double ChooseRotatedSpanPath() {
  return platform::ChooseByMeasuring(platform::Loop::kRotatedSpans, RotatedSpansTrial);
}

}  // namespace render
