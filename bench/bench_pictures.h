#pragma once
// Deterministic pictures for the benchmarks: sprites with see-through corners and holes, and a
// page with edges everywhere, like the game's own frames.
#include <cstdint>
#include <vector>

#include "platform/image.h"

namespace bench {

// A small fixed hash, so that every run draws the same pictures.
inline uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return x;
}

// A w x h Image: a rounded body of colours 16..255 with colour-0 corners and a few holes.
inline std::vector<uint8_t> MakeSprite(int w, int h, uint32_t seed) {
  std::vector<uint8_t> image(4 + static_cast<size_t>(w) * h);
  platform::SetImageHeader(image.data(), w, h);
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      const float dx = (c + 0.5f - w / 2.0f) / (w / 2.0f), dy = (r + 0.5f - h / 2.0f) / (h / 2.0f);
      const uint32_t noise = Hash(seed * 7919u + static_cast<uint32_t>(r * w + c));
      const bool opaque = dx * dx + dy * dy <= 1.0f && noise % 9 != 0;
      image[4 + static_cast<size_t>(r) * w + c] = opaque ? static_cast<uint8_t>(16 + noise % 240) : 0;
    }
  return image;
}

// A w x h Image filled edge to edge: diagonal bands of a few colours with scattered dots, so that
// Scale2x finds both flat areas and edges.
inline std::vector<uint8_t> MakePicture(int w, int h) {
  std::vector<uint8_t> image(4 + static_cast<size_t>(w) * h);
  platform::SetImageHeader(image.data(), w, h);
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      const uint32_t noise = Hash(static_cast<uint32_t>(r * w + c));
      const int band = ((r + 2 * c) / 23) % 6;
      image[4 + static_cast<size_t>(r) * w + c] =
          static_cast<uint8_t>(noise % 37 == 0 ? noise % 256 : 32 + 16 * band + (r / 40) % 3);
    }
  return image;
}

}  // namespace bench
