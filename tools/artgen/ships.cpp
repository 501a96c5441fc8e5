// The player ships and the enemy ships.
#include <vector>

#include "art.h"
#include "detmath.h"
#include "palette.h"
#include "shapes.h"
#include "sprites.h"

namespace artgen {
namespace {

// A small window or eye: a bright glassy dot with a highlight towards the light.
void Glass(ShadeBuf& b, const Shape& s, int ramp, double base = 9) {
  Part p = Lit(s, ramp, base, 1.2, 9);
  p.sheen = 3;
  Render(b, p);
}

// Darkens the pixels of a shape that are already drawn (panel lines, vents, shadows).
void Darken(ShadeBuf& b, const Shape& s, double amount) {
  for (int y = 0; y < b.h; ++y)
    for (int x = 0; x < b.w; ++x)
      if (b.Has(x, y) && Coverage(s, x, y) >= 0.5) b.Add(x, y, -amount);
}

// A single pixel light in a ramp at a bright shade.
void Dot(ShadeBuf& b, int x, int y, int ramp, double shade) { b.Put(x, y, ramp, shade); }

struct Scheme {
  int hull, accent, glass;
};
// Player 1 flies silver with green trim, player 2 deep blue with cyan trim.
const Scheme p1{kSilver, kGreen, kSky};
const Scheme p2{kBlue, kCyan, kYellow};

// The player's ship, 21 x 17 with its centre at (10, 8) when k = 1; `bank` -1 left, 0 level,
// +1 right. (ox, oy) and k place and scale it inside a larger picture.
void PlayerShipInto(ShadeBuf& b, const Scheme& sc, int bank, double ox, double oy, double k) {
  const double ax = 10.5;
  // Banking must read at a glance: the dipping wing is foreshortened hard and falls into shadow,
  // the raised one catches the light, and the canopy and spine roll towards the dipping side.
  const double dip = 0.58, rise = 0.96;
  double left = bank < 0 ? dip : (bank > 0 ? rise : 1.0);
  double right = bank > 0 ? dip : (bank < 0 ? rise : 1.0);
  double roll = 0.9 * bank;  // sideways shift of the parts on top of the hull
  auto sq = [&](const Shape& s) { return Translate(Scale(SqueezeX(s, ax, left, right), k), ox, oy); };
  auto lit = [&](const Shape& s, int ramp, double base, double bevel) {
    return Lit(sq(s), ramp, base, bevel * k);
  };
  // The tone of each side: -1 left, +1 right.
  auto tone = [&](int side) { return bank == 0 ? 0.0 : (side == bank ? -2.6 : 1.2); };
  const Shape left_half = Box(-40, -40, ax, 40), right_half = Box(ax, -40, 60, 40);

  Shape wings = MirrorPoly(ax, {{1.2, 5.5}, {4.0, 8.2}, {9.9, 11.6}, {10.4, 14.0}, {7.0, 13.7}, {2.0, 12.8}});
  for (int side : {-1, 1}) {
    Part w = lit(Intersect(wings, side < 0 ? left_half : right_half), sc.hull, 8.5 + tone(side), 1.4);
    w.tilt = 1.0 / k;
    Render(b, w);
  }
  // Coloured wing tips and fins.
  Shape tips =
      MirrorUnion(Poly({{ax + 7.2, 10.2}, {ax + 9.9, 11.6}, {ax + 10.4, 14.0}, {ax + 8.0, 13.8}}), ax);
  for (int side : {-1, 1})
    Render(b,
           lit(Intersect(tips, side < 0 ? left_half : right_half), sc.accent, 9.5 + tone(side) * 0.7, 1.0));
  // Engine pods under the wing roots.
  for (int side : {-1, 1})
    Render(b, lit(Capsule({ax + side * 3.6, 9.5}, {ax + side * 3.6, 14.2}, 1.15), kSteel,
                  7.5 + tone(side) * 0.6, 1.0));
  Shape hull = MirrorPoly(ax, {{0, 0.2}, {1.0, 1.8}, {1.9, 5.0}, {2.4, 9.0}, {2.3, 13.2}, {1.5, 14.8}});
  Part h = lit(Translate(hull, roll * 0.35, 0), sc.hull, 10.5, 1.6);
  h.sheen = 2;
  Render(b, h);
  if (bank != 0) {
    // The side of the hull turned away from the light shows as a dark flank.
    Shape flank = Intersect(Translate(hull, roll * 0.35, 0),
                            Translate(bank < 0 ? left_half : right_half, roll * 1.2, 0));
    Darken(b, sq(flank), 2.2);
  }
  // Accent stripe down the spine behind the canopy.
  Render(b, lit(Box(ax - 0.55 + roll, 8.3, ax + 0.55 + roll, 13.0), sc.accent, 9, 0.6));
  Part g = lit(Ellipse(ax + roll, 5.4, 1.25, 2.1), sc.glass, 8.5, 1.2);
  g.gain = 9;
  g.sheen = 3;
  Render(b, g);
  // Dark nozzle at the rear.
  Darken(b, sq(Box(ax - 1.2, 14.0, ax + 1.2, 15.0)), 3);
}

Canvas PlayerShip(const Scheme& sc, int bank) {
  ShadeBuf b(21, 17);
  PlayerShipInto(b, sc, bank, 0, 0, 1);
  return b.Quantize();
}

// The engine flame, in the ship's box: a hot core under the nozzle, fading to the rear.
Canvas Flame() {
  ShadeBuf b(21, 17);
  const double ax = 10.5;
  Shape outer = Union(Ellipse(ax, 14.2, 2.0, 2.6), Capsule({ax, 14.5}, {ax, 16.4}, 0.75));
  RenderGlow(b, outer, kFlame, 14, 8, 1.6);
  RenderGlow(b, Ellipse(ax, 14.0, 0.9, 1.4), kFlame, 15, 14, 1.0);
  // The side pods burn too, smaller.
  for (double dx : {-3.6, 3.6}) RenderGlow(b, Ellipse(ax + dx, 14.6, 1.0, 1.8), kFlame, 13, 9, 1.0);
  return b.Quantize();
}

// ---- Enemies, nose up, each in the box the hit test uses -------------------------------------

Canvas Kind1() {  // light fighter: a red dart with one nose gun
  ShadeBuf b(10, 12);
  const double ax = 5;
  Render(b, Lit(MirrorPoly(ax,
                           {{0, 0.2}, {1.2, 3}, {1.9, 6}, {4.9, 9.3}, {4.9, 11.8}, {2.2, 10.3}, {1.1, 11.8}}),
                kRed, 8.5, 1.3));
  Glass(b, Ellipse(ax, 5.2, 0.9, 1.5), kYellow, 11);
  Darken(b, Box(ax - 0.5, 9.4, ax + 0.5, 11.8), 3);
  return b.Quantize();
}

Canvas Kind2() {  // fighter with twin side guns: an orange crab
  ShadeBuf b(12, 10);
  const double ax = 6;
  Shape guns = MirrorUnion(Capsule({ax + 4.6, 0.6}, {ax + 4.6, 6.5}, 0.8), ax);
  Render(b, Lit(guns, kSteel, 9, 0.8));
  Shape wings = MirrorPoly(ax, {{2.0, 2.5}, {5.2, 4.5}, {5.2, 8.0}, {2.5, 9.8}});
  Render(b, Lit(wings, kOrange, 6.5, 1.0));
  Part body = Lit(Ellipse(ax, 5.2, 2.9, 4.3), kOrange, 9.5, 2.0);
  body.sheen = 2;
  Render(b, body);
  Glass(b, Ellipse(ax, 4.2, 1.1, 1.3), kCyan, 10);
  return b.Quantize();
}

Canvas Kind3() {  // gunship: a purple flying wing with one heavy nose gun
  ShadeBuf b(26, 14);
  const double ax = 13;
  Render(b, Lit(Capsule({ax, 0.7}, {ax, 5}, 0.8), kSteel, 10, 0.8));
  Shape wing = MirrorPoly(ax, {{0, 2.5},
                               {2.6, 3.2},
                               {8, 5.4},
                               {12.9, 8.8},
                               {12.9, 12.4},
                               {9, 10.6},
                               {4.5, 10.8},
                               {2.4, 13.8},
                               {0, 12.6}});
  Part w = Lit(wing, kPurple, 8.5, 1.8);
  w.tilt = 1.2;
  Render(b, w);
  Darken(b, MirrorUnion(Capsule({ax + 5, 6.6}, {ax + 10.5, 9.8}, 0.35), ax), 2.5);
  Glass(b, Ellipse(ax, 6.4, 1.5, 2.2), kMagenta, 11);
  for (double dx : {-2.6, 2.6}) RenderGlow(b, Ellipse(ax + dx, 12.4, 1.0, 1.2), kFlame, 13, 10, 1);
  return b.Quantize();
}

Canvas Kind4() {  // fast raider: a long gold needle with a heavy gun
  ShadeBuf b(16, 38);
  const double ax = 8;
  Render(b, Lit(Capsule({ax, 0.8}, {ax, 10}, 0.8), kSteel, 10.5, 0.8));
  Shape wings = MirrorPoly(ax, {{2.0, 17}, {7.9, 29}, {7.9, 34.5}, {2.4, 31}});
  Part w = Lit(wings, kBrown, 8, 1.4);
  w.tilt = 1.0;
  Render(b, w);
  Shape hull = MirrorPoly(ax, {{0, 6}, {1.2, 9}, {1.6, 13}, {2.6, 18}, {2.7, 31}, {1.7, 37.6}, {0, 37.8}});
  Part h = Lit(hull, kYellow, 8.5, 1.6);
  h.sheen = 2;
  Render(b, h);
  Darken(b, Box(ax - 2.6, 22, ax + 2.6, 22.8), 2.5);
  Darken(b, Box(ax - 2.6, 27, ax + 2.6, 27.8), 2.5);
  Glass(b, Ellipse(ax, 14.5, 1.0, 2.4), kRed, 10);
  Shape fins = MirrorUnion(Poly({{ax + 6.6, 28}, {ax + 7.9, 26}, {ax + 7.9, 34}, {ax + 6.6, 34}}), ax);
  Render(b, Lit(fins, kRed, 8, 0.8));
  RenderGlow(b, Ellipse(ax, 36.9, 1.2, 1.0), kFlame, 14, 11, 1);
  return b.Quantize();
}

Canvas Kind5() {  // gunship with twin gun pods: teal
  ShadeBuf b(36, 20);
  const double ax = 18;
  Shape guns = MirrorUnion(Capsule({ax + 13, 0.7}, {ax + 13, 6}, 0.9), ax);
  Render(b, Lit(guns, kSteel, 10, 0.9));
  Shape spars = MirrorPoly(ax, {{0, 7}, {12, 8.5}, {12, 13}, {0, 14}});
  Render(b, Lit(spars, kTeal, 6.5, 1.2));
  Shape pods = MirrorUnion(Capsule({ax + 13, 4.5}, {ax + 13, 16.5}, 2.6), ax);
  Part p = Lit(pods, kTeal, 9, 2.2);
  p.sheen = 1.5;
  Render(b, p);
  Shape body = MirrorPoly(ax, {{0, 0.8}, {2.4, 3}, {4.2, 9}, {3.8, 16}, {2, 19.6}, {0, 19.8}});
  Part bd = Lit(body, kTeal, 9.5, 2.0);
  bd.sheen = 2;
  Render(b, bd);
  Glass(b, Ellipse(ax, 6.6, 1.5, 2.4), kYellow, 11);
  for (double dx : {-13.0, 13.0}) RenderGlow(b, Ellipse(ax + dx, 17.6, 1.4, 1.4), kFlame, 14, 10, 1.2);
  Darken(b, MirrorUnion(Box(ax + 11.5, 10, ax + 14.5, 10.8), ax), 2.5);
  return b.Quantize();
}

Canvas Kind6() {  // stationary turret with four guns in a cross
  ShadeBuf b(32, 32);
  const double c = 16;
  for (int i = 0; i < 4; ++i) {
    Shape barrel = Rotate(Capsule({c, 0.9}, {c, 10}, 1.3), c, c, 90.0 * i);
    Render(b, Lit(barrel, kSteel, 9.5, 1.2));
  }
  std::vector<Pt> oct;
  for (int i = 0; i < 8; ++i) {
    double a = (i * 45 + 22.5) * kPi / 180;
    oct.push_back({c + 10.5 * Cos(a), c + 10.5 * Sin(a)});
  }
  Part body = Lit(Poly(oct), kSteel, 8, 2.5);
  body.tilt = 1.2;
  Render(b, body);
  Part ring = Lit(Circle(c, c, 6.5), kGrey, 6, 1.2);
  Render(b, ring);
  Part dome = Lit(Circle(c, c, 4.6), kRed, 9.5, 4.6, 10);
  dome.sheen = 3;
  Render(b, dome);
  for (int i = 0; i < 4; ++i) {
    double a = (i * 90 + 45) * kPi / 180;
    Dot(b, static_cast<int>(c + 8.3 * Cos(a)), static_cast<int>(c + 8.3 * Sin(a)), kRed, 14);
  }
  return b.Quantize();
}

Canvas Kind7() {  // missile ship: a bulky olive hull with missiles under the wings
  ShadeBuf b(32, 32);
  const double ax = 16;
  Shape wings = MirrorPoly(ax, {{4, 10}, {15.5, 19}, {15.5, 25}, {5, 24}});
  Part w = Lit(wings, kOlive, 7.5, 1.6);
  w.tilt = 1;
  Render(b, w);
  // Two big missiles under each wing, their warheads ahead of the leading edge, so that they read
  // at play size: a dark shadow on the wing, a white body, a red nose and red tail fins.
  for (double dx : {8.6, 13.2}) {
    double top = 6.5 + dx * 0.45, bottom = top + 11;
    for (double s : {-1.0, 1.0}) {
      double x = ax + s * dx;
      Darken(b, Capsule({x + 0.8, top + 2.5}, {x + 0.8, bottom + 0.8}, 1.9), 3.5);
      Render(b, Lit(Poly({{x - 2.4, bottom},
                          {x, bottom - 3.2},
                          {x + 2.4, bottom},
                          {x + 2.4, bottom + 1},
                          {x - 2.4, bottom + 1}}),
                    kRed, 9, 0.7));
      Part body = Lit(Capsule({x, top + 2.6}, {x, bottom - 0.5}, 1.35), kGrey, 12, 1.0);
      body.sheen = 2;
      Render(b, body);
      Render(b, Lit(Poly({{x - 1.4, top + 3.0},
                          {x, top},
                          {x + 1.4, top + 3.0},
                          {x + 1.4, top + 3.6},
                          {x - 1.4, top + 3.6}}),
                    kRed, 11, 0.8));
    }
  }
  Shape hull = MirrorPoly(ax, {{0, 0.8}, {3.2, 2.5}, {5.2, 9}, {6.2, 20}, {4.6, 29}, {2.4, 31.6}, {0, 31.8}});
  Part h = Lit(hull, kOlive, 9, 2.4);
  h.sheen = 2;
  Render(b, h);
  Darken(b, Box(ax - 4.5, 17, ax + 4.5, 17.8), 2.5);
  Darken(b, Box(ax - 0.4, 18, ax + 0.4, 27), 2);
  Glass(b, Ellipse(ax, 7.5, 1.8, 2.8), kOrange, 11);
  RenderGlow(b, Ellipse(ax, 30.4, 2.0, 1.3), kFlame, 14, 10, 1.2);
  return b.Quantize();
}

Canvas Kind8() {  // fast fighter with forward-swept magenta wings
  ShadeBuf b(18, 14);
  const double ax = 9;
  Shape wings = MirrorPoly(ax, {{1.2, 7.5}, {8.7, 1.5}, {8.9, 4.2}, {3.0, 11.5}});
  Part w = Lit(wings, kMagenta, 8.5, 1.2);
  w.tilt = 1.2;
  Render(b, w);
  Shape hull = MirrorPoly(ax, {{0, 0.2}, {1.4, 3.5}, {1.9, 8}, {1.7, 12}, {0.8, 13.8}});
  Part h = Lit(hull, kMagenta, 10, 1.3);
  h.sheen = 2;
  Render(b, h);
  Glass(b, Ellipse(ax, 5, 0.8, 1.5), kSky, 11);
  RenderGlow(b, Ellipse(ax, 13.3, 0.9, 0.8), kFlame, 14, 12, 1);
  return b.Quantize();
}

Canvas Kind9() {  // the fastest ship: a blue arrow with a tail gun
  ShadeBuf b(24, 24);
  const double ax = 12;
  Render(b, Lit(Capsule({ax, 18}, {ax, 23.3}, 0.9), kSteel, 10, 0.9));
  Shape delta =
      MirrorPoly(ax, {{0, 0.3}, {2.4, 7}, {11.8, 19.5}, {11.8, 22.5}, {6, 20}, {3.2, 22.6}, {0, 20.5}});
  Part d = Lit(delta, kBlue, 9, 1.8);
  d.tilt = 1.3;
  Render(b, d);
  Darken(b, MirrorUnion(Capsule({ax + 2.5, 10}, {ax + 9.5, 19}, 0.35), ax), 2.5);
  Render(b, Lit(MirrorPoly(ax, {{0, 2}, {1.2, 6}, {1.4, 16}, {0, 18}}), kSilver, 11, 1.0));
  Glass(b, Ellipse(ax, 8.5, 1.0, 2.0), kCyan, 10);
  for (double dx : {-4.5, 4.5}) RenderGlow(b, Ellipse(ax + dx, 20.6, 1.1, 1.2), kFlame, 14, 10, 1);
  return b.Quantize();
}

Canvas Kind10() {  // heavy fighter with a three-gun salvo: brown armour, red trim
  ShadeBuf b(44, 26);
  const double ax = 22;
  Render(b, Lit(Capsule({ax, 0.7}, {ax, 6}, 1.0), kSteel, 10, 1.0));
  Render(b, Lit(MirrorUnion(Capsule({ax + 9, 3.5}, {ax + 9, 11}, 1.0), ax), kSteel, 10, 1.0));
  Shape wing = MirrorPoly(ax, {{0, 3},
                               {3.4, 4},
                               {6, 8},
                               {19.5, 13},
                               {21.8, 16.5},
                               {21.8, 21.5},
                               {14, 20},
                               {7, 22},
                               {4.4, 25.6},
                               {0, 24.5}});
  Part w = Lit(wing, kBrown, 8.5, 2.0);
  w.tilt = 1.2;
  Render(b, w);
  Shape stripes = MirrorUnion(
      Poly({{ax + 15, 13.5}, {ax + 19.5, 15}, {ax + 21.8, 18}, {ax + 21.8, 21.5}, {ax + 17, 20.6}}), ax);
  Render(b, Lit(stripes, kRed, 8.5, 1.2));
  Shape spine = MirrorPoly(ax, {{0, 2}, {2.6, 5}, {3.4, 14}, {3, 22}, {0, 23}});
  Part s = Lit(spine, kBrown, 10, 1.6);
  s.sheen = 2;
  Render(b, s);
  Darken(b, MirrorUnion(Capsule({ax + 6, 14}, {ax + 14, 17.5}, 0.35), ax), 2.5);
  Glass(b, Ellipse(ax, 9, 1.4, 2.4), kYellow, 11);
  for (double dx : {-5.5, 5.5}) RenderGlow(b, Ellipse(ax + dx, 23.2, 1.4, 1.3), kFlame, 14, 10, 1.2);
  return b.Quantize();
}

Canvas Kind11() {  // the carrier: the largest ship, with a hangar bay that launches fighters
  ShadeBuf b(100, 76);
  const double ax = 50;
  // Three forward guns for its salvo.
  Render(b, Lit(Capsule({ax, 0.8}, {ax, 10}, 1.4), kSteel, 10, 1.2));
  Render(b, Lit(MirrorUnion(Capsule({ax + 14, 8}, {ax + 14, 20}, 1.3), ax), kSteel, 10, 1.2));
  // Engine nacelles at the rear.
  for (double dx : {-19.0, -9.0, 9.0, 19.0}) {
    Render(b, Lit(Capsule({ax + dx, 58}, {ax + dx, 72}, 3.6), kSteel, 7.5, 2.2));
    RenderGlow(b, Ellipse(ax + dx, 73.3, 2.6, 2.4), kFlame, 15, 10, 2);
  }
  // Broad swept hull.
  Shape hull = MirrorPoly(ax, {{0, 4},
                               {7, 6},
                               {12, 14},
                               {15, 24},
                               {30, 33},
                               {47, 42},
                               {49.6, 49},
                               {49.6, 54},
                               {40, 58},
                               {25, 60},
                               {16, 68},
                               {9, 70},
                               {0, 69}});
  Part h = Lit(hull, kSteel, 8.5, 3.0);
  h.tilt = 1.0;
  h.tex = [ax](double x, double y) {
    // Plating: darker seams on a 6-pixel grid and a mottled wear.
    double fx = x - ax - Floor((x - ax) / 7) * 7, fy = y - Floor(y / 6) * 6;
    double seam = (fx < 0.9 || fy < 0.9) ? -1.4 : 0;
    return seam + (Noise2(x * 0.35, y * 0.35, 11) - 0.5) * 1.6;
  };
  Render(b, h);
  // Red warning stripes on the wing edges and wing-tip lights.
  Shape edge = MirrorUnion(
      Poly({{ax + 32, 34}, {ax + 47, 42}, {ax + 49.6, 49}, {ax + 47, 49}, {ax + 44.5, 44}, {ax + 31, 37}}),
      ax);
  Render(b, Lit(edge, kRed, 8, 1.2));
  Dot(b, 1, 51, kRed, 15);
  Dot(b, 98, 51, kGreen, 15);
  // Raised spine with the bridge.
  Shape spine = MirrorPoly(ax, {{0, 5}, {4, 8}, {6, 20}, {6.5, 62}, {4, 67}, {0, 68}});
  Part sp = Lit(spine, kGrey, 9, 2.5);
  sp.sheen = 1.5;
  sp.tex = [](double x, double y) { return (y - Floor(y / 8) * 8 < 0.9) ? -1.5 : 0.0; };
  Render(b, sp);
  Part bridge = Lit(Box(ax - 5, 20, ax + 5, 30, 2), kSteel, 10.5, 2);
  bridge.sheen = 2;
  Render(b, bridge);
  for (int i = -3; i <= 3; i += 2) Dot(b, static_cast<int>(ax + i), 23, kSky, 13);
  for (int i = -3; i <= 3; i += 2) Dot(b, static_cast<int>(ax + i), 26, kSky, 11);
  // Hangar bays on both wings: dark openings framed by yellow lights.
  for (double s : {-1.0, 1.0}) {
    double cx = ax + s * 25;
    Render(b, Lit(Box(cx - 7, 39, cx + 7, 52, 1.5), kGrey, 8, 1.5));
    ShadeBuf& bb = b;
    for (int y = 41; y <= 50; ++y)
      for (int x = static_cast<int>(cx - 5); x < static_cast<int>(cx + 5); ++x)
        bb.Put(x, y, kGrey, 1.5 + (y - 41) * 0.12);
    for (int x = static_cast<int>(cx - 5); x < static_cast<int>(cx + 5); x += 3) {
      Dot(b, x, 40, kYellow, 14);
      Dot(b, x, 51, kYellow, 12);
    }
  }
  // Turret domes along the spine.
  for (double y : {38.0, 48.0}) {
    Part t = Lit(Circle(ax, y, 3.2), kSteel, 10, 3.2, 9);
    t.sheen = 2;
    Render(b, t);
    Dot(b, static_cast<int>(ax), static_cast<int>(y - 4), kSteel, 13);
  }
  return b.Quantize();
}

Canvas Kind12() {  // the carrier's fighter: a small round drone with two side guns
  ShadeBuf b(14, 14);
  const double ax = 7;
  Render(b, Lit(MirrorUnion(Capsule({ax + 5, 1.2}, {ax + 5, 8}, 0.8), ax), kSteel, 10, 0.8));
  Render(b, Lit(MirrorPoly(ax, {{2, 5}, {5.5, 6}, {5.5, 10.5}, {2, 12}}), kGrey, 7, 1));
  Part body = Lit(Circle(ax, 7.4, 4.2), kSteel, 9.5, 2.6);
  body.sheen = 2;
  Render(b, body);
  Glass(b, Circle(ax, 6.0, 1.4), kOrange, 11);
  RenderGlow(b, Ellipse(ax, 12.4, 1.1, 0.9), kFlame, 13, 11, 1);
  return b.Quantize();
}

// The boss: an energy core. Armoured (frame 14) while its carrier lives, bare and cracked (13)
// afterwards.
Canvas Boss(bool armoured) {
  ShadeBuf b(44, 44);
  const double c = 22;
  // The core's halo.
  for (int y = 0; y < 44; ++y)
    for (int x = 0; x < 44; ++x) {
      double dx = x + 0.5 - c, dy = y + 0.5 - c, r = Sqrt(dx * dx + dy * dy);
      double limit = armoured ? 15.5 : 20.5;
      if (r > limit) continue;
      double t = r / limit;
      double swirl = Noise2(Atan2(dy, dx) * 2.0 + r * 0.25, r * 0.2, armoured ? 7 : 8);
      double s = 15 - 12 * t + (swirl - 0.5) * 5;
      if (s < 1.5) continue;
      b.Put(x, y, r < 5 ? kSilver : kMagenta, r < 5 ? 15 : s, true);
    }
  RenderGlow(b, Circle(c, c, 6.2), kMagenta, 15, 12, 3);
  RenderGlow(b, Circle(c, c, 3.2), kSilver, 15, 14, 2);
  if (armoured) {
    // Four curved plates with gaps where the core shows through.
    for (int i = 0; i < 4; ++i) {
      Shape ring = Subtract(Circle(c, c, 21.5), Circle(c, c, 12));
      Shape wedge = Rotate(Poly({{c, c}, {c - 15, -2}, {c + 15, -2}}), c, c, 90.0 * i + 45);
      Part plate = Lit(Intersect(ring, wedge), kSteel, 8.5, 3, 9);
      plate.sheen = 2;
      plate.tex = [c](double x, double y) {
        double dx = x - c, dy = y - c, r = Sqrt(dx * dx + dy * dy);
        return (r > 16.2 && r < 17.2) ? -2.0 : 0.0;
      };
      Render(b, plate);
      double a = (90.0 * i + 45 - 90) * kPi / 180;
      RenderGlow(b, Circle(c + 19 * Cos(a), c + 19 * Sin(a), 1.2), kRed, 15, 12, 1);
    }
  } else {
    // Broken stubs of the plates and sparks leaking out.
    for (int i = 0; i < 4; ++i) {
      Shape ring = Subtract(Circle(c, c, 18), Circle(c, c, 13));
      Shape wedge = Rotate(Poly({{c, c}, {c - 5, -2}, {c + 4, -2}}), c, c, 90.0 * i + 40);
      Part stub = Lit(Intersect(ring, wedge), kGrey, 6, 2);
      Render(b, stub);
    }
    Rng rng(1313);
    for (int i = 0; i < 14; ++i) {
      double a = rng.Range(0, 2 * kPi), r = rng.Range(8, 20);
      b.Put(static_cast<int>(c + r * Cos(a)), static_cast<int>(c + r * Sin(a)), kSilver, rng.Range(11, 15));
    }
  }
  return b.Quantize();
}

}  // namespace

void DrawPlayerShip(ShadeBuf& buf, int player, int bank, double ox, double oy, double k) {
  PlayerShipInto(buf, player == 2 ? p2 : p1, bank, ox, oy, k);
}

std::vector<Canvas> PlayerShipFrames() {
  return {PlayerShip(p1, -1), PlayerShip(p1, 0), PlayerShip(p1, 1), Flame(),
          PlayerShip(p2, -1), PlayerShip(p2, 0), PlayerShip(p2, 1)};
}

std::vector<Canvas> EnemyShipFrames() {
  return {Kind1(), Kind2(), Kind3(),  Kind4(),  Kind5(),  Kind6(),     Kind7(),
          Kind8(), Kind9(), Kind10(), Kind11(), Kind12(), Boss(false), Boss(true)};
}

}  // namespace artgen
