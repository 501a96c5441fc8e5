#include "platform/draw.h"

#include <algorithm>
#include <cmath>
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

// Puts an Image clipped to the page; transparent skips colour 0.
void PutImage(int x, int y, const uint8_t* image, bool transparent) {
  if (!image) return;
  const int w = ImageWidth(image), h = ImageHeight(image);
  const uint8_t* src = image + 4;
  uint8_t* page = WorkPage();
  LockScreen();
  for (int row = std::max(0, -y); row < h && y + row < kScreenHeight; ++row) {
    const int x_start = std::max(0, -x);
    const int x_end = std::min(w, kScreenWidth - x);
    const uint8_t* s = src + static_cast<size_t>(row) * w;
    uint8_t* d = page + (y + row) * kScreenWidth + x;
    for (int col = x_start; col < x_end; ++col) {
      if (!transparent || s[col]) d[col] = s[col];
    }
  }
  UnlockScreen();
}

}  // namespace

void PutPixel(int x, int y, int colour) {
  if (OnPage(x, y)) WorkPage()[y * kScreenWidth + x] = static_cast<uint8_t>(colour);
}

int GetPixel(int x, int y) { return OnPage(x, y) ? WorkPage()[y * kScreenWidth + x] : 0; }

void DrawLine(int x1, int y1, int x2, int y2, int colour) {
  // Bresenham; each point is clipped on its own.
  int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    PutPixel(x1, y1, colour);
    if (x1 == x2 && y1 == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x1 += sx; }
    if (e2 <= dx) { err += dx; y1 += sy; }
  }
}

void DrawBox(int x1, int y1, int x2, int y2, int colour) {
  FillRun(x1, x2, y1, static_cast<uint8_t>(colour));
  FillRun(x1, x2, y2, static_cast<uint8_t>(colour));
  for (int y = std::min(y1, y2) + 1; y < std::max(y1, y2); ++y) {
    PutPixel(x1, y, colour);
    PutPixel(x2, y, colour);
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
  const int w = x2 - x1 + 1, h = y2 - y1 + 1;
  // The width is stored as width * 8 in 16 bits.
  if (w > 8191 || h > 65535) return;
  if (static_cast<size_t>(w) * h + 4 > dst.bytes.size()) return;
  uint8_t* out = dst.bytes.data();
  SetImageHeader(out, w, h);
  const uint8_t* page = WorkPage();
  for (int row = 0; row < h; ++row) {
    uint8_t* d = out + 4 + static_cast<size_t>(row) * w;
    const int y = y1 + row;
    for (int col = 0; col < w; ++col) {
      const int x = x1 + col;
      d[col] = OnPage(x, y) ? page[y * kScreenWidth + x] : 0;
    }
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
