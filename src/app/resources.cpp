/*
 * Loads the game's art and settings: sprite sheets become 16-bit words plus an index of frame
 * offsets, full-screen pictures are copied onto the work page or decoded as BMP, palettes are set
 * from bytes, and data/setup.dat gives the display flags. Each file reader reads the bytes, warns
 * once when none came back, and passes them to a matching ...Bytes function, so the same parsing
 * also runs on bytes held in memory. A display-flags value given by UseRecordedSettings takes the
 * place of the settings file.
 */
#include "app/resources.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "files/files.h"
#include "files/folders.h"
#include "files/printable.h"
#include "platform/screen.h"
#include "render/bmp.h"
#include "render/palette.h"
#include "state/world.h"

namespace app {
namespace {

// Bytes before a sheet's words; bytes 5 and 6 hold a little-endian byte count.
constexpr size_t kSheetHeader = 7;
constexpr size_t kMaxFrames = 999;

// Copies a raw picture dump (data after a header of header_size bytes, count bytes long) onto
// the work page, then its palette if the file goes on after the pixels.
void LoadRawPicture(const std::vector<uint8_t>& file, size_t header_size, size_t count) {
  // A file shorter than its header copies nothing and leaves the palette alone.
  if (file.size() < header_size) return;
  const size_t available = file.size() - header_size;
  const size_t pixels = std::min({count, available, static_cast<size_t>(platform::kPageBytes)});
  {
    // The screen lock is held only for the copy and is released before any palette entry is set.
    const platform::ScreenLock lock;
    std::memcpy(platform::WorkPage(), file.data() + header_size, pixels);
  }
  const size_t palette_at = header_size + count;
  // The palette is read only when every claimed pixel is present and 1024 bytes (256 entries of 4)
  // follow them; the fourth byte of each entry is skipped.
  if (count <= available && file.size() - palette_at >= 1024) {
    for (int i = 0; i < 256; ++i) {
      const uint8_t* entry = file.data() + palette_at + i * 4;
      platform::SetPaletteEntry8(i, entry[0], entry[1], entry[2]);
    }
  }
}

}  // namespace

void WarnMissingFile(const std::string& file_name) {
  // Names already warned about are kept for the whole run, so each missing file is reported once.
  static std::set<std::string> warned;
  if (warned.insert(file_name).second)
    std::fprintf(stderr, "quellmar: warning: cannot read %s\n", files::Printable(file_name).c_str());
}

void LoadSheet(render::SpriteSheet& sheet) {
  const std::vector<uint8_t> file = files::ReadFileBytes(files::GamePath(sheet.file_name));
  if (file.empty()) WarnMissingFile(sheet.file_name);
  LoadSheetBytes(sheet, file);
}

void LoadSheetBytes(render::SpriteSheet& sheet, const std::vector<uint8_t>& file) {
  const size_t size = file.size();
  // An odd trailing byte is dropped: a 108-byte file gives (108 - 7) / 2 = 50 words.
  sheet.word_count = size >= kSheetHeader ? static_cast<int32_t>((size - kSheetHeader) / 2) : 0;
  sheet.words.assign(sheet.word_count, 0);
  if (sheet.word_count == 0) return;
  // The header's byte count may claim more than the file holds; never copy past the buffer.
  const size_t claimed = file[5] | (file[6] << 8);
  // Words past the copied bytes stay zero: with 50 words and a claimed 80 bytes, 80 bytes are
  // copied and the last 10 words stay 0.
  const size_t bytes = std::min({claimed, size - kSheetHeader, sheet.words.size() * 2});
  std::memcpy(sheet.words.data(), file.data() + kSheetHeader, bytes);
}

void BuildSheetIndex(render::SpriteSheet& sheet) {
  std::vector<int32_t> offsets;
  const int64_t word_count = std::min<int64_t>(sheet.word_count, sheet.words.size());
  int64_t offset = 0;
  while (offset + 2 <= word_count && offsets.size() < kMaxFrames) {
    // A frame takes 4 header bytes plus width × height bytes, rounded up to whole words: 64 and 4
    // give (4 + 32 + 1) / 2 = 18 words. The words are unsigned, so every frame is at least 2 words
    // and the walk always moves on.
    const int64_t width = sheet.words[offset] / 8;
    const int64_t height = sheet.words[offset + 1];
    const int64_t size = (4 + width * height + 1) / 2;
    if (offset + size > word_count) break;  // an incomplete Image is not a frame
    offsets.push_back(static_cast<int32_t>(offset));
    offset += size;
  }
  sheet.frame_offsets = std::move(offsets);
  // -1 when no complete frame was found.
  sheet.last_frame = static_cast<int32_t>(sheet.frame_offsets.size()) - 1;
}

void ReleaseSheet(render::SpriteSheet& sheet) {
  // Swapping with empty vectors frees their storage, which clear would keep.
  std::vector<uint16_t>().swap(sheet.words);
  std::vector<int32_t>().swap(sheet.frame_offsets);
  sheet.word_count = 0;
  sheet.last_frame = -1;
}

void OpenSheet(render::SpriteSheet& sheet, const std::string& file_name) {
  sheet.load = LoadSheet;
  sheet.build_index = BuildSheetIndex;
  sheet.release = ReleaseSheet;
  sheet.file_name = file_name;
  // Loading must come first: the index is built from the loaded words.
  sheet.load(sheet);
  sheet.build_index(sheet);
}

void LoadPicture(const std::string& file_name) {
  const std::vector<uint8_t> file = files::ReadFileBytes(files::GamePath(file_name));
  if (file.empty()) WarnMissingFile(file_name);
  LoadPictureBytes(file);
}

void LoadPictureBytes(const std::vector<uint8_t>& file) {
  if (file.empty()) return;
  switch (file[0]) {
    case 0xFD:
      // 7-byte header with a 16-bit pixel count in bytes 5 and 6.
      if (file.size() >= 7) LoadRawPicture(file, 7, file[5] | (file[6] << 8));
      break;
    case 0xFE:
      if (file.size() >= 5)
        LoadRawPicture(file, 5,
                       file[1] | (file[2] << 8) | (file[3] << 16) | (static_cast<size_t>(file[4]) << 24));
      break;
    // A file that fails to decode leaves the page as it was.
    case 'B': {
      render::BmpPicture picture;
      if (render::DecodeBmp(file, picture)) render::ShowBmp(picture);
      break;
    }
    default:
      break;
  }
}

void LoadPalette(const std::string& file_name) {
  const std::vector<uint8_t> file = files::ReadFileBytes(files::GamePath(file_name));
  if (file.empty()) WarnMissingFile(file_name);
  LoadPaletteBytes(file);
}

void LoadPaletteBytes(const std::vector<uint8_t>& file) { render::SetPaletteFromBytes(file); }

int ParseDisplayFlags(const std::string& text) {
  // The first whole number; the second (after a line break or comma) is read and ignored.
  size_t i = text.find_first_not_of(" \t\r\n");
  if (i == std::string::npos) return 0;
  char* end = nullptr;
  const long value = std::strtol(text.c_str() + i, &end, 10);
  // No digits after the whitespace (for example "abc") gives 0.
  if (end == text.c_str() + i) return 0;
  // A value outside 32 bits gives 0 rather than a cut-down number.
  if (value > INT32_MAX || value < INT32_MIN) return 0;
  return static_cast<int>(value);
}

namespace {
// Once set, ReadSettings skips the settings file, so a replay runs with the flags it was recorded
// with.
bool settings_recorded = false;
int recorded_display_flags = 0;
}  // namespace

void UseRecordedSettings(int display_flags) {
  settings_recorded = true;
  recorded_display_flags = display_flags;
}

void ReadSettings() {
  if (settings_recorded) {
    state::settings.display_flags = recorded_display_flags;
    return;
  }
  const std::vector<uint8_t> file =
      files::ReadFileBytes(files::GamePath("data/setup.dat"), files::kMaxSettingsBytes);
  state::settings.display_flags =
      ParseDisplayFlags(std::string(file.begin(), file.begin() + std::min<size_t>(file.size(), 4096)));
}

}  // namespace app
