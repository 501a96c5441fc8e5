// The full-screen pictures: title, shop panels, story pictures, ending, game frame, and the logo.
#include <string>
#include <vector>

#include "art.h"
#include "detmath.h"
#include "font.h"
#include "palette.h"
#include "shapes.h"
#include "sprites.h"

namespace artgen {
namespace {

// ---- common pieces ---------------------------------------------------------------------------

// A field of stars in the rectangle: mostly faint sky-blue points, a few bright ones with a cross.
void Stars(Canvas& c, int x0, int y0, int x1, int y1, int count, uint32_t seed) {
  // Draws from a fixed seed, so the same field comes out on every run. A point whose pixel is
  // already non-zero is left alone, which keeps stars off anything drawn earlier. The two extra
  // draws for a faint shade happen only for stars that are drawn, so earlier content shifts the
  // random sequence for the stars after it.
  Rng rng(seed);
  for (int i = 0; i < count; ++i) {
    int x = rng.Int(x0, x1), y = rng.Int(y0, y1);
    double pick = rng.Uniform();
    if (c.At(x, y)) continue;
    // About 6% of stars are bright crosses. Their colour is kSky*16+12 = 172: arms at 168 and the
    // centre at 174.
    if (pick < 0.06) {
      int col = kSky * 16 + 12;
      c.Set(x - 1, y, col - 4);
      c.Set(x + 1, y, col - 4);
      c.Set(x, y - 1, col - 4);
      c.Set(x, y + 1, col - 4);
      c.Set(x, y, col + 2);
    } else {
      // The product of two uniforms leans towards 0, so most shades sit near 4; the top value is
      // 13. pick between 0.06 and 0.25 (about 19%) makes a silver point, and anything higher makes
      // a sky-blue one.
      int shade = 4 + static_cast<int>(rng.Uniform() * rng.Uniform() * 10);
      c.Set(x, y, (pick < 0.25 ? kSilver : kSky) * 16 + shade);
    }
  }
}

// Clouds of gas: fractal noise above a threshold, dithered along a ramp.
void Nebula(ShadeBuf& b, int ramp, uint32_t seed, double freq, double lo, double strength,
            const std::function<double(double, double)>& mask = nullptr) {
  // The noise is first scaled by the mask. It then has to clear lo + 0.9/strength before anything
  // is drawn. Example: lo 0.55 and strength 12 give n 0.6 → s 0.6, skipped; n 0.65 → s 1.2, drawn.
  for (int y = 0; y < b.h; ++y)
    for (int x = 0; x < b.w; ++x) {
      double n = Fbm2(x * freq, y * freq, 5, seed);
      if (mask) n *= mask(x, y);
      if (n <= lo) continue;
      double s = (n - lo) * strength;
      if (s < 0.9) continue;
      b.Put(x, y, ramp, s, true);
    }
}

// Quantizes the float shades to palette colours, then blits the result at (x, y).
void Paint(Canvas& dst, const ShadeBuf& b, int x = 0, int y = 0) { dst.Blit(b.Quantize(), x, y); }

// Chrome lettering: a dark rim and drop shadow, then bevelled letters with a mirror-like band.
void ChromeLetters(ShadeBuf& b, const Shape& letters, int ramp, double bevel) {
  // Order matters: the offset drop shadow and the blue rim go down first, so the lit letters then
  // cover all of them except the edges.
  RenderGlow(b, Translate(Offset(letters, bevel * 0.7), bevel * 0.8, bevel * 0.9), kBlue, 2, 1.5, 1);
  RenderGlow(b, Offset(letters, bevel * 0.55), kBlue, 4, 3, 1);
  Part p = Lit(letters, ramp, 9.5, bevel, 9);
  p.sheen = 3;
  double top = letters.y0, height = letters.y1 - letters.y0;
  p.tex = [top, height](double, double y) {
    // t runs from 0 at the top of the letters to 1 at the bottom. The tone falls from +3.5 to
    // about -0.66 at t 0.52, then jumps to -3.0 and climbs to +0.36 at the bottom. That sudden
    // step at 52% height is the chrome horizon line.
    double t = (y - top) / height;
    return t < 0.52 ? 3.5 - 8.0 * t : -3.0 + 7.0 * (t - 0.52);
  };
  Render(b, p);
  // The mirror band: the hue ramps end saturated, so the gleam is drawn in the blue ramp's pale top.
  Whiten(b, 12.5, kBlue, &letters);
}

// A ship's glowing trail from (x0, y0) to its engine at (x1, y1).
void Trail(ShadeBuf& b, Pt from, Pt to, double width, int ramp) {
  // Draws 41 glows from the tail to the engine. The radius grows from 0.3 to 1.0 of width, and
  // both glow values rise with t, so the trail thickens and brightens towards the ship.
  for (int i = 0; i <= 40; ++i) {
    double t = i / 40.0;
    Pt p{Lerp(from.x, to.x, t), Lerp(from.y, to.y, t)};
    RenderGlow(b, Circle(p.x, p.y, width * (0.3 + 0.7 * t)), ramp, 3 + 10 * t, 1 + 5 * t, width, true);
  }
}

// Frame numbers start at 1: frame 1 is element 0 of the sheet.
Canvas Enemy(int frame) { return EnemyShipFrames()[frame - 1]; }
// In PlanetFrames, PlanetSprite(3) is element 2, the banded giant.
Canvas PlanetSprite(int frame) { return PlanetFrames()[frame - 1]; }

// ---- the title ---------------------------------------------------------------------------------

Canvas Title() {
  // Three layers are used: back, then front, then ship. Each is quantized and painted in that
  // order, so every layer lies over the ones before it.
  Canvas pic(320, 240);
  ShadeBuf back(320, 240);
  // A ringed giant in the top-right corner behind the name, and a world's rim along the bottom.
  RenderSphere(
      back, 292, 18, 46,
      [](double x, double y, double z) {
        double band = Sin(y * 11 + Fbm3(x * 2, y * 2, z * 2, 3, 5) * 3);
        return SphereSurface{band > 0.2 ? kPurple : kBlue, 9 + band * 1.5};
      },
      0.12, 1.2);
  for (int y = 0; y < 120; ++y)
    for (int x = 200; x < 320; ++x) {
      // Ring coordinates: x is scaled by 78 and y by 15, then tilted by rot/rot2. The band 0.78 ≤
      // d ≤ 1 becomes a flat, tilted ellipse around the giant at (292, 18).
      double dx = (x + 0.5 - 292) / 78.0, dy = (y + 0.5 - 18) / 15.0;
      double rot = dx * 0.94 + dy * 0.34, rot2 = -dx * 0.34 * 78.0 / 15.0 * 0.2 + dy;
      double d = Sqrt(rot * rot + rot2 * rot2 * 0.9);
      if (d < 0.78 || d > 1.0) continue;
      // In the upper half (rot2 < 0), pixels already covered by the sphere are skipped. This makes
      // the ring pass behind the planet there and in front of it below.
      bool behind = rot2 < 0 && back.Has(x, y);
      if (behind) continue;
      // Shade is 7 ± 2 with ripples along the band, plus 2 on the side with rot < 0 and minus 1 on
      // the other side. The result ranges from 4 to 11.
      double s = 7 + 4 * Sin((d - 0.78) * 60) * 0.5 + (rot < 0 ? 2 : -1);
      back.Put(x, y, kSky, s, true);
    }
  // A sphere of radius 340 centred at y 560 reaches only up to y 220. Only its top 20 rows of arc
  // show, as a world's edge.
  RenderSphere(
      back, 160, 560, 340,
      [](double x, double y, double z) {
        double n = Fbm3(x * 4, y * 4, z * 4, 5, 6);
        return SphereSurface{n > 0.52 ? kTeal : kBlue, 7 + (n - 0.5) * 8};
      },
      0.1, 1.0);
  for (int x = 0; x < 320; ++x)
    for (int y = 200; y < 240; ++y) {
      double dx = x + 0.5 - 160, dy = y + 0.5 - 560, d = Sqrt(dx * dx + dy * dy);
      // A 3.5 px sky rim sits just outside that arc. It starts at shade 12, loses 2.5 per pixel
      // outwards, and dims by up to 4 towards the right edge.
      if (d > 340 && d < 343.5) back.Put(x, y, kSky, 12 - (d - 340) * 2.5 - (x / 320.0) * 4, true);
    }
  Paint(pic, back);

  ShadeBuf front(320, 240);
  double cw = 5.6, ch = 5.6;
  double w = LetteringWidth("QUELLMAR", cw);
  ChromeLetters(front, Lettering("QUELLMAR", 160 - w / 2, 26, cw, ch, 2.3), kSky, 2.2);
  // A bar of light under the name with a jewel at its centre.
  for (int x = 40; x < 280; ++x) {
    // A parabola that is 1 at x 160 and 0 at x 40 and x 280. Row 76 goes from shade 3 to 14 and
    // row 77 from 1 to 7, so the bar is brightest in the middle.
    double t = 1 - ((x - 160) * (x - 160)) / (120.0 * 120.0);
    front.Put(x, 76, kSky, 3 + 11 * t, true);
    front.Put(x, 77, kSky, 1 + 6 * t, true);
  }
  // A diamond 12 px across, centred on the bar at (160, 77).
  Part gem = Lit(Poly({{160, 71}, {166, 77}, {160, 83}, {154, 77}}), kYellow, 10, 3, 9);
  gem.sheen = 3;
  Render(front, gem);
  Paint(pic, front);
  // Written straight onto the canvas after front is painted and before the ship layer goes on.
  DrawTextCentred(pic, "A  SPACE  SHOOTER", 160, 88, kSky, 4);
  // The player's ship climbing out of the lower right, its flame behind it.
  ShadeBuf ship(320, 240);
  Trail(ship, {282, 236}, {262, 196}, 3, kSky);
  DrawPlayerShip(ship, 1, 0, 240, 160, 2.0);
  Paint(pic, ship);
  return pic;
}

// ---- the shop's equipment panels ---------------------------------------------------------------

Canvas Cannons() {
  // Every panel is 74 × 80. Upgrade places them 75 px apart across and 81 px apart down, leaving a
  // 1 px gap between them.
  ShadeBuf b(74, 80);
  Render(b, Lit(Box(14, 44, 60, 70, 4), kSteel, 8, 3));
  Part base = Lit(Ellipse(37, 46, 20, 12), kSteel, 9, 5, 9);
  base.sheen = 2;
  Render(b, base);
  for (double x : {29.0, 45.0}) {
    Part barrel = Lit(Box(x - 4, 8, x + 4, 44, 3), kGrey, 9, 3.5, 9);
    barrel.sheen = 3;
    // Two dark rings cross each barrel, at y 14–16.5 and y 30–32.5.
    barrel.tex = [](double, double y) { return (y > 14 && y < 16.5) || (y > 30 && y < 32.5) ? -3.0 : 0.0; };
    Render(b, barrel);
    // A green muzzle glow sits at the top of each barrel (y 8).
    RenderGlow(b, Ellipse(x, 8, 3.5, 2), kGreen, 15, 10, 2);
  }
  Part dome = Lit(Ellipse(37, 48, 9, 7), kGreen, 8, 6, 9);
  dome.sheen = 3;
  Render(b, dome);
  return b.Quantize();
}

Canvas Thrusters() {
  ShadeBuf b(74, 80);
  // Curved arrows of turning around a thruster block.
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 74; ++x) {
      double dx = x + 0.5 - 37, dy = y + 0.5 - 40, d = Sqrt(dx * dx + dy * dy), a = Atan2(dy, dx);
      if (d < 27 || d > 33) continue;
      // frac maps the angle onto 0..1. seg repeats that range twice around the circle, so the ring
      // splits into two arcs. Each arc is drawn over 78% of its half-turn and brightens from shade
      // 4 to 11.8.
      double frac = a / (2 * kPi) + 0.5;
      double seg = frac * 2 - Floor(frac * 2);
      if (seg > 0.78) continue;
      b.Put(x, y, kSky, 4 + 10 * seg, true);
    }
  for (int i = 0; i < 2; ++i) {
    // Gives -0.22π and 0.78π. These are exactly the angles where seg reaches 0.78 (frac 0.39 and
    // 0.89), so each arrowhead sits on the bright end of its arc.
    double a = i * kPi + 0.78 * kPi - kPi;
    double cx = 37 + 30 * Cos(a), cy = 40 + 30 * Sin(a);
    // (tx, ty) is the tangent in the direction of rising angle, the way seg grows. The tip points
    // 8 px along it, and the base spans 6 px either side of radius 30, the middle of the 27–33
    // band.
    double tx = -Sin(a), ty = Cos(a);
    RenderGlow(b,
               Poly({{cx + tx * 8, cy + ty * 8},
                     {cx + Cos(a) * 6, cy + Sin(a) * 6},
                     {cx - Cos(a) * 6, cy - Sin(a) * 6}}),
               kSky, 15, 12, 2);
  }
  Part block = Lit(Box(22, 25, 52, 55, 5), kSteel, 8.5, 4, 9);
  block.sheen = 2;
  Render(b, block);
  for (int i = 0; i < 4; ++i) {
    // One nozzle is built above the block and turned through 0, 90, 180 and 270 degrees about the
    // centre (37, 40). Its flame at y 11 is turned the same way.
    Shape nozzle = Rotate(Poly({{33, 24}, {41, 24}, {43, 14}, {31, 14}}), 37, 40, 90.0 * i);
    Render(b, Lit(nozzle, kGrey, 8, 2.5));
    Shape fire = Rotate(Ellipse(37, 11, 4, 3), 37, 40, 90.0 * i);
    RenderGlow(b, fire, kSky, 15, 9, 2);
  }
  Part hub = Lit(Circle(37, 40, 7), kSky, 9, 7, 9);
  hub.sheen = 3;
  Render(b, hub);
  return b.Quantize();
}

Canvas ShieldPanel() {
  ShadeBuf b(74, 80);
  // A shield generator: a crest of cyan force with a hexagon lattice.
  Shape crest = Poly({{37, 6}, {64, 16}, {60, 46}, {37, 74}, {14, 46}, {10, 16}});
  Part p = Lit(crest, kCyan, 7.5, 6, 9);
  p.sheen = 2;
  p.tex = [](double x, double y) {
    double q = (x - 37) / 7.0, r = (y - 40) / 6.0;
    // fx below 0.12 draws the lattice's vertical lines every 7 px. Odd columns shift the row phase
    // by half a cell.
    double fx = q - Floor(q), fy = r - Floor(r + (Floor(q) * 0.5 - Floor(Floor(q) * 0.5)));
    return (fx < 0.12 || fy < 0.12) ? 3.0 : 0.0;
  };
  Render(b, p);
  // The 1.5 px offset with the crest cut out leaves only an outline glow around the crest's edge.
  RenderGlow(b, Subtract(Offset(crest, 1.5), crest), kSky, 12, 8, 1);
  Part core = Lit(Circle(37, 38, 9), kSteel, 9, 5, 9);
  core.sheen = 2;
  Render(b, core);
  RenderGlow(b, Circle(37, 38, 5), kCyan, 15, 11, 3);
  return b.Quantize();
}

Canvas EnginePanel() {
  ShadeBuf b(74, 80);
  // The flame is drawn first, so the nozzle and body then cover its top.
  RenderGlow(b, Union(Ellipse(37, 66, 13, 8), Poly({{28, 64}, {46, 64}, {37, 79.5}})), kFlame, 15, 8, 5);
  Part nozzle = Lit(Poly({{25, 48}, {49, 48}, {53, 64}, {21, 64}}), kGrey, 8, 3, 9);
  // Dark grooves on the nozzle: y mod 4 < 1 gives one dark row in every four.
  nozzle.tex = [](double, double y) { return (y - Floor(y / 4) * 4) < 1 ? -2.0 : 0.0; };
  Render(b, nozzle);
  Part body = Lit(Box(19, 10, 55, 50, 8), kSteel, 9, 6, 9);
  body.sheen = 2;
  body.tex = [](double x, double y) { return (y > 26 && y < 29) ? -3.0 : 0.0; };
  Render(b, body);
  Render(b, Lit(Box(27, 4, 47, 12, 3), kGrey, 8, 3));
  for (double y : {16.0, 36.0}) {
    Render(b, Lit(Box(22, y, 52, y + 5, 2), kOrange, 8.5, 2));
  }
  return b.Quantize();
}

Canvas BatteryPanel() {
  ShadeBuf b(74, 80);
  Part cell = Lit(Box(18, 14, 56, 74, 7), kSteel, 8.5, 6, 9);
  cell.sheen = 2;
  Render(b, cell);
  Render(b, Lit(Box(29, 5, 45, 15, 3), kGrey, 9, 3));
  // The charge window: stacked bars lit green to yellow.
  Render(b, Lit(Box(25, 22, 49, 68, 2), kGrey, 2, 1.5));
  for (int i = 0; i < 6; ++i) {
    // Bars at y 62, 55, 48, 41, 34 and 27, from the bottom up. The lower four are green and the
    // top two yellow, so the stack fills green before it turns yellow.
    double y = 62 - i * 7;
    Part bar = Lit(Box(28, y - 4, 46, y + 1, 1.5), i < 4 ? kGreen : kYellow, 10, 1.5, 8);
    bar.sheen = 2;
    Render(b, bar);
  }
  Canvas c = b.Quantize();
  // Drawn on the quantized canvas, on the terminal cap (x 29–45, y 5–15).
  DrawText(c, "+", 35, 5, kYellow, 0);
  return c;
}

Canvas DockPanel() {
  ShadeBuf b(74, 80);
  // Docking clamps on either side and a deck grid beneath the ship.
  for (int y = 58; y < 78; ++y)
    for (int x = 4; x < 70; ++x)
      if (((x - 4) % 8 == 0) || ((y - 58) % 5 == 0)) b.Put(x, y, kSteel, 3 + (y - 58) * 0.2, true);
  for (double s : {-1.0, 1.0}) {
    // s = ±1 puts the clamps at x 4 and 70 and the yellow pads at x 10 and 64, mirrored about the
    // panel centre 37.
    Part clamp = Lit(Box(37 + s * 33 - 4, 20, 37 + s * 33 + 4, 62, 2), kSteel, 8, 2.5);
    Render(b, clamp);
    Render(b, Lit(Box(37 + s * 27 - 4, 36, 37 + s * 27 + 4, 41, 1.5), kYellow, 9, 1.5));
  }
  // 10.5 is half the ship's 21 px width. At scale 3 the left edge is 37 − 31.5 = 5.5, which
  // centres the ship on x 37.
  DrawPlayerShip(b, 1, 0, 37 - 10.5 * 3.0, 12, 3.0);
  return b.Quantize();
}

Canvas Upgrade() {
  Canvas pic(320, 240);
  struct Slot {
    int x, y;
    Canvas (*make)();
  };
  // Four panels on the top row at x 1, 76, 151 and 226; the second row, at y 82, holds two. Each
  // panel is built only when its slot is reached.
  static const Slot kSlots[6] = {{1, 1, Cannons},       {76, 1, Thrusters},    {151, 1, ShieldPanel},
                                 {226, 1, EnginePanel}, {1, 82, BatteryPanel}, {76, 82, DockPanel}};
  for (const Slot& s : kSlots) pic.Blit(s.make(), s.x, s.y);
  return pic;
}

// ---- story pictures (158 x 99) --------------------------------------------------------------------

Canvas TempleWorld() {
  Canvas c(158, 99);
  // Stars go on the canvas before the painted layer.
  Stars(c, 0, 0, 157, 98, 120, 301);
  ShadeBuf b(158, 99);
  Nebula(b, kPurple, 302, 0.035, 0.55, 12);
  // A planet of radius 84 centred at (26, 128), well below the frame. Only its upper-right limb
  // shows, as a curved horizon.
  RenderSphere(
      b, 26, 128, 84,
      [](double x, double y, double z) {
        double n = Fbm3(x * 3, y * 3, z * 3, 5, 303);
        return SphereSurface{n > 0.5 ? kOlive : kTeal, 9 + (n - 0.5) * 8};
      },
      0.12, 1.1);
  // Temples on the horizon, big enough to read: a stepped base, a colonnade with lit halls
  // behind its pillars, a golden dome and a spire, each standing upright on the curved ground.
  struct Temple {
    double angle, size;
  };
  for (const Temple& t : {Temple{-79, 1.0}, Temple{-63.5, 0.72}, Temple{-90.5, 0.55}}) {
    double a = t.angle * kPi / 180, k = t.size;
    // 83.2 is just inside the planet's radius of 84, so each base sits slightly into the ground.
    double bx = 26 + 83.2 * Cos(a), by = 128 + 83.2 * Sin(a);
    // Built upright with its base at (bx, by), then stood on the ground's normal.
    auto place = [&](const Shape& sh) {
      // Local shapes are drawn upright with negative y as up. The shape is scaled, moved to the
      // base, then turned by angle + 90, which points local up along the outward normal. Example:
      // angle −90 turns by 0; angle −79 turns by 11°.
      return Rotate(Translate(Scale(sh, k), bx, by), bx, by, t.angle + 90);
    };
    for (int step = 0; step < 3; ++step) {
      // Three tiers, 23, 18 and 13 px wide, each 2.6 px tall, stacked upward from the base.
      double hw = 11.5 - step * 2.5, y0 = -2.6 * (step + 1);
      Render(b, Lit(place(Box(-hw, y0, hw, y0 + 2.6)), kSteel, 10 - step * 0.5, 0.8 * k));
    }
    // The hall's glow goes down before the pillars, so the pillars stand in front of the light.
    RenderGlow(b, place(Box(-6.4, -16.5, 6.4, -7.8)), kYellow, 11, 9, 1.5);  // the lit hall
    for (int i = 0; i < 4; ++i) {
      double x = -5.4 + i * 3.6;
      Part pillar = Lit(place(Box(x - 0.9, -16.5, x + 0.9, -7.8)), kSilver, 11, 0.6 * k);
      Render(b, pillar);
    }
    Render(b, Lit(place(Box(-7.6, -18.8, 7.6, -16.3)), kSteel, 10.5, 0.8 * k));
    // The ellipse is clipped to the part above y −18.6, which leaves a half-dome on the roof slab.
    Part dome =
        Lit(place(Intersect(Ellipse(0, -18.6, 6.0, 5.6), Box(-8, -26, 8, -18.6))), kYellow, 9.5, 3.0 * k, 9);
    dome.sheen = 2.5;
    Render(b, dome);
    Render(b, Lit(place(Poly({{-0.9, -24}, {0.9, -24}, {0, -31}})), kYellow, 11, 0.6));
    RenderGlow(b, place(Circle(0, -31.4, 1.0)), kFlame, 15, 13, 1);
  }
  Trail(b, {70, 80}, {109, 37}, 2.5, kSky);
  Paint(c, b);
  ShadeBuf s(158, 99);
  DrawPlayerShip(s, 1, 1, 0, 0, 1.0);
  // The ship is drawn at the origin of a full-size buffer and cropped to its 21 × 17 box. It is
  // then rotated and placed near the trail's end at (109, 37).
  c.Blit(RotateCanvas(s.Quantize().Crop(0, 0, 21, 17), 42), 104, 18);
  return c;
}

Canvas BlackPassage() {
  Canvas c(158, 99);
  Stars(c, 0, 0, 157, 98, 40, 311);
  ShadeBuf b(158, 99);
  // Walls of dark dust close in from above and below, lit faintly red.
  Nebula(b, kBrown, 312, 0.05, 0.38, 14, [](double, double y) {
    // t runs from −1 at the top to 1 at the bottom. Example: with lo 0.38 and strength 14, drawing
    // needs n × mask > about 0.444. The mask is 0.55 in the middle, so raw noise must exceed 0.81
    // there. At the edges the mask is 1.45, and 0.31 is enough. The dust therefore crowds the top
    // and bottom.
    double t = (y - 49) / 49.0;
    return 0.55 + t * t * 0.9;
  });
  Nebula(b, kRed, 313, 0.07, 0.62, 18, [](double, double y) {
    double t = (y - 49) / 49.0;
    return 0.7 + t * t * 0.6;
  });
  Rng rng(314);
  for (int i = 0; i < 9; ++i) {
    double x = rng.Range(5, 153), y = rng.Range(5, 94), r = rng.Range(2.5, 7);
    // Rocks that land in the middle band are pushed 20 px out, which keeps the ship's lane clear.
    // Example: y 40 → 20, y 55 → 75.
    if (y > 35 && y < 64) y = y < 49 ? y - 20 : y + 20;
    std::vector<Pt> rock;
    for (int k = 0; k < 9; ++k) {
      // Nine vertices at even angles, each at 0.7 to 1.15 of r, give a lumpy outline.
      double a = k * 2 * kPi / 9, rr = r * rng.Range(0.7, 1.15);
      rock.push_back({x + rr * Cos(a), y + rr * Sin(a)});
    }
    Part p = Lit(Poly(rock), kGrey, 6, r * 0.8, 9);
    p.tex = [](double px, double py) { return (Noise2(px * 0.7, py * 0.7, 315) - 0.5) * 3; };
    Render(b, p);
  }
  // A wreck drifting through: broken hull plates.
  Part wreck = Lit(Rotate(Poly({{24, 50}, {46, 44}, {50, 52}, {40, 55}, {44, 60}, {26, 58}}), 37, 52, -12),
                   kSteel, 6, 2);
  wreck.tex = [](double x, double y) {
    // Diagonal dark stripes appear wherever the integer x + y is a multiple of 5.
    return ((static_cast<int>(x) + static_cast<int>(y)) % 5 == 0) ? -2.0 : 0.0;
  };
  Render(b, wreck);
  Trail(b, {150, 52}, {113, 50}, 2, kSky);
  Paint(c, b);
  ShadeBuf s(21, 17);
  DrawPlayerShip(s, 1, -1, 0, 0, 1.0);
  // Rotated −90 and placed so the ship lies where its trail from (150, 52) ends.
  c.Blit(RotateCanvas(s.Quantize(), -90), 90, 38);
  c.Set(28, 48, kRed * 16 + 14);
  return c;
}

void VortexInto(ShadeBuf& b, double cx, double cy, double radius, double arms_twist, uint32_t seed) {
  for (int y = 0; y < b.h; ++y)
    for (int x = 0; x < b.w; ++x) {
      // dy is scaled by 1.25, so the vortex is squashed vertically. Its vertical reach is radius /
      // 1.25.
      double dx = x + 0.5 - cx, dy = (y + 0.5 - cy) * 1.25, d = Sqrt(dx * dx + dy * dy);
      if (d > radius) continue;
      double a = Atan2(dy, dx);
      // Four arms, twisted by log distance into spirals. The noise breaks up their edges.
      double arm = 0.5 + 0.5 * Cos(4 * a + arms_twist * Log(d + 2) + Noise2(x * 0.08, y * 0.08, seed) * 2);
      double fall = 1 - d / radius;
      // The arm term fades with distance. A second, bright core term applies only within 18% of
      // the radius (14.4 px when radius is 80). Sums below 1.2 are left empty.
      double s = 14 * arm * Pow(fall, 0.7) + 15 * Pow(Clamp(1 - d / (radius * 0.18), 0, 1), 1.2);
      if (s < 1.2) continue;
      b.Put(x, y, kSky, s, true);
    }
}

Canvas VortexPull() {
  Canvas c(158, 99);
  Stars(c, 0, 0, 157, 98, 90, 321);
  ShadeBuf b(158, 99);
  // Radius 80 around (86, 46) covers almost the whole picture's width.
  VortexInto(b, 86, 46, 80, 5.0, 322);
  Paint(c, b);
  ShadeBuf s(21, 17);
  DrawPlayerShip(s, 1, 1, 0, 0, 1.0);
  c.Blit(RotateCanvas(s.Quantize(), 70), 36, 52);
  return c;
}

Canvas AlienSystem() {
  Canvas c(158, 99);
  Stars(c, 0, 0, 157, 98, 140, 331);
  ShadeBuf b(158, 99);
  Nebula(b, kMagenta, 332, 0.04, 0.56, 12);
  // An unknown red-orange star and a ringed world.
  for (int y = 0; y < 99; ++y)
    for (int x = 0; x < 158; ++x) {
      double dx = x + 0.5 - 128, dy = y + 0.5 - 22, d = Sqrt(dx * dx + dy * dy);
      // The core (d < 13) goes from shade 15 at the centre to about 11.75 at its edge. The halo
      // falls quadratically from 11 at d 13 to 0 at d 34. Only s > 1 is drawn, so the halo ends at
      // about d 27.7.
      if (d < 13)
        b.Put(x, y, kFlame, 15 - d * 0.25, true);
      else if (d < 34) {
        double s = 11 * (1 - (d - 13) / 21.0) * (1 - (d - 13) / 21.0);
        if (s > 1) b.Put(x, y, kFlame, s, true);
      }
    }
  RenderSphere(
      b, 34, 74, 17,
      [](double x, double y, double z) {
        return SphereSurface{kTeal, 10 + Sin(y * 9 + Fbm3(x, y, z, 3, 333) * 3) * 1.5};
      },
      0.1, 1.0);
  Paint(c, b);
  struct Craft {
    int frame, x, y;
    double angle;
  };
  // Each entry gives an enemy frame, a centre position and a rotation in degrees.
  static const Craft kCraft[] = {{1, 70, 30, 200},  {1, 80, 38, 205},  {2, 96, 62, 230}, {3, 62, 58, 160},
                                 {5, 110, 82, 250}, {8, 20, 20, 120},  {8, 30, 28, 125}, {9, 140, 60, 280},
                                 {12, 86, 80, 180}, {4, 128, 48, 300}, {1, 48, 12, 150}, {12, 100, 14, 210}};
  for (const Craft& k : kCraft) BlitCentred(c, RotateCanvas(Enemy(k.frame), k.angle), k.x, k.y);
  return c;
}

// Quadrants at x 0 and 159, y 4 and 104. The 158 × 99 pictures leave a 1 px gap between them.
Canvas Placed4(Canvas a, Canvas b, Canvas c, Canvas d) {
  Canvas pic(320, 240);
  pic.Blit(a, 0, 4, false);
  pic.Blit(b, 159, 4, false);
  pic.Blit(c, 0, 104, false);
  pic.Blit(d, 159, 104, false);
  return pic;
}

Canvas EnergySource() {
  Canvas c(158, 99);
  ShadeBuf b(158, 99);
  // Streaks of the vortex tunnel converging on the source ahead.
  Rng rng(341);
  for (int i = 0; i < 60; ++i) {
    double a = rng.Range(0, 2 * kPi), r0 = rng.Range(12, 30), r1 = r0 + rng.Range(10, 50);
    for (double r = r0; r < r1; r += 0.5) {
      int x = static_cast<int>(79 + r * Cos(a) * 1.3), y = static_cast<int>(36 + r * Sin(a));
      // Each streak is plotted only on empty pixels, so earlier streaks win where they cross.
      // Shade rises from 2 to 10 outwards, and x is stretched by 1.3.
      if (!b.Has(x, y)) b.Put(x, y, kSky, 2 + 8 * (r - r0) / (r1 - r0));
    }
  }
  for (int y = 0; y < 99; ++y)
    for (int x = 0; x < 158; ++x) {
      double dx = x + 0.5 - 79, dy = y + 0.5 - 36, d = Sqrt(dx * dx + dy * dy), a = Atan2(dy, dx);
      double rays = 0.5 + 0.5 * Cos(a * 7 + Sin(a * 3) * 2);
      // The core glow reaches 26 px. Seven ray lobes, bent by a sine, add up to 7 more shades out
      // to 40 px. Inside 5 px the colour is forced to silver at shade 15.
      double s = 15 * Pow(Clamp(1 - d / 26, 0, 1), 1.3) + 7 * rays * Clamp(1 - d / 40, 0, 1);
      if (s < 1.5) continue;
      b.Put(x, y, d < 5 ? kSilver : kMagenta, d < 5 ? 15 : s, true);
    }
  Trail(b, {79, 99}, {79, 84}, 3, kSky);
  // 79 − 21 = 58 centres the 42 px wide ship at scale 2 on x 79, above its trail, which rises from
  // the bottom edge.
  DrawPlayerShip(b, 1, 0, 79 - 10.5 * 2, 58, 2.0);
  Paint(c, b);
  return c;
}

Canvas FlashInVortex() {
  Canvas c(158, 99);
  Stars(c, 0, 0, 157, 98, 60, 351);
  ShadeBuf b(158, 99);
  VortexInto(b, 79, 49, 84, 6.0, 352);
  for (int y = 0; y < 99; ++y)
    for (int x = 0; x < 158; ++x) {
      double dx = x + 0.5 - 79, dy = y + 0.5 - 49, d = Sqrt(dx * dx + dy * dy), a = Atan2(dy, dx);
      // Raising the lobe to the 8th power narrows six broad lobes into thin spikes, which fade out
      // by 70 px.
      double spikes = Pow(0.5 + 0.5 * Cos(a * 6), 8) * Clamp(1 - d / 70, 0, 1) * 14;
      double s = 17 * Pow(Clamp(1 - d / 34, 0, 1), 0.8) + spikes;
      if (s < 3) continue;
      // The central flash can reach 17 + 14, so values are capped at 15.
      b.Put(x, y, kSilver, s > 15 ? 15 : s, true);
    }
  Paint(c, b);
  return c;
}

Canvas SourceRinged() {
  Canvas c(158, 99);
  Stars(c, 0, 0, 157, 98, 110, 361);
  ShadeBuf b(158, 99);
  for (int y = 0; y < 99; ++y)
    for (int x = 0; x < 158; ++x) {
      double dx = x + 0.5 - 79, dy = y + 0.5 - 50, d = Sqrt(dx * dx + dy * dy);
      // Drawn only where s > 1.2, which is within about 33 px of the centre.
      double s = 9 * Pow(Clamp(1 - d / 46, 0, 1), 1.6);
      if (s > 1.2) b.Put(x, y, kMagenta, s, true);
    }
  Paint(c, b);
  BlitCentred(c, Enemy(14), 79, 50);
  for (int i = 0; i < 10; ++i) {
    double a = i * 36 * kPi / 180;
    // Frames follow the pattern 10, 5, 8 in turn around the ring.
    int frame = (i % 3 == 0) ? 10 : (i % 3 == 1 ? 5 : 8);
    // Ten enemies every 36° on an ellipse of 58 × 38 around the central frame-14 enemy. Each is
    // rotated by its position angle plus 180°.
    BlitCentred(c, RotateCanvas(Enemy(frame), i * 36 + 180), static_cast<int>(79 + 58 * Cos(a)),
                static_cast<int>(50 + 38 * Sin(a)));
  }
  return c;
}

// ---- the ending ---------------------------------------------------------------------------------

Canvas HomeBound() {
  Canvas pic(320, 240);
  // The scene is 189 × 113 and is placed at the top left of the 320 × 240 picture; the rest stays
  // blank.
  Canvas c(189, 113);
  Stars(c, 0, 0, 188, 112, 130, 371);
  ShadeBuf b(189, 113);
  Nebula(b, kOrange, 372, 0.03, 0.52, 11);
  Nebula(b, kTeal, 373, 0.04, 0.58, 10);
  RenderSphere(
      b, 142, 36, 26,
      [](double x, double y, double z) {
        double land = Fbm3(x * 2.2, y * 2.2, z * 2.2, 5, 374);
        double cloud = Fbm3(x * 3 + 3, y * 6, z * 3, 4, 375);
        if (cloud > 0.6) return SphereSurface{kSilver, 13};
        if (land > 0.53) return SphereSurface{kGreen, 10.5};
        return SphereSurface{kBlue, 10};
      },
      0.12, 1.1);
  for (int y = 0; y < 113; ++y)
    for (int x = 0; x < 189; ++x) {
      double dx = x + 0.5 - 142, dy = y + 0.5 - 36, d = Sqrt(dx * dx + dy * dy);
      // A 2.5 px sky rim around the globe. It dims 3 per pixel outwards and by up to 2 more
      // towards the lower right, where dx + dy grows.
      if (d >= 26 && d < 28.5) b.Put(x, y, kSky, 11 - (d - 26) * 3 - (dx + dy) / 26 * 2, true);
    }
  Trail(b, {10, 112}, {56, 74}, 3.5, kSky);
  Paint(c, b);
  ShadeBuf s(42, 34);
  // A 42 × 34 buffer fits the 21 × 17 ship at scale 2 before rotation.
  DrawPlayerShip(s, 1, 0, 0, 0, 2.0);
  c.Blit(RotateCanvas(s.Quantize(), 48), 44, 40);
  pic.Blit(c, 0, 0, false);
  return pic;
}

// ---- a frame of play ----------------------------------------------------------------------------

Canvas GameFrame() {
  Canvas pic(320, 240);
  Rng rng(381);
  // Colours 166–172 are sky-ramp shades 6–12 (kSky × 16 = 160). The x and y draws come first, in
  // that order, for every point.
  for (int i = 0; i < 110; ++i) pic.Set(rng.Int(0, 319), rng.Int(0, 239), 166 + rng.Int(0, 6));
  for (int i = 0; i < 40; ++i) {
    // x and y stay one pixel inside the edges, so every arm of the cross stays on the canvas. Arms
    // take 165–170 and the centre col + 2.
    int x = rng.Int(1, 318), y = rng.Int(1, 238), col = 165 + rng.Int(0, 5);
    pic.Set(x - 1, y, col);
    pic.Set(x + 1, y, col);
    pic.Set(x, y - 1, col);
    pic.Set(x, y + 1, col);
    pic.Set(x, y, col + 2);
  }
  pic.Blit(PlanetSprite(3), 216, 24);
  BlitCentred(pic, RotateCanvas(Enemy(3), 160), 92, 60);
  BlitCentred(pic, RotateCanvas(Enemy(1), 150), 60, 88);
  BlitCentred(pic, RotateCanvas(Enemy(1), 170), 124, 40);
  BlitCentred(pic, RotateCanvas(Enemy(5), 215), 246, 150);
  BlitCentred(pic, RotateCanvas(ShotFrames()[0], 0), 160, 92);
  BlitCentred(pic, RotateCanvas(ShotFrames()[0], 0), 160, 70);
  BlitCentred(pic, RotateCanvas(ShotFrames()[2], 150), 110, 78);
  pic.Blit(ExplosionFrames()[12], 150, 34);
  pic.Blit(PickupFrames()[3], 206, 196);
  pic.Blit(PlayerShipFrames()[3], 150, 112);
  // Drawn at the same spot as the blit before it, so this frame lies on top.
  pic.Blit(PlayerShipFrames()[1], 150, 112);
  // HUD texts as the game draws them, dimmed.
  DrawText(pic, "X: +0123", 5, 1, -1, 7);
  DrawText(pic, "Y: -0042", 5, 11, -1, 7);
  DrawText(pic, "Score: 01250", 220, 2, -1, 7);
  DrawText(pic, "Shield: 100%", 5, 205, -1, 7);
  DrawText(pic, "Battery: 96%", 5, 215, -1, 7);
  DrawText(pic, "Reserve energy: 375 Xl", 5, 225, -1, 7);
  // The minimap: a dark square with the bodies and enemies around the ship's green mark.
  pic.FillRect(249, 179, 305, 235, 0);
  // The frame colour is kSky × 16 + 5 = 165.
  pic.Frame(249, 179, 305, 235, kSky * 16 + 5);
  auto block = [&](int x, int y, int col) { pic.FillRect(x, y, x + 1, y + 1, col); };
  // 143, 127 and 175 are shade 15 of ramps 8, 7 and 10 (orange, yellow, sky).
  block(265, 190, 143);
  block(290, 221, 143);
  block(282, 199, 127);
  block(279, 196, 175);
  for (auto [x, y] :
       std::vector<std::pair<int, int>>{{272, 204}, {270, 206}, {274, 203}, {288, 212}, {259, 216}})
    pic.Set(x, y, 47);
  pic.Set(277, 207, 79);
  return pic;
}

// ---- the logo ----------------------------------------------------------------------------------

Canvas Logo() {
  Canvas pic(640, 480);
  // Upper title, inside (207,36)-(435,75).
  {
    ShadeBuf b(640, 480);
    double cw = 2.9, ch = 3.4;
    double w = LetteringWidth("QUELLMAR TEAM", cw);
    // Centred on x 321 with its top at y 41, within the upper title's box.
    ChromeLetters(b, Lettering("QUELLMAR TEAM", 321 - w / 2, 41, cw, ch, 1.25), kSilver, 1.2);
    Paint(pic, b);
  }
  // The band, inside (50,95)-(590,269): an emblem and the name.
  {
    ShadeBuf b(640, 480);
    const double ex = 150, ey = 182;
    // The vortex is 70 wide and, after its 1.25 squash, 56 tall, centred on the emblem.
    VortexInto(b, ex, ey, 70, 5.0, 401);
    for (int y = 100; y < 265; ++y)
      for (int x = 60; x < 240; ++x) {
        double dx = x + 0.5 - ex, dy = y + 0.5 - ey, d = Sqrt(dx * dx + dy * dy);
        if (d > 76 || d < 64) continue;
        // The vortex is cleared from 64 to 76 px. The ring then covers 66–78, which leaves a 2 px
        // dark gap between the vortex and the ring's inner edge.
        b.Clear(x, y);
      }
    Part ring = Lit(Subtract(Circle(ex, ey, 78), Circle(ex, ey, 66)), kSteel, 9, 4, 9);
    ring.sheen = 3;
    ring.tex = [=](double x, double y) {
      double a = Atan2(y - ey, x - ex);
      // 24 notches around the ring, each 0.12 of a 15° step (1.8°) wide.
      double f = a / (2 * kPi) * 24;
      return (f - Floor(f)) < 0.12 ? -3.0 : 0.0;
    };
    Render(b, ring);
    for (int i = 0; i < 4; ++i) {
      // One fin pointing outward from radius 74 to 88, repeated every 90°.
      Shape fin = Rotate(Poly({{ex - 7, ey - 74}, {ex + 7, ey - 74}, {ex, ey - 88}}), ex, ey, 90.0 * i);
      Part f = Lit(fin, kYellow, 10, 2.5, 9);
      f.sheen = 2;
      Render(b, f);
    }
    // 10.5 and 8.5 are half the ship's 21 × 17 size, so at scale 3.2 it is centred on the emblem.
    DrawPlayerShip(b, 1, 0, ex - 10.5 * 3.2, ey - 8.5 * 3.2, 3.2);
    double cw = 7.0, ch = 8.4;
    double w = LetteringWidth("QUELLMAR", cw);
    // Right-aligned to x 582, inside the band's right edge at 590.
    ChromeLetters(b, Lettering("QUELLMAR", 582 - w, 150, cw, ch, 2.8), kSky, 2.6);
    Paint(pic, b);
  }
  // The lower line, inside (180,366)-(460,386).
  {
    Canvas line(281, 21);
    std::string text = "AN 8-BIT SPACE SHOOTER";
    Canvas small(TextWidth(text), kGlyphHeight);
    DrawText(small, text, 0, 0, kSky, 0);
    // The text is drawn at glyph size, doubled, and centred in the 281 px line. Placed at x 180,
    // the line spans 180–460.
    Canvas big = Scale2x(small);
    line.Blit(big, (281 - big.w) / 2, 2);
    pic.Blit(line, 180, 366);
  }
  return pic;
}

}  // namespace

Canvas TitlePicture() { return Title(); }
Canvas UpgradePicture() { return Upgrade(); }
Canvas Story1Picture() { return Placed4(TempleWorld(), BlackPassage(), VortexPull(), AlienSystem()); }
// Only three pictures: the lower-right quadrant stays blank.
Canvas Story2Picture() {
  Canvas pic(320, 240);
  pic.Blit(EnergySource(), 0, 4, false);
  pic.Blit(FlashInVortex(), 159, 4, false);
  pic.Blit(SourceRinged(), 0, 104, false);
  return pic;
}
Canvas EndgamePicture() { return HomeBound(); }
Canvas GameScreenPicture() { return GameFrame(); }
Canvas LogoPicture() { return Logo(); }

}  // namespace artgen
