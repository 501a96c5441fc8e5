#pragma once
// Sprite sheets: a sheet file loaded whole as 16-bit words, with the word offset of each frame's
// Image. Frames are drawn in place, never copied, so a sheet's buffer stays put while it lives.
#include <cstdint>
#include <string>
#include <vector>

namespace render {

struct SpriteSheet {
  int32_t word_count = 0;   // 16-bit words in `words`: (file size - 7) / 2
  int32_t last_frame = -1;  // number of frames - 1
  std::string file_name;
  std::vector<uint16_t> words;         // the file's data after the 7-byte header
  std::vector<int32_t> frame_offsets;  // word offset of each frame's Image, 0-based
  void (*load)(SpriteSheet&) = nullptr;
  void (*build_index)(SpriteSheet&) = nullptr;
  void (*release)(SpriteSheet&) = nullptr;
};

// Frame n (1-based) of a sheet, or nullptr when the sheet has no such frame.
const uint8_t* SheetFrame(const SpriteSheet& sheet, int frame);
// The font glyph of character code c (glyphs start at code 32), or nullptr.
const uint8_t* SheetGlyph(const SpriteSheet& sheet, int code);
// Number of frames the sheet holds.
inline int SheetFrameCount(const SpriteSheet& sheet) { return sheet.last_frame + 1; }

// The eight sheets of the game, loaded at start-up and held for the whole run.
struct Sheets {
  SpriteSheet main, misc1, misc2, ships, projs, charset1, planets, pickups;
};
extern Sheets sheets;

}  // namespace render
