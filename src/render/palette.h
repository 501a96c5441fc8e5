#pragma once
// Palette files: 256 entries of 4 bytes, 6-bit red, green and blue in the low six bits of bytes
// 0, 1 and 2 (byte 3 unused).
#include <cstdint>
#include <string>
#include <vector>

namespace render {

// Sets the palette from a palette file's bytes (the whole table read first, then set, so it
// changes at once); entries a short file does not hold keep theirs.
void SetPaletteFromBytes(const std::vector<uint8_t>& file);
// Reads the file and sets the palette from it. False when the file is missing or empty (nothing
// changes then).
bool LoadPalette(const std::string& file_name);

}  // namespace render
