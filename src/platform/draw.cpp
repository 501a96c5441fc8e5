#include "platform/draw.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/screen.h"

namespace platform {
namespace {

bool OnPage(int x, int y) { return x >= 0 && y >= 0 && x < kScreenWidth && y < kScreenHeight; }

// Fills one clipped horizontal run.
void FillRun(int x1, int x2, int y, uint8_t colour) {
  if (y < 0 || y >= kScreenHeight) return;
  if (x1 > x2) std::swap(x1, x2);
  x1 = std::max(x1, 0);
  x2 = std::min(x2, kScreenWidth - 1);
  if (x1 > x2) return;
  std::memset(WorkPage() + y * kScreenWidth + x1, colour, x2 - x1 + 1);
}

// Copies n pixels of a row, leaving the target under colour-0 pixels as it was; SSE2 masks do 16
// at a time.
void CopyRowTransparent(uint8_t* dst, const uint8_t* src, int n) {
  int i = 0;
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= n; i += 16) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<__m128i*>(dst + i));
    const __m128i keep = _mm_cmpeq_epi8(s, zero);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(s, _mm_and_si128(keep, d)));
  }
  for (; i < n; ++i)
    if (src[i]) dst[i] = src[i];
}

// Puts an Image clipped to the page, row by row; transparent skips colour 0.
void PutImage(int x, int y, const uint8_t* image, bool transparent) {
  if (!image) return;
  const int w = ImageWidth(image), h = ImageHeight(image);
  // The visible part, in Image columns and rows (64-bit: x and y may be anywhere).
  const int64_t col0 = std::max<int64_t>(0, -static_cast<int64_t>(x));
  const int64_t col1 = std::min<int64_t>(w, static_cast<int64_t>(kScreenWidth) - x);
  const int64_t row0 = std::max<int64_t>(0, -static_cast<int64_t>(y));
  const int64_t row1 = std::min<int64_t>(h, static_cast<int64_t>(kScreenHeight) - y);
  if (col0 >= col1 || row0 >= row1) return;
  const int n = static_cast<int>(col1 - col0);
  uint8_t* page = WorkPage();
  const ScreenLock lock;
  for (int64_t row = row0; row < row1; ++row) {
    const uint8_t* s = image + 4 + row * w + col0;
    uint8_t* d = page + (y + row) * kScreenWidth + x + col0;
    if (transparent)
      CopyRowTransparent(d, s, n);
    else
      std::memcpy(d, s, n);
  }
}

}  // namespace

void PutPixel(int x, int y, int colour) {
  if (OnPage(x, y)) WorkPage()[y * kScreenWidth + x] = static_cast<uint8_t>(colour);
}

void DrawLine(int x1, int y1, int x2, int y2, int colour) {
  // Bresenham; each point is clipped on its own. The page is looked up once: the star field draws
  // thousands of these three-pixel lines a frame.
  uint8_t* page = WorkPage();
  const uint8_t c = static_cast<uint8_t>(colour);
  int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    if (OnPage(x1, y1)) page[y1 * kScreenWidth + x1] = c;
    if (x1 == x2 && y1 == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

void FillBox(int x1, int y1, int x2, int y2, int colour) {
  if (y1 > y2) std::swap(y1, y2);
  y1 = std::max(y1, 0);
  y2 = std::min(y2, kScreenHeight - 1);
  for (int y = y1; y <= y2; ++y) FillRun(x1, x2, y, static_cast<uint8_t>(colour));
}

void FillCircle(int cx, int cy, int radius, int colour, float aspect) {
  if (radius < 0) return;
  const float ry = radius * aspect;
  const int rows = static_cast<int>(std::ceil(std::fabs(ry)));
  for (int dy = -rows; dy <= rows; ++dy) {
    const float v = ry != 0 ? dy / ry : 0.0f;
    if (v * v > 1.0f) continue;
    const int half = static_cast<int>(std::lrint(radius * std::sqrt(1.0f - v * v)));
    FillRun(cx - half, cx + half, cy + dy, static_cast<uint8_t>(colour));
  }
}

void GrabImage(int x1, int y1, int x2, int y2, ImageBuffer& dst) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const int64_t w = static_cast<int64_t>(x2) - x1 + 1, h = static_cast<int64_t>(y2) - y1 + 1;
  // The width is stored as width * 8 in 16 bits.
  if (w > 8191 || h > 65535) return;
  if (static_cast<size_t>(w * h) + 4 > dst.bytes.size()) return;
  uint8_t* out = dst.bytes.data();
  SetImageHeader(out, static_cast<int>(w), static_cast<int>(h));
  const uint8_t* page = WorkPage();
  // The columns that lie on the page, relative to x1; the rest of each row reads as 0.
  const int64_t on0 = std::clamp<int64_t>(-static_cast<int64_t>(x1), 0, w);
  const int64_t on1 = std::clamp<int64_t>(static_cast<int64_t>(kScreenWidth) - x1, on0, w);
  for (int64_t row = 0; row < h; ++row) {
    uint8_t* d = out + 4 + row * w;
    const int64_t y = y1 + row;
    if (y < 0 || y >= kScreenHeight || on0 == on1) {
      std::memset(d, 0, w);
      continue;
    }
    std::memset(d, 0, on0);
    std::memcpy(d + on0, page + y * kScreenWidth + x1 + on0, on1 - on0);
    std::memset(d + on1, 0, w - on1);
  }
}

void PutImageOpaque(int x, int y, const uint8_t* image) { PutImage(x, y, image, false); }
void PutImageTransparent(int x, int y, const uint8_t* image) { PutImage(x, y, image, true); }

void FillImage(ImageBuffer& dst, int colour) {
  if (dst.Empty()) return;
  const size_t n = static_cast<size_t>(dst.Width()) * dst.Height();
  std::memset(dst.bytes.data() + 4, colour & 255, std::min(n, dst.bytes.size() - 4));
}

}  // namespace platform
