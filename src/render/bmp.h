#pragma once
// Windows BMP pictures: 1, 4 and 8 bits per pixel with a colour table, uncompressed.
#include <cstdint>
#include <string>
#include <vector>

namespace render {

struct BmpPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;   // width * height palette indices, top row first
  std::vector<uint8_t> colours;  // 3 bytes (r, g, b) per colour-table entry
};

// Decodes a BMP held in memory. Only consistent files are accepted (header sizes, 1..4096 pixels a
// side, 1/4/8 bits, no compression, pixel data and colour table inside the file); returns false
// and leaves out untouched otherwise.
bool DecodeBmp(const std::vector<uint8_t>& file, BmpPicture& out);
// Draws a decoded BMP at (0, 0) of the work page, clipped, and sets the first palette entries
// from its colour table.
void ShowBmp(const BmpPicture& picture);
// Encodes a 640 x 480 page as an 8-bit BMP with the current palette.
std::vector<uint8_t> EncodePageBmp(const uint8_t* page);
// Saves the work page as an 8-bit BMP under a temporary name and renames it into place, so a
// half-written file never stands under the real name. Returns false when it cannot be written.
bool SaveWorkPageBmp(const std::string& path);

}  // namespace render
