#include "app/wait_overlay.h"

#include <algorithm>
#include <cstring>

#include "platform/screen.h"
#include "render/text.h"

namespace app {
namespace {

constexpr int kWidth = platform::kScreenWidth;
// The band, in rows of the page, and the font's line drawn at half size before it is doubled.
constexpr int kBandTop = 224;
constexpr int kBandRows = 32;
constexpr int kLineRows = 14;
constexpr int kLineTop = kBandTop + (kBandRows - 2 * kLineRows) / 2;

// The palette entry of the least or the most light.
int Extreme(bool brightest) {
  int best = 0, best_light = brightest ? -1 : 1 << 30;
  for (int i = 0; i < 256; ++i) {
    const platform::Rgb c = platform::GetPaletteEntry(i);
    const int light = c.r + c.g + c.b;
    if (brightest ? light > best_light : light < best_light) best = i, best_light = light;
  }
  return best;
}

// The line's letters at the font's size, centred in a mask of half the page's width: the work page
// is drawn on (the caller gives it back afterwards).
std::vector<uint8_t> LineMask(const std::string& line) {
  int advance = 0;
  for (const char ch : line)
    if (const uint8_t* glyph = render::SheetGlyph(render::sheets.charset1, static_cast<unsigned char>(ch)))
      advance += render::GlyphAdvance(glyph);
  uint8_t* work = platform::WorkPage();
  std::memset(work, 0, static_cast<size_t>(kWidth / 2) * kLineRows);
  const float left = static_cast<float>(std::max(0, (kWidth / 2 - advance) / 2));
  render::DrawTextDim(line, left, 2, 0, 0, 0, render::sheets.charset1, kWidth / 2, kLineRows);
  std::vector<uint8_t> mask(static_cast<size_t>(kWidth / 2) * kLineRows);
  // The text is drawn as a picture kWidth / 2 wide: its rows are that far apart.
  for (size_t i = 0; i < mask.size(); ++i) mask[i] = work[i] != 0;
  return mask;
}

}  // namespace

std::vector<uint8_t> PictureWithLine(const std::string& line) {
  // The shown page first: the work page drawn on below may be the shown one.
  const uint8_t* shown = platform::Page(platform::VisiblePageIndex());
  std::vector<uint8_t> picture(shown, shown + platform::kPageBytes);
  if (line.empty()) return picture;
  uint8_t* work = platform::WorkPage();
  const std::vector<uint8_t> kept(work, work + platform::kPageBytes);
  const std::vector<uint8_t> mask = LineMask(line);
  std::copy(kept.begin(), kept.end(), work);
  std::fill_n(picture.begin() + kBandTop * kWidth, kBandRows * kWidth, static_cast<uint8_t>(Extreme(false)));
  const uint8_t ink = static_cast<uint8_t>(Extreme(true));
  for (int y = 0; y < kLineRows; ++y)
    for (int x = 0; x < kWidth / 2; ++x)
      if (mask[y * (kWidth / 2) + x])
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) picture[(kLineTop + 2 * y + dy) * kWidth + 2 * x + dx] = ink;
  return picture;
}

void ShowLineOverShownPage(const std::string& line) {
  const std::vector<uint8_t> picture = PictureWithLine(line);
  uint8_t* work = platform::WorkPage();
  const std::vector<uint8_t> kept(work, work + platform::kPageBytes);
  std::copy(picture.begin(), picture.end(), work);
  platform::ShowWorkPageNow();
  std::copy(kept.begin(), kept.end(), work);
}

}  // namespace app
