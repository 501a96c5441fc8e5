/*
 * Sets the screen palette from 4-byte palette-file entries, keeping only the low six bits of each
 * colour byte.
 */
#include "render/palette.h"

#include <algorithm>

#include "files/files.h"
#include "files/folders.h"
#include "platform/screen.h"

namespace render {

void SetPaletteFromBytes(const std::vector<uint8_t>& file) {
  // A partial last entry is ignored: a 10-byte file sets entries 0 and 1.
  const size_t entries = std::min<size_t>(256, file.size() / 4);
  for (size_t i = 0; i < entries; ++i) {
    const uint8_t* e = file.data() + i * 4;
    platform::SetPaletteEntry6(static_cast<int>(i), e[0] & 63, e[1] & 63, e[2] & 63);
  }
}

bool LoadPalette(const std::string& file_name) {
  const std::vector<uint8_t> file = files::ReadFileBytes(files::GamePath(file_name));
  SetPaletteFromBytes(file);
  // An empty read sets no entries and returns false.
  return !file.empty();
}

}  // namespace render
