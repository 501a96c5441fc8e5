#include "render/rotate.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "platform/screen.h"
#include "platform/simd.h"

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
  float x = 0, u = 0, v = 0;
  float dx = 0, du = 0, dv = 0;
};

int Wrap(int index) { return (index + 4) % 4; }

// Float to int for values known to be far inside the int range (clamped anyway).
int ToInt(float f) {
  if (!(f > -2e9f)) return -2000000000;
  if (f > 2e9f) return 2000000000;
  return static_cast<int>(f);
}

// Rounded to the nearest integer, halves to even, as nearbyint does in the default rounding mode:
// SSE2's conversion rounds by the same mode in one instruction, where nearbyint is a library call.
int RoundToInt(float f) {
  if (f > -2e9f && f < 2e9f) return _mm_cvtss_si32(_mm_set_ss(f));
  return ToInt(std::nearbyint(f));
}

// ToInt(floor(f)) without the baseline's long floor sequence: truncate, then step down when the
// truncation went up (negative fractions). Exact wherever an int holds the result.
int FloorToInt(float f) {
  if (!(f > -2e9f && f < 2e9f)) return ToInt(std::floor(f));
  const int i = static_cast<int>(f);
  return i - (f < static_cast<float>(i));
}

// Takes the next edge when the scan line has reached the walker's corner, skipping horizontal
// edges.
void StartEdgeIfAtCorner(Walker& w, const Corner* c, int y) {
  if (y != static_cast<int>(c[w.current].y)) return;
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
  for (int i = 0; x < count; ++i, ++x) {
    const uint8_t s = p[offset[i]];
    if (!kTransparent || s) dst[x] = s;
  }
}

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
      half[h] = static_cast<uint32_t>(p[static_cast<int32_t>(o01)]) |
                static_cast<uint32_t>(p[static_cast<int32_t>(o01 >> 32)]) << 8 |
                static_cast<uint32_t>(p[static_cast<int32_t>(o23)]) << 16 |
                static_cast<uint32_t>(p[static_cast<int32_t>(o23 >> 32)]) << 24;
    }
    __m128i out = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int32_t>(half[0])),
                                     _mm_cvtsi32_si128(static_cast<int32_t>(half[1])));
    if (kTransparent) {
      const __m128i under = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(dst + x));
      const __m128i clear = _mm_cmpeq_epi8(out, _mm_setzero_si128());
      out = _mm_or_si128(out, _mm_and_si128(clear, under));
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + x), out);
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
  for (int i = 0; x < count; ++i, ++x) {
    const uint8_t s = p[offset[i]];
    if (!kTransparent || s) dst[x] = s;
  }
}

// The walk for this processor (wide: AVX2 is there): short spans (most of a small sprite's) gain
// nothing from the eight-pixel set-up.
constexpr int kWideSpan = 32;
template <bool kTransparent>
void WalkSpan(bool wide, uint8_t* dst, int count, const uint8_t* p, ptrdiff_t step, ptrdiff_t row_width,
              uint32_t fu_bits, uint32_t fv_bits, uint32_t au, uint32_t av) {
  if (wide && count >= kWideSpan)
    WalkAvx2<kTransparent>(dst, count, p, step, row_width, fu_bits, fv_bits, au, av);
  else if (count >= kWideSpan)
    WalkSse2<kTransparent>(dst, count, p, step, row_width, fu_bits, fv_bits, au, av);
  else
    Walk<kTransparent>(dst, count, p, step, row_width, fu_bits, fv_bits, au, av);
}

// Columns xs + first .. xe - 1 of the span xs .. xe - 1 of one target row. The source column and
// row start at (col, row) at column xs, inside the Image, and step by an integer part plus a
// fraction in units of 1/10000 per pixel; a coordinate that leaves the Image is held at its edge.
template <bool kTransparent>
void DrawSpan(bool wide, uint8_t* dst, int xs, int xe, int first, const Source& src, int col, int row, int iu,
              int fu, int iv, int fv) {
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
    WalkSpan<kTransparent>(wide, dst + xs, count, src.pixels + static_cast<int64_t>(row) * src.w + col,
                           iu + static_cast<ptrdiff_t>(iv) * src.w, src.w, fu_bits, fv_bits, 0, 0);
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
    WalkSpan<kTransparent>(wide, dst + xs + k, static_cast<int>(end - k),
                           src.pixels + static_cast<int64_t>(r) * src.w + c, step, v_in ? src.w : 0, piece_u,
                           piece_v, au, av);
    k = end;
  }
}

