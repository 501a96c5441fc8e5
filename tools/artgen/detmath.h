// Deterministic maths for the art generator: only +, -, *, / and sqrt (all exactly rounded by
// IEEE 754), so the pictures come out byte for byte the same whatever the C library.
#pragma once

#include <cmath>
#include <cstdint>

namespace artgen {

inline constexpr double kPi = 3.14159265358979323846;

inline double Floor(double x) { return std::floor(x); }  // exact
inline double Sqrt(double x) { return x > 0 ? std::sqrt(x) : 0.0; }
inline double Clamp(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline double Lerp(double a, double b, double t) { return a + (b - a) * t; }
inline double Smooth(double t) {
  t = Clamp(t, 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}
inline int RoundInt(double v) { return static_cast<int>(Floor(v + 0.5)); }

// sin by a Taylor series after reducing the angle to [-pi/2, pi/2].
inline double Sin(double x) {
  double k = Floor(x / (2.0 * kPi) + 0.5);
  double r = x - k * 2.0 * kPi;  // [-pi, pi]
  if (r > kPi / 2) r = kPi - r;
  if (r < -kPi / 2) r = -kPi - r;
  double r2 = r * r, term = r, sum = r;
  for (int n = 1; n < 12; ++n) {
    term *= -r2 / ((2.0 * n) * (2.0 * n + 1.0));
    sum += term;
  }
  return sum;
}
inline double Cos(double x) { return Sin(x + kPi / 2); }

// atan for any z: two halvings of the angle, then a short series.
inline double Atan(double z) {
  bool neg = z < 0;
  if (neg) z = -z;
  bool inv = z > 1.0;
  if (inv) z = 1.0 / z;
  z = z / (1.0 + Sqrt(1.0 + z * z));
  z = z / (1.0 + Sqrt(1.0 + z * z));  // now |z| <= tan(pi/16)
  double z2 = z * z, term = z, sum = z;
  for (int n = 1; n < 14; ++n) {
    term *= -z2;
    sum += term / (2.0 * n + 1.0);
  }
  sum *= 4.0;
  if (inv) sum = kPi / 2 - sum;
  return neg ? -sum : sum;
}
inline double Atan2(double y, double x) {
  if (x > 0) return Atan(y / x);
  if (x < 0) return y >= 0 ? Atan(y / x) + kPi : Atan(y / x) - kPi;
  return y > 0 ? kPi / 2 : (y < 0 ? -kPi / 2 : 0.0);
}

inline double Exp(double x) {
  if (x < -700) return 0.0;
  if (x > 700) x = 700;
  const double ln2 = 0.69314718055994530942;
  double k = Floor(x / ln2 + 0.5);
  double r = x - k * ln2;
  double term = 1.0, sum = 1.0;
  for (int n = 1; n < 16; ++n) {
    term *= r / n;
    sum += term;
  }
  return std::ldexp(sum, static_cast<int>(k));  // exact scaling by a power of two
}

inline double Log(double x) {
  if (x <= 0) return -700.0;
  int e = 0;
  double m = std::frexp(x, &e);  // exact: x = m * 2^e, m in [0.5, 1)
  double s = (m - 1.0) / (m + 1.0), s2 = s * s, term = s, sum = s;
  for (int n = 1; n < 30; ++n) {
    term *= s2;
    sum += term / (2.0 * n + 1.0);
  }
  return 2.0 * sum + e * 0.69314718055994530942;
}
inline double Pow(double a, double b) { return a <= 0 ? 0.0 : Exp(b * Log(a)); }

// The generator's own random source (splitmix64), seeded per picture so that changing one
// picture never changes another.
struct Rng {
  uint64_t state;
  explicit Rng(uint64_t seed) : state(seed) {}
  uint64_t Next() {
    state += 0x9E3779B97F4A7C15ull;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
  int Int(int lo, int hi) { return lo + static_cast<int>(Uniform() * (hi - lo + 1)); }  // lo..hi
};

// Lattice value noise in 2-D and 3-D from an integer hash (no tables, no state).
inline double Hash3(int x, int y, int z, uint32_t seed) {
  uint32_t h = seed * 0x9E3779B1u ^ static_cast<uint32_t>(x) * 0x85EBCA77u ^
               static_cast<uint32_t>(y) * 0xC2B2AE3Du ^ static_cast<uint32_t>(z) * 0x27D4EB2Fu;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return (h & 0xFFFFFF) / 16777215.0;
}
inline double Noise3(double x, double y, double z, uint32_t seed) {
  int xi = static_cast<int>(Floor(x)), yi = static_cast<int>(Floor(y)), zi = static_cast<int>(Floor(z));
  double fx = Smooth(x - xi), fy = Smooth(y - yi), fz = Smooth(z - zi);
  double c[2][2][2];
  for (int a = 0; a < 2; ++a)
    for (int b = 0; b < 2; ++b)
      for (int d = 0; d < 2; ++d) c[a][b][d] = Hash3(xi + a, yi + b, zi + d, seed);
  double x00 = Lerp(c[0][0][0], c[1][0][0], fx), x10 = Lerp(c[0][1][0], c[1][1][0], fx);
  double x01 = Lerp(c[0][0][1], c[1][0][1], fx), x11 = Lerp(c[0][1][1], c[1][1][1], fx);
  return Lerp(Lerp(x00, x10, fy), Lerp(x01, x11, fy), fz);
}
inline double Noise2(double x, double y, uint32_t seed) { return Noise3(x, y, 0.5, seed); }
// Fractal sums of octaves, about 0..1.
inline double Fbm3(double x, double y, double z, int octaves, uint32_t seed) {
  double sum = 0, amp = 0.5, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * Noise3(x, y, z, seed + i * 101);
    norm += amp;
    x *= 2.03;
    y *= 2.03;
    z *= 2.03;
    amp *= 0.5;
  }
  return sum / norm;
}
inline double Fbm2(double x, double y, int octaves, uint32_t seed) { return Fbm3(x, y, 0.5, octaves, seed); }

}  // namespace artgen
