// Planets, suns and the vortex. Sizes keep the whole sheet under the 65535 data bytes that its
// 16-bit count can hold: planets 40..92 px, suns 116 px with their glow, the vortex 60 px
// (about 62 400 bytes in all).
#include <vector>

#include "art.h"
#include "detmath.h"
#include "palette.h"
#include "shapes.h"

namespace artgen {
namespace {

// A thin rim of atmosphere glowing evenly all round the disc: the game turns planets by their
// spin, so nothing here may point towards a light.
void Atmosphere(ShadeBuf& b, double c, double r, int ramp, double strength) {
  for (int y = 0; y < b.h; ++y)
    for (int x = 0; x < b.w; ++x) {
      double dx = x + 0.5 - c, dy = y + 0.5 - c, d = Sqrt(dx * dx + dy * dy);
      if (d < r - 1.6 || d > r + 1.3) continue;
      double s = strength * (d > r ? 0.7 : 1.0);
      if (s < 1.5) continue;
      if (d < r) {
        if (b.Has(x, y)) b.Put(x, y, ramp, b.ShadeAt(x, y) * 0.4 + s * 0.6, true);
      } else {
        b.Put(x, y, ramp, s, true);
      }
    }
}

// A planet lit evenly (limb darkening, no terminator) so that its spin turns only its surface.
Canvas Planet(int size, const std::function<SphereSurface(double, double, double)>& surface, int atmo_ramp,
              double atmo, double limb = 0.7) {
  ShadeBuf b(size, size);
  double c = size / 2.0, r = c - 1.5;
  RenderEvenSphere(b, c, c, r, surface, limb);
  if (atmo > 0) Atmosphere(b, c, r, atmo_ramp, atmo);
  return b.Quantize();
}

SphereSurface Ocean(double x, double y, double z) {
  double land = Fbm3(x * 2.2, y * 2.2, z * 2.2, 5, 21);
  double cloud = Fbm3(x * 3.5 + 5, y * 7.0, z * 3.5, 4, 22);
  if (cloud > 0.62) return {kSilver, 12 + (cloud - 0.62) * 10};
  if (y * y > 0.8) return {kSilver, 13};  // ice caps
  if (land > 0.53) return {land > 0.64 ? kBrown : kGreen, 10 + (land - 0.53) * 12};
  return {kBlue, 9 + (land - 0.3) * 4};
}

SphereSurface GasGiant(double x, double y, double z) {
  double turb = Fbm3(x * 3, y * 3, z * 3, 4, 31);
  double band = Sin(y * 13 + turb * 3.5);
  double s = 10.5 + band * 2.2 + (turb - 0.5) * 3;
  return {band > 0.35 ? kBrown : kOrange, s};
}

SphereSurface Ice(double x, double y, double z) {
  double n = Fbm3(x * 3, y * 3, z * 3, 5, 41);
  double cracks = Fbm3(x * 8, y * 8, z * 8, 3, 42);
  if (cracks > 0.47 && cracks < 0.5) return {kCyan, 7};
  return {n > 0.5 ? kSilver : kCyan, 11.5 + (n - 0.5) * 6};
}

SphereSurface Desert(double x, double y, double z) {
  double n = Fbm3(x * 2.5, y * 2.5, z * 2.5, 5, 51);
  double s = 10 + (n - 0.5) * 6;
  // Craters: dark rings with bright rims from a few fixed points.
  static const double kC[5][4] = {{0.3, -0.4, 0.87, 0.25},
                                  {-0.5, 0.2, 0.84, 0.18},
                                  {0.1, 0.5, 0.86, 0.14},
                                  {-0.2, -0.7, 0.68, 0.12},
                                  {0.65, 0.3, 0.7, 0.1}};
  for (const auto& cr : kC) {
    double dx = x - cr[0], dy = y - cr[1], dz = z - cr[2], d = Sqrt(dx * dx + dy * dy + dz * dz) / cr[3];
    if (d < 0.8)
      s -= 3 * (0.8 - d) + 0.5;
    else if (d < 1.0)
      s += 1.5;
  }
  return {n > 0.55 ? kBrown : kRed, s};
}

SphereSurface Storm(double x, double y, double z) {
  double turb = Fbm3(x * 2.5, y * 2.5, z * 2.5, 4, 61);
  // A great oval storm south of the equator.
  double sx = (x - 0.25) / 0.3, sy = (y - 0.32) / 0.15, sd = sx * sx + sy * sy;
  if (sd < 1.0) return {kMagenta, 9 + (1 - sd) * 4 + (turb - 0.5) * 2};
  double band = Sin(y * 9 + turb * 4);
  return {band > 0 ? kPurple : kMagenta, 9.5 + band * 1.8 + (turb - 0.5) * 2};
}

SphereSurface Moon(double x, double y, double z) {
  double n = Fbm3(x * 3, y * 3, z * 3, 5, 71);
  double s = 10.5 + (n - 0.5) * 5;
  Rng rng(72);
  for (int i = 0; i < 12; ++i) {
    double cx = rng.Range(-0.9, 0.9), cy = rng.Range(-0.9, 0.9), cr = rng.Range(0.08, 0.22);
    double cz2 = 1 - cx * cx - cy * cy;
    if (cz2 <= 0) continue;
    double cz = Sqrt(cz2), dx = x - cx, dy = y - cy, dz = z - cz, d = Sqrt(dx * dx + dy * dy + dz * dz) / cr;
    if (d < 0.75)
      s -= 2.5;
    else if (d < 1.0)
      s += 1.2;
  }
  return {kGrey, s};
}

Canvas Lava(int size) {
  ShadeBuf b(size, size);
  double c = size / 2.0, r = c - 1.5;
  RenderEvenSphere(
      b, c, c, r,
      [](double x, double y, double z) {
        double n = Fbm3(x * 2.8, y * 2.8, z * 2.8, 5, 81);
        return SphereSurface{kBrown, 6.5 + (n - 0.5) * 5};
      },
      0.6);
  // Glowing cracks shine whatever the light.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double nx = (x + 0.5 - c) / r, ny = (y + 0.5 - c) / r, d2 = nx * nx + ny * ny;
      if (d2 >= 0.97) continue;
      double nz = Sqrt(1 - d2);
      double v = Fbm3(nx * 4, ny * 4, nz * 4, 4, 82);
      double crack = 0.035 - (v > 0.5 ? v - 0.5 : 0.5 - v);
      if (crack > 0) b.Put(x, y, kFlame, 9 + crack * 150 * nz, true);
    }
  Atmosphere(b, c, r, kFlame, 7);
  return b.Quantize();
}

// A sun: a bright granulated disc with a ragged corona that fades to nothing.
Canvas Sun(int size, double core, bool white_heart, uint32_t seed) {
  ShadeBuf b(size, size);
  double c = size / 2.0, outer = c - 0.5;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double dx = x + 0.5 - c, dy = y + 0.5 - c, d = Sqrt(dx * dx + dy * dy);
      if (d > outer) continue;
      if (d <= core) {
        double t = d / core;
        double gran = Fbm2(x * 0.35, y * 0.35, 3, seed);
        double s = 15 - 4.0 * t * t * t + (gran - 0.5) * 3.0;
        b.Put(x, y, (white_heart && t < 0.45) ? kSilver : kYellow, s, true);
      } else {
        double a = Atan2(dy, dx);
        double rays = Fbm2(Cos(a) * 3 + 7, Sin(a) * 3 + 7, 3, seed + 1);
        double reach = (outer - core) * (0.45 + 0.75 * rays);
        double t = (d - core) / reach;
        if (t >= 1) continue;
        double s = 11.5 * (1 - t) * (1 - t) + 1.0;
        if (s < 1.5) continue;
        b.Put(x, y, t < 0.18 ? kYellow : kOrange, s + (t < 0.18 ? 1.5 : 0), true);
      }
    }
  // The hottest middle of the disc burns pale, in the flame ramp's near-white top.
  Whiten(b, 13.6, kFlame);
  return b.Quantize();
}

