// The byte layouts of the game's art files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "canvas.h"
#include "palette.h"

namespace artgen {

using Bytes = std::vector<uint8_t>;

// Sprite sheet (.spr, .fnt): 0xFD, two ignored words, the 16-bit data byte count, then the Images
// end to end (width * 8 + 1, height, pixels, a pad byte when 4 + w * h is odd). Fails (returns
// empty) when the data would not fit the 16-bit count.
Bytes SheetBytes(const std::vector<Canvas>& frames);
// Full-screen picture (.BGR): 0xFE, a 32-bit count, 240 rows of 640 bytes with the 320 x 240
// picture in the left half; no palette after it.
Bytes BgrBytes(const Canvas& picture);
// Palette file: 256 little-endian words, red in bits 0..5, green 8..13, blue 16..21.
Bytes PalBytes(const Palette& pal);
// 8-bit Windows BMP (bottom-up rows, 256-entry colour table from the palette expanded to 8 bits).
Bytes BmpBytes(const Canvas& picture, const Palette& pal);
// Writes the bytes; false when the file cannot be written.
bool WriteFile(const std::string& path, const Bytes& bytes);

}  // namespace artgen
