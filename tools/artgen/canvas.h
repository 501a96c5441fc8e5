// Pictures of palette indices and the shaded drawing buffer they are quantised from.
#pragma once

#include <cstdint>
#include <vector>

namespace artgen {

// A picture of palette indices; 0 is the transparent colour wherever the game blits with it.
struct Canvas {
  int w = 0, h = 0;
  std::vector<uint8_t> px;

  Canvas() = default;
  Canvas(int width, int height, uint8_t fill = 0) : w(width), h(height), px(width * height, fill) {}
  uint8_t At(int x, int y) const { return (x < 0 || y < 0 || x >= w || y >= h) ? 0 : px[y * w + x]; }
  void Set(int x, int y, int c) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[y * w + x] = static_cast<uint8_t>(c);
  }
  // Copies src with its top-left at (x, y), clipped; colour 0 skipped when transparent.
  void Blit(const Canvas& src, int x, int y, bool transparent = true);
  // Filled rectangle, corners included, clipped.
  void FillRect(int x0, int y0, int x1, int y1, int c);
  // Rectangle outline, corners included.
  void Frame(int x0, int y0, int x1, int y1, int c);
  // A copy of the rectangle (x, y, w, h).
  Canvas Crop(int x, int y, int cw, int ch) const;
  // Whether any pixel is non-zero.
  bool Any() const;
};

// A drawing buffer in which every pixel has a ramp (or none) and a continuous shade; shapes are
// lit and layered here and quantised to indices at the end.
struct ShadeBuf {
  int w = 0, h = 0;
  std::vector<int16_t> ramp;    // -1 = empty
  std::vector<float> shade;     // 0..15, may run over; clamped when quantised
  std::vector<uint8_t> dither;  // 1 = ordered dithering when quantised

  ShadeBuf(int width, int height)
      : w(width), h(height), ramp(width * height, -1), shade(width * height, 0), dither(width * height, 0) {}
  bool In(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
  bool Has(int x, int y) const { return In(x, y) && ramp[y * w + x] >= 0; }
  int RampAt(int x, int y) const { return In(x, y) ? ramp[y * w + x] : -1; }
  double ShadeAt(int x, int y) const { return In(x, y) ? shade[y * w + x] : 0; }
  void Put(int x, int y, int r, double s, bool dith = false);
  // Adds to the shade of an occupied pixel.
  void Add(int x, int y, double delta);
  void Clear(int x, int y);
  // Indices with shades rounded (ordered 4x4 dithering where asked); an opaque pixel never
  // becomes colour 0.
  Canvas Quantize() const;
};

}  // namespace artgen