Canvas Vortex(int size) {
  ShadeBuf b(size, size);
  double c = size / 2.0, rmax = c - 0.5;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double dx = x + 0.5 - c, dy = y + 0.5 - c, d = Sqrt(dx * dx + dy * dy);
      if (d > rmax) continue;
      double a = Atan2(dy, dx);
      // Three arms winding into a white-hot eye; a faint haze fills the space between them.
      double phase = 3 * a + 5.0 * Log(d + 2.0) + (Noise2(x * 0.15, y * 0.15, 92) - 0.5) * 1.5;
      double arm = 0.5 + 0.5 * Cos(phase);
      arm = arm * arm;
      double fall = 1 - d / rmax;
      double s = 14 * arm * Pow(fall, 0.6) + 3.5 * Pow(fall, 1.5) + 16 * Pow(Clamp(1 - d / 10, 0, 1), 1.3);
      s += (Noise2(x * 0.5, y * 0.5, 91) - 0.5) * 1.5;
      if (s < 1.6) continue;
      b.Put(x, y, kSky, s, true);
    }
  // A white-hot eye and the brightest crests of the arms in the blue ramp's pale top.
  Whiten(b, 13.2, kBlue);
  return b.Quantize();
}

}  // namespace

std::vector<Canvas> PlanetFrames() {
  return {
      Planet(60, Ocean, kSky, 11),       // 1 ocean world
      Sun(116, 34, false, 201),          // 2 yellow sun
      Planet(80, GasGiant, kOrange, 7),  // 3 banded giant
      Planet(44, Ice, kCyan, 10),        // 4 ice moon
      Planet(68, Desert, kRed, 7),       // 5 red desert
      Planet(92, Storm, kPurple, 8),     // 6 storm giant
      Planet(40, Moon, kGrey, 0, 0.75),  // 7 cratered moon
      Lava(72),                          // 8 lava world
      Sun(116, 28, true, 202),           // 9 white-hot sun
      Vortex(60),                        // 10 the vortex
  };
}

}  // namespace artgen
