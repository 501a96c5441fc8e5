/*
 * Builds the byte images of the game's sheet, screen and palette files and of an 8-bit BMP, then
 * writes any of them to disk. Every multi-byte number goes through Put16 or Put32, low byte first.
 */
#include "writers.h"

#include <fstream>

namespace artgen {
namespace {

void Put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v & 0xFF));
  b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

}  // namespace

Bytes SheetBytes(const std::vector<Canvas>& frames) {
  Bytes data;
  for (const Canvas& f : frames) {
    // The width is stored as w * 8 + 1; for example, 21 becomes 169.
    Put16(data, static_cast<uint32_t>(f.w * 8 + 1));
    Put16(data, static_cast<uint32_t>(f.h));
    data.insert(data.end(), f.px.begin(), f.px.end());
    // The parity counts the 4 header bytes too, so each record has an even length: a 3 x 3 image
    // gives 13 bytes plus a pad.
    if ((4 + f.w * f.h) % 2) data.push_back(0);
  }
  // The data length must fit the 16-bit count written below, so anything larger returns an empty
  // result.
  if (data.size() > 0xFFFF) return {};
  Bytes out = {0xFD};
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, static_cast<uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

Bytes BgrBytes(const Canvas& picture) {
  Bytes out = {0xFE};
  Put32(out, 640 * 240);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 640; ++x) out.push_back(x < 320 ? picture.At(x, y) : 0);
  return out;
}

Bytes PalBytes(const Palette& pal) {
  Bytes out;
  for (const Rgb6& c : pal) Put32(out, c.r | (c.g << 8) | (c.b << 16));
  return out;
}

Bytes BmpBytes(const Canvas& pic, const Palette& pal) {
  // BMP rows are padded to a multiple of 4 bytes, so a width of 21 takes 24 bytes.
  int row = (pic.w + 3) & ~3;
  // The pixels start after the 14-byte file header, the 40-byte info header and a 1024-byte table
  // of 256 four-byte colours.
  uint32_t offset = 14 + 40 + 1024, size = offset + row * pic.h;
  Bytes out = {'B', 'M'};
  Put32(out, size);
  Put32(out, 0);
  Put32(out, offset);
  Put32(out, 40);
  Put32(out, pic.w);
  Put32(out, pic.h);
  Put16(out, 1);
  Put16(out, 8);
  Put32(out, 0);  // no compression
  Put32(out, row * pic.h);
  Put32(out, 2835);  // 72 dpi
  Put32(out, 2835);
  Put32(out, 256);
  Put32(out, 0);
  for (const Rgb6& c : pal) {
    // Each 6-bit component is widened by Expand6 and stored in blue, green, red order with a zero
    // fourth byte.
    out.push_back(Expand6(c.b));
    out.push_back(Expand6(c.g));
    out.push_back(Expand6(c.r));
    out.push_back(0);
  }
  // The height is positive, so the rows go from the bottom one up.
  for (int y = pic.h - 1; y >= 0; --y) {
    for (int x = 0; x < row; ++x) out.push_back(x < pic.w ? pic.At(x, y) : 0);
  }
  return out;
}

bool WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // The stream state after the write tells whether every byte went out.
  return static_cast<bool>(f);
}

}  // namespace artgen
