/*
 * Builds 2D shapes as signed distance closures (negative inside, in pixels) with an axis-aligned
 * bounding box, combines and transforms them, and draws them into a ShadeBuf. Each primitive sets
 * its bounds and an sdf lambda. Each combinator or transform copies its operand Shapes by value
 * into a new lambda, so evaluating a composed shape makes nested calls down the tree. Render and
 * RenderGlow scan only the bounds, padded by one pixel and clamped to the buffer, so every
 * transform must also move its bounds or it will clip. Those two keep pixels at least half covered
 * by 16 subsamples and hand a shade to buf.Put.
 */
#include "shapes.h"

#include <algorithm>

#include "detmath.h"
#include "palette.h"

namespace artgen {
namespace {

// Projects the point onto the segment with t clamped to [0,1], so points past either end measure
// to that endpoint. For a=(0,0), b=(4,0), p=(6,3): t=24/16=1.5 clamps to 1, leaving (2,3),
// distance sqrt(13). A zero-length segment takes t=0 and gives the distance to a.
double SegDist(double px, double py, Pt a, Pt b) {
  double vx = b.x - a.x, vy = b.y - a.y, wx = px - a.x, wy = py - a.y;
  double len2 = vx * vx + vy * vy;
  double t = len2 > 0 ? Clamp((wx * vx + wy * vy) / len2, 0.0, 1.0) : 0.0;
  double dx = wx - t * vx, dy = wy - t * vy;
  return Sqrt(dx * dx + dy * dy);
}

}  // namespace

// pts must be non-empty, since pts[0] seeds the bounds. The distance is the minimum over all
// edges; the sign comes from an even-odd crossing test.
Shape Poly(std::vector<Pt> pts) {
  Shape s;
  s.x0 = s.x1 = pts[0].x;
  s.y0 = s.y1 = pts[0].y;
  for (const Pt& p : pts) {
    s.x0 = std::min(s.x0, p.x);
    s.x1 = std::max(s.x1, p.x);
    s.y0 = std::min(s.y0, p.y);
    s.y1 = std::max(s.y1, p.y);
  }
  s.sdf = [pts](double x, double y) {
    double d = 1e9;
    bool inside = false;
    size_t n = pts.size();
    // j starts at n-1, so the first edge tested is the closing edge from the last point back to
    // the first.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
      const Pt& a = pts[i];
      const Pt& b = pts[j];
      d = std::min(d, SegDist(x, y, a, b));
      // A ray to the right of the point crosses the edge only if the edge straddles y. That check
      // also keeps horizontal edges out of the division. An odd number of crossings means inside.
      if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside ? -d : d;
  };
  return s;
}

// Right-side points go top to bottom, then their mirror images bottom to top, giving one closed
// outline. With axis=10 and half {(1,0),(2,5)}, the outline is (11,0),(12,5),(8,5),(9,0).
Shape MirrorPoly(double axis, const std::vector<Pt>& half) {
  std::vector<Pt> pts;
  for (const Pt& p : half) pts.push_back({axis + p.x, p.y});
  for (auto it = half.rbegin(); it != half.rend(); ++it) pts.push_back({axis - it->x, it->y});
  return Poly(pts);
}

// The sign is exact, but the magnitude is exact only for circles. With rx=4, ry=2 and a point at
// (cx+8,cy): u=2, so (2-1)*2=2, although the true gap is 4.
Shape Ellipse(double cx, double cy, double rx, double ry) {
  Shape s;
  s.x0 = cx - rx;
  s.x1 = cx + rx;
  s.y0 = cy - ry;
  s.y1 = cy + ry;
  double m = std::min(rx, ry);
  s.sdf = [=](double x, double y) {
    double u = (x - cx) / rx, v = (y - cy) / ry;
    return (Sqrt(u * u + v * v) - 1.0) * m;
  };
  return s;
}

Shape Circle(double cx, double cy, double r) { return Ellipse(cx, cy, r, r); }

Shape Capsule(Pt a, Pt b, double r) {
  Shape s;
  s.x0 = std::min(a.x, b.x) - r;
  s.x1 = std::max(a.x, b.x) + r;
  s.y0 = std::min(a.y, b.y) - r;
  s.y1 = std::max(a.y, b.y) + r;
  s.sdf = [=](double x, double y) { return SegDist(x, y, a, b) - r; };
  return s;
}

Shape Box(double x0, double y0, double x1, double y1, double round) {
  Shape s;
  s.x0 = x0;
  s.y0 = y0;
  s.x1 = x1;
  s.y1 = y1;
  double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2 - round, hy = (y1 - y0) / 2 - round;
  s.sdf = [=](double x, double y) {
    double qx = (x > cx ? x - cx : cx - x) - hx, qy = (y > cy ? y - cy : cy - y) - hy;
    double ox = qx > 0 ? qx : 0, oy = qy > 0 ? qy : 0;
    double in = qx > qy ? qx : qy;
    return Sqrt(ox * ox + oy * oy) + (in < 0 ? in : 0) - round;
  };
  return s;
}

Shape Union(const Shape& a, const Shape& b) {
  Shape s;
  s.x0 = std::min(a.x0, b.x0);
  s.y0 = std::min(a.y0, b.y0);
  s.x1 = std::max(a.x1, b.x1);
  s.y1 = std::max(a.y1, b.y1);
  s.sdf = [a, b](double x, double y) { return std::min(a(x, y), b(x, y)); };
  return s;
}

// a's bounds already hold every point of the result.
Shape Subtract(const Shape& a, const Shape& b) {
  Shape s = a;
  s.sdf = [a, b](double x, double y) { return std::max(a(x, y), -b(x, y)); };
  return s;
}

// When the boxes don't overlap, x0 exceeds x1 and Render's loops run zero times.
Shape Intersect(const Shape& a, const Shape& b) {
  Shape s;
  s.x0 = std::max(a.x0, b.x0);
  s.y0 = std::max(a.y0, b.y0);
  s.x1 = std::min(a.x1, b.x1);
  s.y1 = std::min(a.y1, b.y1);
  s.sdf = [a, b](double x, double y) { return std::max(a(x, y), b(x, y)); };
  return s;
}

Shape Offset(const Shape& a, double d) {
  Shape s = a;
  s.x0 -= d;
  s.y0 -= d;
  s.x1 += d;
  s.y1 += d;
  s.sdf = [a, d](double x, double y) { return a(x, y) - d; };
  return s;
}

// Each side is sampled by undoing its own factor, and the distance is scaled back by it. With
// axis=10 and left=0.5, x=8 samples a at 10+(-2)/0.5=6 and halves the result.
Shape SqueezeX(const Shape& a, double axis, double left, double right) {
  Shape s = a;
  s.x0 = axis + (a.x0 - axis) * left;
  s.x1 = axis + (a.x1 - axis) * right;
  s.sdf = [=](double x, double y) {
    double f = x < axis ? left : right;
    return a(axis + (x - axis) / f, y) * f;
  };
  return s;
}

Shape Translate(const Shape& a, double dx, double dy) {
  Shape s = a;
  s.x0 += dx;
  s.x1 += dx;
  s.y0 += dy;
  s.y1 += dy;
  s.sdf = [=](double x, double y) { return a(x - dx, y - dy); };
  return s;
}

Shape Scale(const Shape& a, double k) {
  Shape s = a;
  s.x0 *= k;
  s.x1 *= k;
  s.y0 *= k;
  s.y1 *= k;
  s.sdf = [=](double x, double y) { return a(x / k, y / k) * k; };
  return s;
}

// The bounds become a square reaching the farthest corner of the old box, which fits any angle.
// Sampling applies the inverse rotation: at 90 degrees, (cx+1,cy) reads a at (cx,cy-1).
Shape Rotate(const Shape& a, double cx, double cy, double degrees) {
  double c = Cos(degrees * kPi / 180), sn = Sin(degrees * kPi / 180);
  Shape s = a;
  double r = 0;
  for (double px : {a.x0, a.x1})
    for (double py : {a.y0, a.y1}) r = std::max(r, Sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy)));
  s.x0 = cx - r;
  s.x1 = cx + r;
  s.y0 = cy - r;
  s.y1 = cy + r;
  s.sdf = [=](double x, double y) {
    double dx = x - cx, dy = y - cy;
    return a(cx + dx * c + dy * sn, cy - dx * sn + dy * c);
  };
  return s;
}

