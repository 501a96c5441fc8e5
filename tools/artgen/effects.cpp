// Shots, explosions, the shop's displays and the energy modules.
#include <vector>

#include "art.h"
#include "detmath.h"
#include "font.h"
#include "palette.h"
#include "shapes.h"

namespace artgen {
namespace {

// A bolt of light pointing up: a bright core inside a glow of the ramp.
Canvas Bolt(int ramp, double half_width, double top, double bottom, double core) {
  ShadeBuf b(7, 11);
  Shape glow = Capsule({3.5, top + half_width}, {3.5, bottom - half_width}, half_width);
  RenderGlow(b, glow, ramp, 14, 7, 1.4);
  RenderGlow(b, Capsule({3.5, top + half_width + 0.5}, {3.5, bottom - half_width - 1.5}, core), ramp, 15,
             14.5, 1);
  Whiten(b, 14.5, kSilver);  // a white-hot core
  return b.Quantize();
}

// A round pellet with a short tail of fading light behind it.
Canvas Pellet(int ramp, double r, double cy) {
  ShadeBuf b(7, 11);
  RenderGlow(b, Capsule({3.5, cy}, {3.5, 10.4}, r * 0.55), ramp, 8, 4, 1.5);
  RenderGlow(b, Circle(3.5, cy, r), ramp, 15, 8, r * 0.8);
  Whiten(b, 14.2, kSilver);
  return b.Quantize();
}

Canvas Diamond(int ramp) {
  ShadeBuf b(7, 11);
  RenderGlow(b, Poly({{3.5, 0.3}, {6.4, 4.5}, {3.5, 10.7}, {0.6, 4.5}}), ramp, 15, 7, 2.2);
  RenderGlow(b, Poly({{3.5, 2}, {4.6, 4.5}, {3.5, 7.5}, {2.4, 4.5}}), kSilver, 15, 14, 1);
  return b.Quantize();
}

Canvas Missile() {
  ShadeBuf b(7, 11);
  RenderGlow(b, Ellipse(3.5, 9.6, 1.4, 1.6), kFlame, 15, 10, 1.2);
  Render(b, Lit(MirrorPoly(3.5, {{1.5, 5.5}, {3.4, 8.2}, {3.4, 9.4}, {1.2, 8.6}}), kRed, 8, 0.8));
  Part body = Lit(Capsule({3.5, 2.0}, {3.5, 8.2}, 1.2), kSilver, 10, 1.2);
  body.sheen = 2;
  Render(b, body);
  RenderGlow(b, Ellipse(3.5, 1.6, 1.1, 1.5), kRed, 14, 11, 1);
  return b.Quantize();
}

Canvas TwinDarts(int ramp) {
  ShadeBuf b(7, 11);
  for (double x : {1.8, 5.2}) {
    RenderGlow(b, Capsule({x, 1.2}, {x, 8.5}, 1.1), ramp, 15, 8, 1.1);
  }
  Whiten(b, 14.5, kSilver);
  return b.Quantize();
}

Canvas Ring(int ramp) {
  ShadeBuf b(7, 11);
  RenderGlow(b, Capsule({3.5, 5}, {3.5, 10.2}, 1.0), ramp, 7, 4, 1);
  RenderGlow(b, Subtract(Circle(3.5, 3.8, 3.3), Circle(3.5, 3.8, 1.3)), ramp, 15, 9, 1.2);
  b.Put(3, 3, kSilver, 15);
  return b.Quantize();
}

Canvas Fireball() {
  ShadeBuf b(7, 11);
  RenderGlow(b, Union(Circle(3.5, 3.8, 3.2), Capsule({3.5, 4}, {3.5, 10.3}, 1.3)), kFlame, 15, 7, 2.4);
  RenderGlow(b, Circle(3.5, 3.6, 1.5), kYellow, 15, 14, 1);
  return b.Quantize();
}

// ---- explosions ---------------------------------------------------------------------------

// A blast of radius r at (cx, cy) in a box: t = 0 fresh (white-hot) .. 1 burnt out (smoke).
void Blast(ShadeBuf& b, double cx, double cy, double r, double t, uint32_t seed) {
  for (int y = 0; y < b.h; ++y)
    for (int x = 0; x < b.w; ++x) {
      double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d = Sqrt(dx * dx + dy * dy);
      double n = Fbm2(x * 0.45, y * 0.45, 3, seed);
      double edge = r * (0.75 + 0.5 * n);
      if (d > edge) continue;
      double depth = 1 - d / edge;  // 1 at the centre
      double heat = depth * (1.15 - t) + (n - 0.5) * 0.5;
      // Hot parts in the flame ramp; as the blast ages they cool into grey smoke.
      if (heat > 0.25 || t < 0.5) {
        double s = 5 + 10 * Clamp(heat * 1.3, 0.0, 1.0);
        // The light side of the fireball is a little brighter.
        s += (-(dx + dy) / (r + 1)) * 1.2;
        b.Put(x, y, kFlame, s);
      } else {
        double s = 2 + 5 * depth * (1.2 - t) + (n - 0.5) * 3 - (dx + dy) / (r + 1) * 0.8;
        if (s < 1.2) continue;
        b.Put(x, y, kGrey, s);
      }
    }
}

// Sparks: bright dots flung out from the centre, dimmer with age.
void Sparks(ShadeBuf& b, double cx, double cy, double reach, double t, int count, uint32_t seed) {
  Rng rng(seed);
  for (int i = 0; i < count; ++i) {
    double a = rng.Range(0, 2 * kPi), d = reach * rng.Range(0.4, 1.0);
    int x = static_cast<int>(Floor(cx + d * Cos(a))), y = static_cast<int>(Floor(cy + d * Sin(a)));
    double s = 15 - 7 * t - rng.Range(0, 2);
    b.Put(x, y, t < 0.6 ? kYellow : kFlame, s);
    // A short streak behind the spark.
    if (t < 0.7) {
      int tx = static_cast<int>(Floor(cx + (d - 1.3) * Cos(a))),
          ty = static_cast<int>(Floor(cy + (d - 1.3) * Sin(a)));
      if (!b.Has(tx, ty)) b.Put(tx, ty, kFlame, s - 5);
    }
  }
}

Canvas SmallImpact(int step) {  // steps 0..4: flash, flare, burst, fade, embers
  ShadeBuf b(10, 10);
  const double c = 5;
  static const double kR[5] = {2.2, 3.8, 4.4, 4.2, 3.4};
  static const double kT[5] = {0.0, 0.2, 0.45, 0.75, 0.95};
  if (step < 3) Blast(b, c, c, kR[step], kT[step], 40 + step);
  if (step == 0) {
    for (int i = 0; i < 2; ++i)
      RenderGlow(b, Rotate(Capsule({c, 1.5}, {c, 8.5}, 0.4), c, c, 90.0 * i), kYellow, 15, 13, 0.5);
    RenderGlow(b, Circle(c, c, 1.8), kSilver, 15, 14, 1);
  }
  if (step == 1) {
    for (int i = 0; i < 4; ++i)
      RenderGlow(b, Rotate(Capsule({c, 0.6}, {c, 9.4}, 0.45), c, c, 45.0 * i), kYellow, 15, 12, 0.5);
    RenderGlow(b, Circle(c, c, 1.4), kSilver, 15, 15, 1);
  }
  if (step >= 2) Sparks(b, c, c, kR[step], kT[step], 8 - step, 60 + step);
  if (step >= 3) Blast(b, c, c, kR[step] * 0.6, kT[step], 40 + step);
  return b.Quantize();
}

Canvas MediumBlast(int step) {  // the spare set, never shown by the game
  ShadeBuf b(14, 14);
  double t = step / 4.0;
  Blast(b, 7, 7, 3 + step * 0.9, t, 80 + step);
  Sparks(b, 7, 7, 4 + step, t, 6, 90 + step);
  return b.Quantize();
}

Canvas LargeExplosion(int step) {  // steps 0..4 (frames 11..15): fireball to smoke
  ShadeBuf b(20, 20);
  const double c = 10;
  static const double kR[5] = {4.0, 6.5, 8.5, 9.5, 9.8};
  double t = step / 6.0;
  Blast(b, c, c, kR[step], t * 0.95, 120 + step);
  if (step == 0) RenderGlow(b, Circle(c, c, 2.5), kSilver, 15, 14, 1.5);
  Sparks(b, c, c, 3 + step * 1.3, t, 10, 140 + step);
  return b.Quantize();
}

// Frames 16..18 are the sparks that flying debris leaves (placed 5 up and left of the piece, so
// pixel (5, 5) is the piece's point) and also the last frames of a large explosion. The spark is
// drawn on that point: a hot dot, a short glow and a few embers, cooling from frame to frame.
Canvas DebrisSpark(int step) {  // steps 0..2: frames 16, 17, 18
  ShadeBuf b(11, 11);
  const double c = 5.5;
  static const double kGlow[3] = {1.9, 1.5, 1.1};
  static const double kHeat[3] = {11, 9, 7};
  RenderGlow(b, Circle(c, c, kGlow[step]), kFlame, kHeat[step], kHeat[step] - 4, kGlow[step], true);
  Sparks(b, c, c, 2.6 + step * 0.9, 0.45 + step * 0.25, 5 - step, 150 + step);
  // The point itself: white-hot when fresh, then yellow, then the flame's glow.
  static const int kCore[3] = {kSilver, kYellow, kFlame};
  b.Put(5, 5, kCore[step], 15 - step * 1.5);
  return b.Quantize();
}

// ---- shop displays --------------------------------------------------------------------------

void Panel(ShadeBuf& b, int ramp) {
  Render(b, Lit(Box(0, 0, b.w, b.h, 2), kSteel, 8, 1.5));
  for (int y = 2; y < b.h - 2; ++y)
    for (int x = 2; x < b.w - 2; ++x) b.Put(x, y, ramp, 1.5 + ((y & 1) ? 0 : 0.4));
}

Canvas TopDisplay(int variant) {  // an oscilloscope readout of the ship's systems
  ShadeBuf b(60, 25);
  Panel(b, kBlue);
  for (int x = 4; x < 56; x += 6)
    for (int y = 3; y < 22; ++y) b.Put(x, y, kBlue, 3);
  for (int x = 3; x < 57; ++x) {
    double ph = variant ? 1.7 : 0.0;
    double v = 12.5 + 5.5 * Sin(x * 0.33 + ph) * Sin(x * 0.07 + 0.5) + (variant ? 1.5 * Sin(x * 1.3) : 0);
    int y = static_cast<int>(Floor(v));
    b.Put(x, y, kGreen, 14);
    b.Put(x, y + 1, kGreen, 9);
  }
  Canvas c = b.Quantize();
  DrawText(c, variant ? "SYS+" : "SYS", 4, 2, kGreen, 2);
  return c;
}

Canvas LowerDisplay(bool glitch) {  // power bars, with a rare burst of interference
  ShadeBuf b(60, 25);
  Panel(b, kBlue);
  static const int kBars[8] = {7, 11, 9, 14, 12, 15, 10, 13};
  for (int i = 0; i < 8; ++i) {
    int h = glitch ? kBars[(i * 5 + 3) % 8] - 4 : kBars[i];
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < 4; ++x) {
        int px = 24 + i * 4 + x, py = 21 - y;
        if (x == 3 || (y & 1)) continue;
        b.Put(px, py, y > 11 ? kRed : (y > 8 ? kYellow : kGreen), 12 - x * 0.8);
      }
  }
  if (glitch) {
    Rng rng(77);
    for (int y = 3; y < 22; ++y)
      if (rng.Uniform() < 0.45) {
        int x0 = rng.Int(2, 40), len = rng.Int(4, 16);
        for (int x = x0; x < x0 + len && x < 58; ++x) b.Put(x, y, kSky, rng.Range(6, 13));
      }
  }
  Canvas c = b.Quantize();
  DrawText(c, "PWR", 4, 3, kYellow, 1);
  DrawText(c, glitch ? "ERR" : "OK", 4, 13, glitch ? kRed : kGreen, 1);
  return c;
}

// ---- energy modules -------------------------------------------------------------------------

Canvas Module(int ramp, int step) {
  ShadeBuf b(14, 14);
  const double c = 7;
  double pulse = 0.5 - 0.5 * Cos(step * kPi / 3);  // 0, .25, .75, 1, .75, .25
  // Halo that swells with the pulse.
  RenderGlow(b, Circle(c, c, 5.2 + 1.6 * pulse), ramp, 7 + 3 * pulse, 2 + 2 * pulse, 2.5, true);
  // A steel cage: a hexagon frame.
  std::vector<Pt> hex, inner;
  for (int i = 0; i < 6; ++i) {
    double a = (i * 60 + 30) * kPi / 180;
    hex.push_back({c + 5.3 * Cos(a), c + 5.3 * Sin(a)});
    inner.push_back({c + 3.6 * Cos(a), c + 3.6 * Sin(a)});
  }
  Render(b, Lit(Subtract(Poly(hex), Poly(inner)), kSteel, 9, 1.2));
  // The crystal core, brightest at the peak of the pulse.
  Part core = Lit(Poly(inner), ramp, 8 + 3 * pulse, 2.5, 9);
  core.sheen = 3;
  Render(b, core);
  b.Put(6, 5, kSilver, 13 + 2 * pulse);
  return b.Quantize();
}

}  // namespace

