#pragma once
// The run-by-run walks of the rasteriser's spans along the Image's rows or columns, a part of
// render/rotate.cpp and included by it alone (with internal linkage, for the reason given in
// render/rotate_walks.h). The arguments of a span are those of the walks there.
#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "render/rotate_walks.h"

namespace render {
namespace {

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

// WalkByPixel's pixels, a run at a time (for fractions that pass CarriesAreRegular).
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
constexpr int kBatchLines = 32;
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
  RunSpan spans[3 * kBatchLines];  // a span is at most three pieces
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

}  // namespace
}  // namespace render
