#include "render/palette_convert.h"

#include <emmintrin.h>

#include "render/simd.h"
#if QUELLMAR_X86_WIDE
#include <immintrin.h>
#endif

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace render {
namespace {

// One row, any kernel's leftover pixels.
void RowScalar(const uint8_t* in, int n, const uint32_t* table, uint32_t* out) {
  for (int i = 0; i < n; ++i) out[i] = table[in[i]];
}

// Four table entries as one SSE2 vector.
inline __m128i Four(const uint8_t* in, const uint32_t* table) {
  const __m128i a = _mm_cvtsi32_si128(static_cast<int>(table[in[0]]));
  const __m128i b = _mm_cvtsi32_si128(static_cast<int>(table[in[1]]));
  const __m128i c = _mm_cvtsi32_si128(static_cast<int>(table[in[2]]));
  const __m128i d = _mm_cvtsi32_si128(static_cast<int>(table[in[3]]));
  return _mm_unpacklo_epi64(_mm_unpacklo_epi32(a, b), _mm_unpacklo_epi32(c, d));
}

void RowSse2(const uint8_t* in, int n, const uint32_t* table, uint32_t* out) {
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i v0 = Four(in + i, table), v1 = Four(in + i + 4, table);
    const __m128i v2 = Four(in + i + 8, table), v3 = Four(in + i + 12, table);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), v0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4), v1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), v2);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 12), v3);
  }
  RowScalar(in + i, n - i, table, out + i);
}

// Runs row(in, n, out) for every row; the VBMI kernel loads its planes once per picture.
template <typename Row>
void EachRow(const uint8_t* page, int width, int height, uint32_t* out, int out_pitch, Row row) {
  for (int y = 0; y < height; ++y)
    row(page + static_cast<size_t>(y) * width,
        reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(out) + static_cast<ptrdiff_t>(y) * out_pitch));
}

#if QUELLMAR_X86_WIDE
__attribute__((target("avx2"))) void RowAvx2(const uint8_t* in, int n, const uint32_t* table, uint32_t* out) {
  const int* entries = reinterpret_cast<const int*>(table);
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m256i a = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + i)));
    const __m256i b = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + i + 8)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_i32gather_epi32(entries, a, 4));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + 8), _mm256_i32gather_epi32(entries, b, 4));
  }
  RowScalar(in + i, n - i, table, out + i);
}

// The table split into its four byte planes (blue, green, red, alpha), each 256 bytes in four
// registers, looked up 64 pixels at a time with two-register byte permutes.
struct Planes {
  __m512i quarter[4][4];  // [byte][quarter of the 256 entries]
};

