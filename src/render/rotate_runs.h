#pragma once
// The run-by-run walks of the rasteriser's spans (render/rotate.cpp) that run along the Image's
// rows or columns. The arguments of a span are those of the walks in render/rotate_walks.h.
#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace render {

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

// WalkByPixel's pixels, a run at a time (for fractions that pass CarriesAreRegular).
template <bool kTransparent>
void WalkRuns(uint8_t* dst, int count, const uint8_t* p, ptrdiff_t step, ptrdiff_t row_width,
              uint32_t fu_bits, uint32_t fv_bits, uint32_t au, uint32_t av);
// Walks the spans kept in runs (eight side-by-side lines together where they can be) and empties
// it; called at the end of each batch of lines.
template <bool kTransparent>
void WalkRunSpans(RunSpans& runs);

}  // namespace render
