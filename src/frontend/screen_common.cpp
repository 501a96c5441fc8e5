/*
 * Holds helpers shared by the front-end screens, mostly working on front's glow_levels,
 * menu_selection and key_latch. A menu frame calls StepGlow and MoveSelection, acts on a latched
 * press, and calls RearmLatch after the frame ends. A held key therefore acts once, until every
 * listed key is released.
 */
#include "frontend/screen_common.h"

#include <cmath>
#include <cstdio>

#include "frontend/front_state.h"
#include "input/keyboard.h"
#include "platform/clock.h"
#include "platform/screen.h"
#include "render/effects.h"
#include "render/present.h"
#include "render/sheet.h"
#include "render/text.h"
#include "state/world.h"

namespace frontend {

void StepGlow(int lines) {
  // Lines past 10 are never touched, whatever lines asks for. Example: a newly selected line at 28
  // goes 33, 38, 42 (43 clamped).
  for (int i = 1; i <= lines && i <= 10; ++i) {
    int32_t& level = front.glow_levels[i];
    if (i != front.menu_selection) {
      if (level > kRestingGlow) level -= 5;
      if (level < kRestingGlow) level = kRestingGlow;
    } else {
      if (level < kSelectedGlow) level += 5;
      if (level > kSelectedGlow) level = kSelectedGlow;
    }
  }
}

void MoveSelection(int lines, int up_key, int down_key) {
  if (input::KeyDown(up_key) && front.key_latch == 1) {
    --front.menu_selection;
    front.key_latch = 0;
    // Up closes the latch, so Down finds it closed and does nothing in the same frame.
    if (front.menu_selection < 1) front.menu_selection = 1;
  }
  if (input::KeyDown(down_key) && front.key_latch == 1) {
    ++front.menu_selection;
    front.key_latch = 0;
    if (front.menu_selection > lines) front.menu_selection = lines;
  }
}

void RearmLatch(std::initializer_list<int> keys) {
  if (!AnyKeyDown(keys)) front.key_latch = 1;
}

bool AnyKeyDown(std::initializer_list<int> keys) {
  for (int key : keys)
    if (input::KeyDown(key)) return true;
  return false;
}

float CentredX(const std::string& text) {
  int width = 0;
  for (const char ch : text)
    if (const uint8_t* glyph = render::SheetGlyph(render::sheets.charset1, static_cast<unsigned char>(ch)))
      width += render::GlyphAdvance(glyph);
  // Half the screen width less the text width, halved, in integer division. For a text 100 wide
  // and kScreenWidth 640: (320 - 100) / 2 = 110. Characters without a glyph add no width.
  return static_cast<float>((platform::kScreenWidth / 2 - width) / 2);
}

bool AnyKeyHeld() {
  // Scan code 0 is skipped.
  for (int key = 1; key < platform::kKeyCount; ++key)
    if (input::KeyDown(key)) return true;
  return false;
}

void WaitForRelease(int scan_code) {
  while (input::KeyDown(scan_code)) platform::SleepMs(1);
}

// 1 becomes 2 and 2 becomes 1; any other value lands in 1 or 2 (0 gives 1, 3 gives 2).
void StepTick5Pair() { state::world.tick5 = state::world.tick5 % 2 + 1; }

void BeginStarFrame() {
  render::SelectPages();
  render::ClearScreen(0);
  render::MenuStarfieldStep(state::world.menu_stars, 1);
}

std::string ShortestText(double value, int digits) {
  char text[64];
  // "%.*g" with 16 digits prints 2.5 as "2.5" and 3.0 as "3".
  std::snprintf(text, sizeof text, "%.*g", digits, value);
  return text;
}

}  // namespace frontend
