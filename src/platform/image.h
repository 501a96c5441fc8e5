#pragma once
// Images: the game's 8-bit picture format. A little-endian 16-bit word holding width * 8 plus the
// pixel size (1) in its low three bits, a 16-bit height, then width * height palette indices.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// Width of the Image whose header starts at img (the low three bits of the word are ignored).
inline int ImageWidth(const uint8_t* img) { return (img[0] | (img[1] << 8)) >> 3; }
// Height of the Image whose header starts at img.
inline int ImageHeight(const uint8_t* img) { return img[2] | (img[3] << 8); }
// Writes an Image header for a w x h picture of 1-byte pixels.
inline void SetImageHeader(uint8_t* img, int w, int h) {
  const unsigned word0 = static_cast<unsigned>(w) * 8u + 1u;
  img[0] = word0 & 0xFF;
  img[1] = (word0 >> 8) & 0xFF;
  img[2] = h & 0xFF;
  img[3] = (h >> 8) & 0xFF;
}

// An Image buffer owned by the game: its byte size is fixed when it is created, and whatever is
// later put into it must fit (a picture of other dimensions may replace it if it fits).
struct ImageBuffer {
  std::vector<uint8_t> bytes;

  // Makes a w x h Image of colour 0 with room for exactly w * h + 4 bytes.
  void Create(int w, int h);
  // Makes a w x h Image of colour 0 inside a buffer of capacity bytes (at least w * h + 4).
  void CreateWithCapacity(int w, int h, size_t capacity);
  // Frees the buffer; the Image is then empty.
  void Destroy() { std::vector<uint8_t>().swap(bytes); }
  bool Empty() const { return bytes.size() < 4; }
  // The Image header, or nullptr when the buffer is empty.
  const uint8_t* Data() const { return Empty() ? nullptr : bytes.data(); }
  uint8_t* Data() { return Empty() ? nullptr : bytes.data(); }
  int Width() const { return Empty() ? 0 : ImageWidth(bytes.data()); }
  int Height() const { return Empty() ? 0 : ImageHeight(bytes.data()); }
};

}  // namespace platform
