#pragma once
// Loading the art and settings: sprite sheets, full-screen pictures, palettes, data/setup.dat.
#include <cstdint>
#include <string>
#include <vector>

#include "render/sheet.h"

namespace app {

// Sets the sheet's operations, stores the file name, loads the file and indexes its frames.
// A missing or damaged file leaves a sheet with no frames.
void OpenSheet(render::SpriteSheet& sheet, const std::string& file_name);
// The sheet operations OpenSheet installs.
void LoadSheet(render::SpriteSheet& sheet);
void BuildSheetIndex(render::SpriteSheet& sheet);
void ReleaseSheet(render::SpriteSheet& sheet);

// Draws a full-screen picture (0xFD or 0xFE raw dump, or a BMP) onto the work page at (0, 0);
// a missing or unknown file leaves the page as it was.
void LoadPicture(const std::string& file_name);
// Sets palette entries 0..255 from a .pal file; entries a short file does not hold keep theirs.
void LoadPalette(const std::string& file_name);
// Reads data/setup.dat: its first number becomes display_flags (0 when missing or unreadable).
void ReadSettings();
// Parses the settings text; returns the display flags (0 when there is no number).
int ParseDisplayFlags(const std::string& text);

// The same readers on a file's bytes held in memory.
void LoadSheetBytes(render::SpriteSheet& sheet, const std::vector<uint8_t>& file);
void LoadPictureBytes(const std::vector<uint8_t>& file);
void LoadPaletteBytes(const std::vector<uint8_t>& file);

// Prints one warning on stderr the first time a file of the game's art is found missing.
void WarnMissingFile(const std::string& file_name);

}  // namespace app