__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void RowAvx512Vbmi(const uint8_t* in, int n,
                                                                          const uint32_t* table,
                                                                          uint32_t* out,
                                                                          const Planes& planes) {
  // The four results of each 128-bit lane come out of the unpacks as pixels 0-3, 4-7, 8-11 and
  // 12-15 of that lane; this order of the input makes the four stores land in picture order.
  alignas(64) static const uint8_t kOrder[64] = {
      0,  1,  2,  3,  16, 17, 18, 19, 32, 33, 34, 35, 48, 49, 50, 51,  //
      4,  5,  6,  7,  20, 21, 22, 23, 36, 37, 38, 39, 52, 53, 54, 55,  //
      8,  9,  10, 11, 24, 25, 26, 27, 40, 41, 42, 43, 56, 57, 58, 59,  //
      12, 13, 14, 15, 28, 29, 30, 31, 44, 45, 46, 47, 60, 61, 62, 63};
  const __m512i order = _mm512_load_si512(kOrder);
  int i = 0;
  for (; i + 64 <= n; i += 64) {
    // (The zero-masking form with every lane kept: the plain one trips a false warning in GCC 12.)
    const __m512i index = _mm512_maskz_permutexvar_epi8(~0ull, order, _mm512_loadu_si512(in + i));
    const __mmask64 upper = _mm512_movepi8_mask(index);  // entries 128..255
    __m512i byte[4];
    for (int c = 0; c < 4; ++c) {
      const __m512i low = _mm512_permutex2var_epi8(planes.quarter[c][0], index, planes.quarter[c][1]);
      const __m512i high = _mm512_permutex2var_epi8(planes.quarter[c][2], index, planes.quarter[c][3]);
      byte[c] = _mm512_mask_blend_epi8(upper, low, high);
    }
    const __m512i bg_lo = _mm512_unpacklo_epi8(byte[0], byte[1]),
                  bg_hi = _mm512_unpackhi_epi8(byte[0], byte[1]);
    const __m512i ra_lo = _mm512_unpacklo_epi8(byte[2], byte[3]),
                  ra_hi = _mm512_unpackhi_epi8(byte[2], byte[3]);
    _mm512_storeu_si512(out + i, _mm512_unpacklo_epi16(bg_lo, ra_lo));
    _mm512_storeu_si512(out + i + 16, _mm512_unpackhi_epi16(bg_lo, ra_lo));
    _mm512_storeu_si512(out + i + 32, _mm512_unpacklo_epi16(bg_hi, ra_hi));
    _mm512_storeu_si512(out + i + 48, _mm512_unpackhi_epi16(bg_hi, ra_hi));
  }
  RowScalar(in + i, n - i, table, out + i);
}

__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void LoadPlanes(const uint32_t* table,
                                                                       Planes& planes) {
  alignas(64) uint8_t bytes[4][256];
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 4; ++c) bytes[c][i] = static_cast<uint8_t>(table[i] >> (8 * c));
  for (int c = 0; c < 4; ++c)
    for (int q = 0; q < 4; ++q) planes.quarter[c][q] = _mm512_load_si512(bytes[c] + 64 * q);
}

__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void PageAvx512Vbmi(const uint8_t* page, int width,
                                                                           int height, const uint32_t* table,
                                                                           uint32_t* out, int out_pitch) {
  Planes planes;
  LoadPlanes(table, planes);
  EachRow(page, width, height, out, out_pitch,
          [&](const uint8_t* in, uint32_t* o) { RowAvx512Vbmi(in, width, table, o, planes); });
}
#endif

// A strip of a page (640 x 16) through a fixed table, for the start-up timing.
void PageToArgbTrial(Path path) {
  static std::vector<uint8_t> page;
  static std::vector<uint32_t> out;
  static uint32_t table[256];
  constexpr int kWidth = 640, kHeight = 16;
  if (page.empty()) {
    page.resize(kWidth * kHeight);
    out.resize(kWidth * kHeight);
    for (size_t i = 0; i < page.size(); ++i) page[i] = static_cast<uint8_t>(i * 7 + i / 640);
    for (uint32_t i = 0; i < 256; ++i) table[i] = 0xFF000000u | (i * 0x010305u);
  }
  PageToArgbWith(path, page.data(), kWidth, kHeight, table, out.data(), kWidth * 4);
}

}  // namespace

void BuildArgbTable(const platform::Rgb* palette, uint32_t* table) {
  for (int i = 0; i < 256; ++i)
    table[i] = 0xFF000000u | (static_cast<uint32_t>(palette[i].r) << 16) |
               (static_cast<uint32_t>(palette[i].g) << 8) | palette[i].b;
}

void PageToArgbWith(Path path, const uint8_t* page, int width, int height, const uint32_t* table,
                    uint32_t* out, int out_pitch) {
  if (width <= 0 || height <= 0) return;
#if QUELLMAR_X86_WIDE
  if (path == Path::kAvx512 && ProcessorRuns(path)) {
    PageAvx512Vbmi(page, width, height, table, out, out_pitch);
    return;
  }
  if (path == Path::kAvx2 && ProcessorRuns(path)) {
    EachRow(page, width, height, out, out_pitch,
            [&](const uint8_t* in, uint32_t* o) { RowAvx2(in, width, table, o); });
    return;
  }
#endif
  EachRow(page, width, height, out, out_pitch,
          [&](const uint8_t* in, uint32_t* o) { RowSse2(in, width, table, o); });
}

