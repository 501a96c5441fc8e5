#include "render/fastest_paths.h"

#include <cstdint>
#include <vector>

#include "render/palette_convert.h"
#include "render/present.h"
#include "render/rotate.h"
#include "render/simd.h"

namespace render {
namespace {

// The enlargement of a spare page: the same work as a frame's, without touching the screen.
void Scale2xTrial(render::Path path) {
  static std::vector<uint8_t> page;
  if (page.empty()) {
    page.resize(640 * 480);
    for (size_t i = 0; i < page.size(); ++i) page[i] = static_cast<uint8_t>((i / 7 + i / 640 / 5) % 5 * 16);
  }
  Scale2xPage(page.data(), path);
}

}  // namespace

double ChooseFastestPaths() {
  double seconds = render::ChooseByMeasuring(render::Loop::kScale2x, Scale2xTrial);
  seconds += ChooseRotatedSpanPath();
  seconds += render::ChoosePageToArgbPath();
  return seconds;
}

}  // namespace render
