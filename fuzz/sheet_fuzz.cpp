// The sprite-sheet loader and its index, then a draw and an overlap test of every frame.
#include "app/resources.h"
#include "fuzz_support.h"
#include "render/blit.h"
#include "render/rotate.h"
#include "render/sheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInitOnce();
  render::SpriteSheet sheet;
  app::LoadSheetBytes(sheet, std::vector<uint8_t>(data, data + size));
  app::BuildSheetIndex(sheet);
  for (int f = 1; f <= sheet.last_frame + 1; ++f) {
    const uint8_t* img = render::SheetFrame(sheet, f);
    render::DrawSprite(-2, 470, img, 640, 480);
    render::DrawSpriteLevel(630, -1, 42, img, 640, 480);
    render::SpriteOverlap(1, 1, img, 0, 0, render::SheetFrame(sheet, 1));
    render::DrawRotated(320, 240, img, 33.0, nullptr);
  }
  app::ReleaseSheet(sheet);
  return 0;
}
