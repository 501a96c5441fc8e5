// Shapes as signed distance fields (negative inside, in pixels) and the lit renderer that turns
// them into shaded pixels: every part gets rounded edges lit from the top-left.
#pragma once

#include <functional>
#include <vector>

#include "canvas.h"

namespace artgen {

struct Pt {
  double x, y;
};

struct Shape {
  std::function<double(double, double)> sdf;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // bounds that hold every inside point
  double operator()(double x, double y) const { return sdf(x, y); }
};

Shape Poly(std::vector<Pt> pts);
// A polygon symmetric about the vertical line x = axis; `half` lists the right side's points
// (x as offsets from the axis) from top to bottom.
Shape MirrorPoly(double axis, const std::vector<Pt>& half);
Shape Ellipse(double cx, double cy, double rx, double ry);
Shape Circle(double cx, double cy, double r);
Shape Capsule(Pt a, Pt b, double r);
Shape Box(double x0, double y0, double x1, double y1, double round = 0);
Shape Union(const Shape& a, const Shape& b);
Shape Subtract(const Shape& a, const Shape& b);
Shape Intersect(const Shape& a, const Shape& b);
Shape Offset(const Shape& a, double d);
// The shape squeezed horizontally about x = axis: the left side by `left`, the right by `right`.
Shape SqueezeX(const Shape& a, double axis, double left, double right);
Shape Translate(const Shape& a, double dx, double dy);
// The shape scaled by k about the origin.
Shape Scale(const Shape& a, double k);
Shape Rotate(const Shape& a, double cx, double cy, double degrees);
// The same shape mirrored about the vertical line x = axis, joined with the original.
Shape MirrorUnion(const Shape& a, double axis);

// One light for the whole game: from the top-left, towards the viewer.
struct Light {
  double x, y, z;
};
Light MainLight();

struct Part {
  Shape shape;
  int ramp = 0;
  double base = 8;   // shade of a level surface
  double gain = 8;   // shade change per unit of n.L against a level surface
  double bevel = 2;  // width of the rounded edge, pixels (0 = flat)
  double slope = 1;  // steepness of the rounded edge
  double sheen = 0;  // extra shade where the surface faces the light squarely
  double tilt = 0;   // shade gradient along the light, per 10 pixels from the part's centre
  bool dither = false;
  std::function<double(double, double)> tex;  // shade offset per pixel (noise, panel lines)
};

// Draws the part over what the buffer holds: pixels whose area is at least half inside.
void Render(ShadeBuf& buf, const Part& part);
// Fraction of the pixel (x, y) inside the shape, from 4 x 4 samples.
double Coverage(const Shape& s, int x, int y);

// A lit sphere of radius r at (cx, cy): `surface` gives for a point of the unit sphere
// (nx, ny towards right and down, nz towards the viewer) the ramp and the albedo shade, and the
// renderer lights it (limb darkening, terminator) and dithers it.
struct SphereSurface {
  int ramp;
  double shade;
};
void RenderSphere(ShadeBuf& buf, double cx, double cy, double r,
                  const std::function<SphereSurface(double, double, double)>& surface, double ambient = 0.25,
                  double contrast = 1.0);
// The same sphere with no light direction, for bodies the game turns: an even limb darkening
// (shade times 1 - limb * (1 - nz^0.7)) and no terminator, so turning it only turns its surface.
void RenderEvenSphere(ShadeBuf& buf, double cx, double cy, double r,
                      const std::function<SphereSurface(double, double, double)>& surface, double limb = 0.5);

}  // namespace artgen

namespace artgen {
// A glowing shape: shade `inner` deep inside, `outer` at the rim, reached over `depth` pixels.
void RenderGlow(ShadeBuf& buf, const Shape& shape, int ramp, double inner, double outer, double depth,
                bool dither = false);
// White-hot highlights: every pixel of red, green, cyan, yellow, orange or sky blue at shade
// `from` or above (inside `area` when given) moves to the ramp `hot`, keeping its shade. The hue ramps end in
// saturated colours, so the palest light of a fire, an eye or a gleam is drawn in grey, silver, blue or flame
// instead.
void Whiten(ShadeBuf& buf, double from, int hot, const Shape* area = nullptr);
// A lit part in one call: shape, ramp, base shade, edge width.
Part Lit(const Shape& shape, int ramp, double base, double bevel = 1.5, double gain = 8);
}  // namespace artgen
