#include "render/sheet.h"

namespace render {

Sheets sheets;

const uint8_t* SheetFrame(const SpriteSheet& sheet, int frame) {
  if (frame < 1 || frame > sheet.last_frame + 1 || frame > static_cast<int>(sheet.frame_offsets.size()))
    return nullptr;
  const int32_t offset = sheet.frame_offsets[frame - 1];
  if (offset < 0 || static_cast<size_t>(offset) + 2 > sheet.words.size()) return nullptr;
  return reinterpret_cast<const uint8_t*>(sheet.words.data() + offset);
}

const uint8_t* SheetGlyph(const SpriteSheet& sheet, int code) { return SheetFrame(sheet, code - 32 + 1); }

}  // namespace render
