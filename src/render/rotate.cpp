// The rasteriser behind every turned or scaled drawing: an Image mapped onto a quadrilateral, one
// scan line at a time. The algorithm, for a w x h Image drawn with its centre at (cx, cy):
//
//  1. Refuse what cannot draw: no Image, an Image under 2 x 2, a target under 4 x 4, or a shape
//     whose square of half_w + half_h + 2 around the centre misses the target (no corner of the
//     turned shape lies outside it), where half_w = w / 2 * scale_x and half_h = h / 2 * scale_y.
//  2. The four corners around the centre, clockwise from the top-left, (-half_w, -half_h),
//     (half_w, -half_h), (half_w, half_h), (-half_w, half_h), carry the source positions (u, v)
//     (0, 0), (w - 1, 0), (w - 1, h - 1) and (0, h - 2): one row short at the last corner, so
//     the left edge ends a row higher than the right.
//  3. Turned, unless the angle is 0 or the drawing does not turn: the angle in degrees times
//     0.017453292, as a float brought into [0, 2 pi); each corner (x, y) becomes
//     (x cos a - y sin a, x sin a + y cos a), in float.
//  4. Placed: each corner moved by (cx, cy) and floored. A corner farther out than 2^22 refuses
//     the shape, as does a bounding box of no height or width or one wholly off the target.
//  5. Two edge walkers start at the topmost corner (the first of equals): the left one takes the
//     corners backwards (3, 2, 1, 0 from corner 0), the right one forwards. Each steps x, u and v
//     down its edge by the edge's change per line (its change over its height) and takes the next
//     edge on reaching its corner's line, skipping edges of no height.
//  6. Lines from the topmost corner's down to, not including, the lowest corner's (or the target's
//     or the window's end) are scanned; those above the target or the window are stepped only.
//  7. A line's span covers columns round(left x + 0.5) up to, not including,
//     round(right x - 0.5), halves to even; nothing when it starts right of the target, ends left
//     of it or is empty.
//  8. The source steps per pixel du = (right u - left u) / n and dv = (right v - left v) / n, n the
//     span's length. A span that starts left of the target starts its source as many steps on;
//     the start column and row are the floors of the source position, held inside the Image, and
//     the span is cut to the target and the window.
//  9. Each step becomes fixed point: a whole part floor(du) and a fraction
//     round((du - floor(du)) * 10000) in units of 1/10000 (a fraction of 10000 is one whole step).
// 10. Pixel k of the span reads column col + floor(k * (whole * 10000 + fraction) / 10000), the
//     row likewise; a coordinate that leaves the Image stays at the edge it crossed. Drawn with
//     colour 0 transparent, a 0 leaves the target pixel as it was.
//
// Kept fast without changing a pixel: the fractions become 32-bit binary fractions that carry at
// exactly the same steps (BinaryFraction); the lines go in batches of kBatchLines, whose edges are
// stepped first and whose spans are set up four at a time (steps 7 to 9, the same IEEE operations
// in each lane); long spans are walked eight pixels at a time (render/rotate_walks.h), and spans
// along the Image's rows or columns run by run, eight neighbouring lines at once where they walk
// side by side (render/rotate_runs.h).
#include "render/rotate.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/screen.h"
#include "render/rotate_runs.h"
#include "render/rotate_walks.h"
#include "render/simd.h"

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

// The walk of the chosen path: short spans (most of a small sprite's) gain nothing from the
// eight-pixel set-up, and the scalar path walks every span one pixel at a time. Long spans along
// the Image's rows or columns go run by run on every path, into runs when it is given.
constexpr int kWideSpan = 32;
template <bool kTransparent>
__attribute__((always_inline)) inline void WalkSpan(render::Path path, uint8_t* dst, int count,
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
    if (path == render::Path::kAvx2) {
      WalkAvx2<kTransparent>(dst, count, p, step, row_width, fu_bits, fv_bits, au, av);
      return;
    }
    if (path == render::Path::kAvx2Loads) {
      WalkAvx2Loads<kTransparent>(dst, count, p, step, row_width, fu_bits, fv_bits, au, av);
      return;
    }
#endif
    if (path == render::Path::kSse2) {
      WalkSse2<kTransparent>(dst, count, p, step, row_width, fu_bits, fv_bits, au, av);
      return;
    }
  }
  WalkByPixel<kTransparent>(dst, count, p, step, row_width, fu_bits, fv_bits, au, av);
}

// Columns xs + first .. xe - 1 of the span xs .. xe - 1 of one target row. The source column and
// row start at (col, row) at column xs, inside the Image, and step by an integer part plus a
// fraction in units of 1/10000 per pixel; a coordinate that leaves the Image is held at its edge.
template <bool kTransparent>
void DrawSpan(render::Path path, uint8_t* dst, int xs, int xe, int first, const Source& src, int col, int row,
              int iu, int fu, int iv, int fv, RunSpans* runs) {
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

// The edges of up to kBatchLines scan lines (padded to whole groups of four).
struct EdgeBatch {
  alignas(16) float lx[kBatchLines], lu[kBatchLines], lv[kBatchLines], rx[kBatchLines], ru[kBatchLines],
      rv[kBatchLines];
};
// The spans of those lines, ready for DrawSpan; draw is 0 for a line with nothing to draw.
struct SpanBatch {
  alignas(16) int32_t xs[kBatchLines], xe[kBatchLines], first[kBatchLines], col[kBatchLines],
      row[kBatchLines];
  alignas(16) int32_t iu[kBatchLines], fu[kBatchLines], iv[kBatchLines], fv[kBatchLines], draw[kBatchLines];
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

// Lines i .. i + 3 of a batch: steps 7 to 9 of the algorithm (the span, its source start and its
// fixed-point steps), exactly as the scalar float and integer steps give them (each lane does the same IEEE
// operations).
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
  render::Path path;
};

template <bool kTransparent>
void DrawShape(const Shape& shape);  // below

// The one algorithm behind the five operations. Only the pixels inside window (target coordinates) are
// written; each of them gets the same colour as when the whole shape is drawn.
template <bool kTransparent>
void Rasterise(int centre_x, int centre_y, const uint8_t* image, float scale_x, float scale_y, double angle,
               bool rotate, platform::ImageBuffer* target, const DrawWindow& window = kWholeTarget,
               render::Path path = render::ChosenPath(render::Loop::kRotatedSpans)) {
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
  // Held here rather than in DrawShape, whose scan-line loop then needs no unwinding path.
  const platform::ScreenLock lock;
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
  while (y < end_y) {
    const int y0 = y;
    const int lines = std::min(kBatchLines, end_y - y);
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
void RotatedSpansTrial(render::Path path) {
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
  return render::ChooseByMeasuring(render::Loop::kRotatedSpans, RotatedSpansTrial);
}

}  // namespace render