// The reflection x -> 2*axis-x swaps which bound is left and which is right.
Shape MirrorUnion(const Shape& a, double axis) {
  Shape m = a;
  m.x0 = 2 * axis - a.x1;
  m.x1 = 2 * axis - a.x0;
  m.sdf = [=](double x, double y) { return a(2 * axis - x, y); };
  return Union(a, m);
}

// The vector is normalised by about 1.206, giving roughly (-0.514,-0.564,0.647). Negative x and y
// point left and up.
Light MainLight() {
  double x = -0.62, y = -0.68, z = 0.78;
  double n = Sqrt(x * x + y * y + z * z);
  return {x / n, y / n, z / n};
}

// Samples lie at offsets 0.125, 0.375, 0.625 and 0.875 in each axis, so the result moves in steps
// of 1/16.
double Coverage(const Shape& s, int x, int y) {
  int in = 0;
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i)
      if (s(x + (i + 0.5) / 4, y + (j + 0.5) / 4) < 0) ++in;
  return in / 16.0;
}

void Render(ShadeBuf& buf, const Part& p) {
  Light L = MainLight();
  const Shape& s = p.shape;
  int x0 = std::max(0, static_cast<int>(Floor(s.x0)) - 1),
      x1 = std::min(buf.w - 1, static_cast<int>(Floor(s.x1)) + 1);
  int y0 = std::max(0, static_cast<int>(Floor(s.y0)) - 1),
      y1 = std::min(buf.h - 1, static_cast<int>(Floor(s.y1)) + 1);
  double cx = (s.x0 + s.x1) / 2, cy = (s.y0 + s.y1) / 2;
  // Captures s and p by reference, so it is valid only inside this call. The height rises with
  // inside depth through Smooth(d/bevel).
  auto height = [&](double x, double y) {
    double d = -s(x, y);
    if (p.bevel <= 0) return 0.0;
    return p.slope * p.bevel * Smooth(d / p.bevel);
  };
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      if (Coverage(s, x, y) < 0.5) continue;
      double px = x + 0.5, py = y + 0.5;
      // Central differences over one pixel give the surface slope; the normal is (-hx,-hy,1).
      double hx = (height(px + 0.5, py) - height(px - 0.5, py));
      double hy = (height(px, py + 0.5) - height(px, py - 0.5));
      double nx = -hx, ny = -hy, nz = 1.0;
      double n = Sqrt(nx * nx + ny * ny + nz * nz);
      double lit = (nx * L.x + ny * L.y + nz * L.z) / n;
      // A level surface has lit=L.z, so it gets exactly base shade.
      double shade = p.base + p.gain * (lit - L.z);
      // Sheen ramps from 0 at lit=0.93 to the full sheen at lit=1.
      if (p.sheen > 0 && lit > 0.93) shade += p.sheen * (lit - 0.93) / 0.07;
      // L.x and L.y are negative, so a positive tilt brightens pixels up and left of the centre.
      shade += p.tilt * ((px - cx) * L.x + (py - cy) * L.y) / 10.0;
      if (p.tex) shade += p.tex(px, py);
      buf.Put(x, y, p.ramp, shade, p.dither);
    }
}

