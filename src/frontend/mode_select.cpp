#include "frontend/front_state.h"
#include "frontend/screen_common.h"
#include "frontend/screens.h"
#include "input/keyboard.h"
#include "render/present.h"
#include "render/text.h"
#include "state/world.h"

namespace frontend {
namespace {

struct ModeLine {
  const char* text;
  float x, y;
  int32_t players;
};
constexpr ModeLine kModeLines[] = {
    {"SINGLE PLAYER", 112, 110, 1},
    {"TWO PLAYERS COOPERATIVE", 76, 120, 2},
};
constexpr int kLineCount = 2;

void DrawModeLines() {
  for (int i = 1; i <= kLineCount; ++i) {
    const ModeLine& line = kModeLines[i - 1];
    render::DrawText(line.text, line.x, line.y, 0, front.glow_levels[i]);
  }
}

}  // namespace

void RunModeSelect() {
  using platform::kKeyDown;
  using platform::kKeyEnter;
  using platform::kKeyUp;
  front.menu_selection = 1;
  // From 7 the first frame lifts the unselected line to rest. The latch is left alone, so an
  // Enter still held from the main menu chooses nothing.
  for (int i = 1; i <= 5; ++i) front.glow_levels[i] = 7;
  for (;;) {
    StepTick5Pair();
    BeginStarFrame();
    StepGlow(5);
    MoveSelection(kLineCount, kKeyUp, kKeyDown);
    const bool chosen = input::KeyDown(kKeyEnter) && front.key_latch == 1;
    DrawModeLines();
    render::Scale2xUpscale();
    if (chosen) {
      // Returns without showing this frame: the caller's slide-out starts from it.
      state::world.player_count = kModeLines[front.menu_selection - 1].players;
      return;
    }
    render::EndScreenFrame(kMenuPeriod, false, false);
    RearmLatch({kKeyEnter, kKeyUp, kKeyDown});
  }
}

}  // namespace frontend