// The one algorithm behind the five operations. Only the pixels inside window (target coordinates) are
// written; each of them gets the same colour as when the whole shape is drawn.
template <bool kTransparent>
void Rasterise(int centre_x, int centre_y, const uint8_t* image, float scale_x, float scale_y, double angle,
               bool rotate, platform::ImageBuffer* target, const DrawWindow& window = kWholeTarget) {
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
    page = platform::WorkPage();
    const platform::ScreenInfo info = platform::GetScreenInfo();
    tw = info.width;
    th = info.height;
    if (!page || static_cast<int64_t>(tw) * th > platform::kPageBytes) return;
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

  Walker left{-1, top}, right{+1, top};
  const Source src{image + 4, w, h};
  const bool wide = platform::SimdLevel() >= platform::Simd::kAvx2;
  // The set-ups of a batch of spans are worked out before any is drawn: each is a long chain of
  // conversions and divisions, but the lines do not depend on one another, so the processor can
  // overlap the chains of a whole batch instead of waiting for each in turn.
  struct Span {
    uint8_t* line;
    int xs, xe, first, col, row, iu, fu, iv, fv;
  };
  constexpr int kBatch = 32;
  Span batch[kBatch];
  // Scanning stops at the target's (or the window's) last line.
  const int end_y = std::min({max_y, th, window.y1});
  const int first_y = std::max(0, window.y0);
  platform::LockScreen();
  for (int y = min_y; y < end_y;) {
    int spans = 0;
    for (; y < end_y && spans < kBatch; ++y) {
      StartEdgeIfAtCorner(left, c, y);
      StartEdgeIfAtCorner(right, c, y);
      if (y >= first_y) {
        // Halves go to even: 90.5 starts at 90, 91.5 at 92.
        int xs = RoundToInt(left.x + 0.5f);
        int xe = RoundToInt(right.x - 0.5f);
        if (!(xs >= tw || xe < 0 || xs == xe)) {
          const float n = static_cast<float>(xe - xs);
          const float du = (right.u - left.u) / n;
          const float dv = (right.v - left.v) / n;
          int col, row;
          if (xs < 0) {
            // The hidden columns left of the target still advance the source position.
            const float k = static_cast<float>(-xs);
            col = FloorToInt(k * du + left.u);
            row = FloorToInt(k * dv + left.v);
            xs = 0;
          } else {
            col = FloorToInt(left.u);
            row = FloorToInt(left.v);
          }
          if (xe > tw) xe = tw;
          // The window's columns: the span is stepped from xs as before, and drawn from first.
          const int first = std::max(0, window.x0 - xs);
          if (xe > window.x1) xe = window.x1;
          if (xe - xs > first) {
            const int iu = FloorToInt(du), iv = FloorToInt(dv);
            // The float of the floored step is floor(du) exactly while |du| < 2^24.
            const float du_floor = std::fabs(du) < 1e7f ? static_cast<float>(iu) : std::floor(du);
            const float dv_floor = std::fabs(dv) < 1e7f ? static_cast<float>(iv) : std::floor(dv);
            const int fu = RoundToInt((du - du_floor) * kFractionUnit);
            const int fv = RoundToInt((dv - dv_floor) * kFractionUnit);
            col = col < 0 ? 0 : (col > w - 1 ? w - 1 : col);
            row = row < 0 ? 0 : (row > h - 1 ? h - 1 : row);
            batch[spans++] = {page + static_cast<int64_t>(y) * tw, xs, xe, first, col, row, iu, fu, iv, fv};
          }
        }
      }
      left.x += left.dx;
      left.u += left.du;
      left.v += left.dv;
      right.x += right.dx;
      right.u += right.du;
      right.v += right.dv;
    }
    for (int i = 0; i < spans; ++i) {
      const Span& b = batch[i];
      DrawSpan<kTransparent>(wide, b.line, b.xs, b.xe, b.first, src, b.col, b.row, b.iu, b.fu, b.iv, b.fv);
    }
  }
  platform::UnlockScreen();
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

}  // namespace render