// Lambert light is boosted by 1.15, clamped to [0,1], raised by the ambient floor, and then raised
// to the power contrast. Ambient 0.25 with lit 0.5 gives 0.25+0.75*0.575=0.681. Output is always
// dithered.
void RenderSphere(ShadeBuf& buf, double cx, double cy, double r,
                  const std::function<SphereSurface(double, double, double)>& surface, double ambient,
                  double contrast) {
  Light L = MainLight();
  int x0 = static_cast<int>(Floor(cx - r)) - 1, x1 = static_cast<int>(Floor(cx + r)) + 1;
  int y0 = static_cast<int>(Floor(cy - r)) - 1, y1 = static_cast<int>(Floor(cy + r)) + 1;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      double nx = (x + 0.5 - cx) / r, ny = (y + 0.5 - cy) / r;
      double d2 = nx * nx + ny * ny;
      if (d2 >= 1.0) continue;
      double nz = Sqrt(1.0 - d2);
      SphereSurface s = surface(nx, ny, nz);
      double lit = nx * L.x + ny * L.y + nz * L.z;
      double light = ambient + (1.0 - ambient) * Clamp(lit * 1.15, 0.0, 1.0);
      light = Pow(light, contrast);
      buf.Put(x, y, s.ramp, s.shade * light, true);
    }
}

