/*
 * Picture transforms used by the sprite makers. RotateCanvas maps each output pixel back to the
 * nearest source pixel. Scale2x doubles a picture, copying a neighbour into a corner only where
 * two edges meet. BlitCentred places a picture so that its middle lands on a given point.
 */
#include "sprites.h"

#include "detmath.h"

namespace artgen {

Canvas RotateCanvas(const Canvas& src, double degrees) {
  double c = Cos(degrees * kPi / 180), s = Sin(degrees * kPi / 180);
  // The box side is the source diagonal plus 2, so every turn of the picture fits; a 21 x 17
  // source gives floor(sqrt(730)) + 2 = 29.
  int size = static_cast<int>(Sqrt(static_cast<double>(src.w * src.w + src.h * src.h))) + 2;
  Canvas out(size, size);
  double ocx = size / 2.0, ocy = size / 2.0, scx = src.w / 2.0, scy = src.h / 2.0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double dx = x + 0.5 - ocx, dy = y + 0.5 - ocy;
      // The output pixel centre, taken relative to the box centre and turned back, gives the
      // source point around the source centre; Floor then picks the pixel under it.
      double sx = dx * c + dy * s + scx, sy = -dx * s + dy * c + scy;
      out.px[y * size + x] = src.At(static_cast<int>(Floor(sx)), static_cast<int>(Floor(sy)));
    }
  return out;
}

Canvas Scale2x(const Canvas& src) {
  Canvas out(src.w * 2, src.h * 2);
  for (int y = 0; y < src.h; ++y)
    for (int x = 0; x < src.w; ++x) {
      uint8_t e = src.At(x, y);
      // At the border a missing neighbour counts as e itself, so the edge pixels keep their
      // colour.
      uint8_t b = y > 0 ? src.At(x, y - 1) : e, h = y + 1 < src.h ? src.At(x, y + 1) : e;
      uint8_t d = x > 0 ? src.At(x - 1, y) : e, f = x + 1 < src.w ? src.At(x + 1, y) : e;
      uint8_t e0 = e, e1 = e, e2 = e, e3 = e;
      // The corners change only when above differs from below and left differs from right;
      // otherwise all four stay e.
      if (b != h && d != f) {
        e0 = d == b ? d : e;
        e1 = b == f ? f : e;
        e2 = d == h ? d : e;
        e3 = h == f ? f : e;
      }
      out.Set(2 * x, 2 * y, e0);
      out.Set(2 * x + 1, 2 * y, e1);
      out.Set(2 * x, 2 * y + 1, e2);
      out.Set(2 * x + 1, 2 * y + 1, e3);
    }
  return out;
}

void BlitCentred(Canvas& dst, const Canvas& src, int cx, int cy) {
  dst.Blit(src, cx - src.w / 2, cy - src.h / 2);
}

}  // namespace artgen
