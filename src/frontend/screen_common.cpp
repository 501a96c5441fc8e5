#include "frontend/screen_common.h"

#include <cmath>
#include <cstdio>

#include "frontend/front_state.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "render/effects.h"
#include "render/present.h"
#include "state/world.h"

namespace frontend {

void StepGlow(int lines) {
  for (int i = 1; i <= lines && i <= 10; ++i) {
    int32_t& level = front.glow_levels[i];
    if (i != front.menu_selection) {
      if (level > 10) level -= 5;
      if (level < 10) level = 10;
    } else {
      if (level < 42) level += 5;
      if (level > 42) level = 42;
    }
  }
}

void MoveSelection(int lines, int up_key, int down_key) {
  if (platform::KeyDown(up_key) && front.key_latch == 1) {
    --front.menu_selection;
    front.key_latch = 0;
    if (front.menu_selection < 1) front.menu_selection = 1;
  }
  if (platform::KeyDown(down_key) && front.key_latch == 1) {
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
    if (platform::KeyDown(key)) return true;
  return false;
}

void WaitForRelease(int scan_code) {
  while (platform::KeyDown(scan_code)) platform::SleepMs(1);
}

void CountFrameRate() {
  state::World& w = state::world;
  ++w.frame_count;
  const double now = platform::Now();
  if (now > w.second_mark + 1.0) {
    w.fps = w.frame_count;
    w.frame_count = 0;
    ++w.stage_seconds;
    w.second_mark = std::nearbyint(now);
  }
}

void StepTick5Pair() { state::world.tick5 = state::world.tick5 % 2 + 1; }

void BeginStarFrame() {
  render::SelectPages();
  render::ClearScreen(0);
  render::MenuStarfieldStep(state::world.menu_stars, 1);
}

int32_t RoundEven(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(std::nearbyint(value));
}

int32_t Percentage(float value, int32_t maximum) {
  if (maximum == 0) return 0;  // no shield fitted: nothing to show rather than a division by zero
  return RoundEven(100.0f / static_cast<float>(maximum) * value);
}

std::string ShortestText(double value, int digits) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*g", digits, value);
  return text;
}

}  // namespace frontend
