// The desktop icon: player 1's ship, level, on a dark disc, as a square PNG with transparency
// (stored, uncompressed deflate blocks: no compression library for one small file).
#include <algorithm>
#include <cmath>

#include "art.h"
#include "palette.h"
#include "writers.h"

namespace artgen {
namespace {

uint32_t Crc32(const uint8_t* p, size_t n, uint32_t crc = 0) {
  crc = ~crc;
  for (size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void Put32(Bytes& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

void Chunk(Bytes& out, const char* type, const Bytes& data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  Bytes body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  Put32(out, Crc32(body.data(), body.size()));
}

// A zlib stream of stored blocks.
Bytes Zlib(const Bytes& raw) {
  Bytes z = {0x78, 0x01};
  size_t at = 0;
  do {
    const size_t n = std::min<size_t>(raw.size() - at, 65535);
    z.push_back(at + n == raw.size() ? 1 : 0);
    z.push_back(static_cast<uint8_t>(n));
    z.push_back(static_cast<uint8_t>(n >> 8));
    z.push_back(static_cast<uint8_t>(~n));
    z.push_back(static_cast<uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + at, raw.begin() + at + n);
    at += n;
  } while (at < raw.size());
  uint32_t a = 1, b = 0;
  for (const uint8_t c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  Put32(z, (b << 16) | a);
  return z;
}

}  // namespace

Bytes IconPngBytes(int size) {
  if (size < 16 || size > 1024) return {};
  const std::vector<Canvas> ships = PlayerShipFrames();
  if (ships.size() < 2) return {};
  const Canvas& ship = ships[1];  // frame 2: level
  const Palette& pal = NormalPalette();
  // The largest whole enlargement that fits inside the disc; the layout of the 64-pixel icon,
  // scaled to the size asked for.
  const int fit = 44 * size / 64;
  const int scale = std::max(1, std::min(fit / std::max(1, ship.w), fit / std::max(1, ship.h)));
  const int x0 = (size - ship.w * scale) / 2, y0 = (size - ship.h * scale) / 2;
  const double radius = 31.0 * size / 64;
  Bytes raw;
  for (int y = 0; y < size; ++y) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < size; ++x) {
      const double dx = x + 0.5 - size / 2.0, dy = y + 0.5 - size / 2.0;
      const bool disc = dx * dx + dy * dy <= radius * radius;
      uint8_t r = 10, g = 12, b = 28, alpha = disc ? 255 : 0;
      const int sx = x - x0, sy = y - y0;
      const uint8_t c = sx >= 0 && sy >= 0 ? ship.At(sx / scale, sy / scale) : 0;
      if (c != 0 && sx < ship.w * scale && sy < ship.h * scale) {
        r = Expand6(pal[c].r);
        g = Expand6(pal[c].g);
        b = Expand6(pal[c].b);
        alpha = 255;
      }
      raw.insert(raw.end(), {r, g, b, alpha});
    }
  }
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  Put32(header, static_cast<uint32_t>(size));
  Put32(header, static_cast<uint32_t>(size));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", Zlib(raw));
  Chunk(png, "IEND", {});
  return png;
}

}  // namespace artgen
