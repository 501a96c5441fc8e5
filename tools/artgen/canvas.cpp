/*
 * Draws on palette-index pictures, where every write goes through Set and so skips pixels outside.
 * ShadeBuf holds a ramp and a continuous shade per pixel and turns them into indices.
 */
#include "canvas.h"

#include "detmath.h"
#include "palette.h"

namespace artgen {

void Canvas::Blit(const Canvas& src, int x, int y, bool transparent) {
  for (int j = 0; j < src.h; ++j)
    for (int i = 0; i < src.w; ++i) {
      uint8_t c = src.px[j * src.w + i];
      if (c != 0 || !transparent) Set(x + i, y + j, c);
    }
}

void Canvas::FillRect(int x0, int y0, int x1, int y1, int c) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) Set(x, y, c);
}

void Canvas::Frame(int x0, int y0, int x1, int y1, int c) {
  for (int x = x0; x <= x1; ++x) {
    Set(x, y0, c);
    Set(x, y1, c);
  }
  for (int y = y0; y <= y1; ++y) {
    Set(x0, y, c);
    Set(x1, y, c);
  }
}

// Parts of the rectangle outside the source read as 0 through At.
Canvas Canvas::Crop(int x, int y, int cw, int ch) const {
  Canvas out(cw, ch);
  for (int j = 0; j < ch; ++j)
    for (int i = 0; i < cw; ++i) out.px[j * cw + i] = At(x + i, y + j);
  return out;
}

bool Canvas::Any() const {
  for (uint8_t c : px)
    if (c) return true;
  return false;
}

void ShadeBuf::Put(int x, int y, int r, double s, bool dith) {
  if (!In(x, y)) return;
  int i = y * w + x;
  ramp[i] = static_cast<int16_t>(r);
  shade[i] = static_cast<float>(s);
  dither[i] = dith ? 1 : 0;
}

void ShadeBuf::Add(int x, int y, double delta) {
  // Empty pixels stay empty, because the shade is added only where a ramp is set.
  if (!Has(x, y)) return;
  shade[y * w + x] += static_cast<float>(delta);
}

void ShadeBuf::Clear(int x, int y) {
  if (In(x, y)) ramp[y * w + x] = -1;
}

Canvas ShadeBuf::Quantize() const {
  static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  Canvas out(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int i = y * w + x;
      if (ramp[i] < 0) continue;
      double s = shade[i];
      // The offset runs from -0.47 to +0.47. Shade 7.4 becomes 6.93 at cell value 0 and rounds to
      // 7, and becomes 7.87 at cell value 15 and rounds to 8.
      if (dither[i]) s += (kBayer[y & 3][x & 3] + 0.5) / 16.0 - 0.5;
      int v = static_cast<int>(Clamp(RoundInt(s), 0, 15));
      if (IsMarkShade(ramp[i], v)) --v;
      // For example, ramp 2 with shade 5 gives index 37. Ramp 0 with shade 0 would give 0, so it
      // becomes 1.
      int c = ramp[i] * 16 + v;
      out.px[i] = static_cast<uint8_t>(c == 0 ? 1 : c);
    }
  return out;
}

}  // namespace artgen