std::vector<Canvas> ShotFrames() {
  return {
      Bolt(kGreen, 1.4, 0.3, 10.7, 0.6),   // 1 player 1
      Bolt(kCyan, 1.4, 0.3, 10.7, 0.6),    // 2 player 2
      Pellet(kRed, 2.0, 3.0),              // 3 light fighter
      TwinDarts(kOrange),                  // 4 twin-gun fighter
      Diamond(kPurple),                    // 5 gunship, carrier and heavy fighter centre gun
      Bolt(kYellow, 2.6, 0.3, 10.7, 1.2),  // 6 raider's heavy gun
      Bolt(kTeal, 1.8, 0.3, 10.7, 0.7),    // 7 pod gunship
      Ring(kBlue),                         // 8 turret, and the fastest ship's tail gun
      Missile(),                           // 9 homing missile
      Pellet(kMagenta, 1.6, 2.5),          // 10 fast fighter
      Fireball(),                          // 11 heavy fighter salvo
      Bolt(kSilver, 2.2, 0.3, 10.7, 1.0),  // 12 carrier salvo
      TwinDarts(kRed),                     // 13 carrier's fighters
  };
}

std::vector<Canvas> ExplosionFrames() {
  std::vector<Canvas> out;
  for (int i = 0; i < 5; ++i) out.push_back(SmallImpact(i));
  for (int i = 0; i < 5; ++i) out.push_back(MediumBlast(i));
  for (int i = 0; i < 5; ++i) out.push_back(LargeExplosion(i));
  for (int i = 0; i < 3; ++i) out.push_back(DebrisSpark(i));
  return out;
}

std::vector<Canvas> ShopDisplayFrames() {
  return {TopDisplay(0), TopDisplay(1), LowerDisplay(false), LowerDisplay(true)};
}

std::vector<Canvas> PickupFrames() {
  std::vector<Canvas> out;
  for (int i = 0; i < 6; ++i) out.push_back(Module(kRed, i));
  for (int i = 0; i < 6; ++i) out.push_back(Module(kGreen, i));
  return out;
}

}  // namespace artgen
