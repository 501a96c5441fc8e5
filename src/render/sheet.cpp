#include "render/sheet.h"

#include "platform/image.h"

namespace render {

Sheets sheets;

namespace {

// The Image starting at entry index of the frame-offset list, or nullptr when the entry does not
// exist or its Image does not lie wholly inside the sheet's words.
const uint8_t* FrameAtEntry(const SpriteSheet& sheet, int64_t index) {
  if (index < 0 || index > sheet.last_frame) return nullptr;
  if (static_cast<size_t>(index) >= sheet.frame_offsets.size()) return nullptr;
  const int64_t offset = sheet.frame_offsets[static_cast<size_t>(index)];
  const int64_t available = static_cast<int64_t>(sheet.words.size());
  if (offset < 0 || offset + 2 > available) return nullptr;
  const uint8_t* image = reinterpret_cast<const uint8_t*>(sheet.words.data() + offset);
  const int64_t pixels = static_cast<int64_t>(platform::ImageWidth(image)) * platform::ImageHeight(image);
  if (offset + (4 + pixels + 1) / 2 > available) return nullptr;
  return image;
}

}  // namespace

const uint8_t* SheetFrame(const SpriteSheet& sheet, int frame) {
  return FrameAtEntry(sheet, static_cast<int64_t>(frame) - 1);
}

const uint8_t* SheetGlyph(const SpriteSheet& sheet, int code) {
  return FrameAtEntry(sheet, static_cast<int64_t>(code) - 32);
}

}  // namespace render