void RenderEvenSphere(ShadeBuf& buf, double cx, double cy, double r,
                      const std::function<SphereSurface(double, double, double)>& surface, double limb) {
  int x0 = static_cast<int>(Floor(cx - r)) - 1, x1 = static_cast<int>(Floor(cx + r)) + 1;
  int y0 = static_cast<int>(Floor(cy - r)) - 1, y1 = static_cast<int>(Floor(cy + r)) + 1;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      double nx = (x + 0.5 - cx) / r, ny = (y + 0.5 - cy) / r;
      double d2 = nx * nx + ny * ny;
      if (d2 >= 1.0) continue;
      double nz = Sqrt(1.0 - d2);
      SphereSurface s = surface(nx, ny, nz);
      // The factor is 1 at the centre (nz=1) and nears 1-limb at the rim (nz near 0). No light
      // direction is involved.
      buf.Put(x, y, s.ramp, s.shade * (1.0 - limb * (1.0 - Pow(nz, 0.7))), true);
    }
}

}  // namespace artgen

namespace artgen {

// Scans the whole buffer and changes only the ramp index, leaving the stored shade as it was.
void Whiten(ShadeBuf& buf, double from, int hot, const Shape* area) {
  for (int y = 0; y < buf.h; ++y)
    for (int x = 0; x < buf.w; ++x) {
      if (!buf.Has(x, y) || buf.ShadeAt(x, y) < from) continue;
      int r = buf.RampAt(x, y);
      if (r != kRed && r != kGreen && r != kCyan && r != kYellow && r != kOrange && r != kSky) continue;
      if (area && Coverage(*area, x, y) < 0.5) continue;
      buf.ramp[y * buf.w + x] = static_cast<int16_t>(hot);
    }
}

void RenderGlow(ShadeBuf& buf, const Shape& s, int ramp, double inner, double outer, double depth,
                bool dither) {
  int x0 = std::max(0, static_cast<int>(Floor(s.x0)) - 1),
      x1 = std::min(buf.w - 1, static_cast<int>(Floor(s.x1)) + 1);
  int y0 = std::max(0, static_cast<int>(Floor(s.y0)) - 1),
      y1 = std::min(buf.h - 1, static_cast<int>(Floor(s.y1)) + 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      if (Coverage(s, x, y) < 0.5) continue;
      double d = -s(x + 0.5, y + 0.5);
      // Depth d runs from 0 at the rim; at depth d or deeper, inner is reached. With depth 2, d=1
      // gives the midpoint of outer and inner.
      buf.Put(x, y, ramp, Lerp(outer, inner, Clamp(d / depth, 0.0, 1.0)), dither);
    }
}

// slope, sheen, tilt, dither and tex keep their Part defaults.
Part Lit(const Shape& shape, int ramp, double base, double bevel, double gain) {
  Part p;
  p.shape = shape;
  p.ramp = ramp;
  p.base = base;
  p.bevel = bevel;
  p.gain = gain;
  return p;
}

}  // namespace artgen