void PageToArgb(const uint8_t* page, int width, int height, const uint32_t* table, uint32_t* out,
                int out_pitch) {
  PageToArgbWith(ChosenPath(Loop::kPageToArgb), page, width, height, table, out, out_pitch);
}

double ChoosePageToArgbPath() { return ChooseByMeasuring(Loop::kPageToArgb, PageToArgbTrial); }

void PageToArgbScaled(const uint8_t* page, int width, int height, const uint32_t* table, int scale,
                      uint32_t* out, int out_pitch) {
  if (scale < 1 || scale > 8 || width <= 0 || height <= 0) return;
  if (scale == 1) {
    PageToArgb(page, width, height, table, out, out_pitch);
    return;
  }
  // Source rows are converted a band at a time into a spare buffer (one call, so the wide kernels
  // set up once per band), then each is widened into its output rows.
  constexpr int kBand = 16;
  static thread_local std::vector<uint32_t> band;
  if (band.size() < static_cast<size_t>(width) * kBand) band.resize(static_cast<size_t>(width) * kBand);
  auto* bytes = reinterpret_cast<uint8_t*>(out);
  for (int y0 = 0; y0 < height; y0 += kBand) {
    const int rows = height - y0 < kBand ? height - y0 : kBand;
    PageToArgb(page + static_cast<size_t>(y0) * width, width, rows, table, band.data(), width * 4);
    for (int i = 0; i < rows; ++i) {
      const uint32_t* line = band.data() + static_cast<size_t>(i) * width;
      const int y = y0 + i;
      auto* first = reinterpret_cast<uint32_t*>(bytes + static_cast<ptrdiff_t>(y) * scale * out_pitch);
      if (scale == 2) {
        // Both output rows written from the same registers, rather than the second copied from
        // the first.
        auto* second = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(first) + out_pitch);
        int x = 0;
        // Four pixels at a time, each written twice across on both rows.
        const auto double_pixels = [&](auto store) {
          for (; x + 4 <= width; x += 4) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + x));
            const __m128i lo = _mm_unpacklo_epi32(v, v), hi = _mm_unpackhi_epi32(v, v);
            store(first + 2 * x, lo);
            store(first + 2 * x + 4, hi);
            store(second + 2 * x, lo);
            store(second + 2 * x + 4, hi);
          }
        };
        // A window's pixels are written and not read back here: streaming stores skip fetching
        // each cache line first, which halves the memory traffic (they need 16-byte alignment).
        if (((reinterpret_cast<uintptr_t>(first) | reinterpret_cast<uintptr_t>(second)) & 15) == 0)
          double_pixels([](uint32_t* to, __m128i v) { _mm_stream_si128(reinterpret_cast<__m128i*>(to), v); });
        double_pixels([](uint32_t* to, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(to), v); });
        for (; x < width; ++x) first[2 * x] = first[2 * x + 1] = second[2 * x] = second[2 * x + 1] = line[x];
        continue;
      }
      for (int x = 0; x < width; ++x)
        for (int k = 0; k < scale; ++k) first[scale * x + k] = line[x];
      for (int k = 1; k < scale; ++k)
        std::memcpy(bytes + (static_cast<ptrdiff_t>(y) * scale + k) * out_pitch, first,
                    static_cast<size_t>(width) * scale * 4);
    }
  }
  // The streamed pixels are in memory before anyone else (the window system) reads them.
  _mm_sfence();
}

platform::PixelLoops PagePixelLoops() { return {BuildArgbTable, PageToArgb, PageToArgbScaled}; }

}  // namespace render
