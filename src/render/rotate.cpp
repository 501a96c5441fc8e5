#include "render/rotate.h"

#include <cmath>
#include <cstdint>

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

// Columns xs .. xe - 1 of one target row. The source column and row start at (col, row) and step
// by an integer part plus a fraction in units of 1/10000 per pixel.
template <bool kTransparent>
void DrawSpan(uint8_t* dst, int xs, int xe, const Source& src, int col, int row, int iu, int fu, int iv,
              int fv) {
  const int count = xe - xs;
  // The stepping is monotone on each axis, so when both ends of the span lie inside the Image no
  // pixel can leave it and the loop needs no clamping.
  const int64_t last = count - 1;
  const int64_t col_end = col + last * iu + last * fu / kFractionUnit;
  const int64_t row_end = row + last * iv + last * fv / kFractionUnit;
  int au = 0, av = 0;
  if (col_end >= 0 && col_end < src.w && row_end >= 0 && row_end < src.h) {
    int64_t offset = static_cast<int64_t>(row) * src.w + col;
    const int64_t step = iu + static_cast<int64_t>(iv) * src.w;
    for (int x = xs; x < xe; ++x) {
      const uint8_t s = src.pixels[offset];
      if (!kTransparent || s) dst[x] = s;
      offset += step;
      au += fu;
      if (au >= kFractionUnit) {
        offset += 1;
        au -= kFractionUnit;
      }
      av += fv;
      if (av >= kFractionUnit) {
        offset += src.w;
        av -= kFractionUnit;
      }
    }
    return;
  }
  // Rounding carried a coordinate past an edge of the Image: hold it inside.
  for (int x = xs; x < xe; ++x) {
    const uint8_t s = src.pixels[static_cast<int64_t>(row) * src.w + col];
    if (!kTransparent || s) dst[x] = s;
    col += iu;
    row += iv;
    au += fu;
    if (au >= kFractionUnit) {
      ++col;
      au -= kFractionUnit;
    }
    av += fv;
    if (av >= kFractionUnit) {
      ++row;
      av -= kFractionUnit;
    }
    if (col < 0) col = 0;
    if (col > src.w - 1) col = src.w - 1;
    if (row < 0) row = 0;
    if (row > src.h - 1) row = src.h - 1;
  }
}

// The one algorithm behind the four operations.
template <bool kTransparent>
void Rasterise(int centre_x, int centre_y, const uint8_t* image, float scale_x, float scale_y, double angle,
               bool rotate, platform::ImageBuffer* target) {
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
  platform::LockScreen();
  for (int y = min_y; y < max_y;) {
    StartEdgeIfAtCorner(left, c, y);
    StartEdgeIfAtCorner(right, c, y);
    if (y >= 0) {
      // Halves go to even: 90.5 starts at 90, 91.5 at 92.
      int xs = ToInt(std::nearbyint(left.x + 0.5f));
      int xe = ToInt(std::nearbyint(right.x - 0.5f));
      if (!(xs >= tw || xe < 0 || xs == xe)) {
        const float n = static_cast<float>(xe - xs);
        const float du = (right.u - left.u) / n;
        const float dv = (right.v - left.v) / n;
        int col, row;
        if (xs < 0) {
          // The hidden columns left of the target still advance the source position.
          const float k = static_cast<float>(-xs);
          col = ToInt(std::floor(k * du + left.u));
          row = ToInt(std::floor(k * dv + left.v));
          xs = 0;
        } else {
          col = ToInt(std::floor(left.u));
          row = ToInt(std::floor(left.v));
        }
        if (xe > tw) xe = tw;
        if (xe > xs) {
          const float du_floor = std::floor(du), dv_floor = std::floor(dv);
          const int iu = ToInt(du_floor), iv = ToInt(dv_floor);
          const int fu = ToInt(std::nearbyint((du - du_floor) * kFractionUnit));
          const int fv = ToInt(std::nearbyint((dv - dv_floor) * kFractionUnit));
          col = col < 0 ? 0 : (col > w - 1 ? w - 1 : col);
          row = row < 0 ? 0 : (row > h - 1 ? h - 1 : row);
          DrawSpan<kTransparent>(page + static_cast<int64_t>(y) * tw, xs, xe, src, col, row, iu, fu, iv, fv);
        }
      }
    }
    left.x += left.dx;
    left.u += left.du;
    left.v += left.dv;
    right.x += right.dx;
    right.u += right.du;
    right.v += right.dv;
    ++y;
    if (y >= th) break;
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

void DrawScaledOpaque(int x, int y, const uint8_t* image, float scale_x, float scale_y,
                      platform::ImageBuffer* target) {
  Rasterise<false>(x, y, image, scale_x, scale_y, 0.0, false, target);
}

}  // namespace render
