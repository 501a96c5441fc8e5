/*
 * Runs the options screen. Each frame clears the page, steps the star field and the glow, and
 * draws the six lines from the current settings, then reads Up/Down, Enter, Left and Right through
 * the shared key latch. LineText turns each setting into its label, and ChangeSetting applies one
 * Step to the setting under the cursor through Stepped. The lines are drawn before the keys are
 * read, so a change or a cursor move shows from the next frame. The latch reopens only after the
 * frame ends with none of the five keys held, so each press acts once.
 */
#include <string>
#include <utility>

#include "frontend/front_state.h"
#include "frontend/screen_common.h"
#include "frontend/screens.h"
#include "input/keyboard.h"
#include "render/effects.h"
#include "render/palette.h"
#include "render/present.h"
#include "render/text.h"
#include "state/world.h"

namespace frontend {
namespace {

using state::settings;

constexpr const char* kVolumeTexts[] = {"0 %", "25 %", "50 %", "75 %", "100 %"};
constexpr int kLineCount = 6;
constexpr int kBackLine = 6;
constexpr float kLineX = 93;
// Index 0 is unused, so lines count 1..6 like glow_levels and menu_selection.
constexpr float kLineY[kLineCount + 1] = {0, 85, 95, 105, 115, 125, 135};

// A volume outside 0..4 shows an empty figure instead of reading past the table; for example, 5
// gives "SFX VOLUME: ".
std::string VolumeText(int32_t volume) { return volume >= 0 && volume <= 4 ? kVolumeTexts[volume] : ""; }

std::string LineText(int line) {
  switch (line) {
    case 1:
      return "SFX VOLUME: " + VolumeText(settings.sfx_volume);
    case 2:
      return "MUSIC VOLUME: " + VolumeText(settings.music_volume);
    case 3:
      return "PALETTE: " + settings.palette_name;
    case 4:
      return std::string("GRAPHIC MODE: ") + (settings.graphic_mode == 2 ? "STRETCH" : "SCALE2X");
    case 5:
      return std::string("GAME SPEED: ") + (settings.game_speed == input::kNormalSpeed ? "NORMAL" : "SLOW");
    default:
      return "BACK TO MAIN MENU";
  }
}

// How a press changes the value under the cursor: Enter cycles (the last value wraps to the first),
// Left steps down and Right up, both stopping at the ends.
enum class Step { kCycle, kDown, kUp };

// Worked with first 0 and last 4: kCycle from 4 gives 0, kDown from 0 stays 0, and kUp from 2
// gives 3. A value outside the range is pulled back in: kCycle from 7 gives 0.
int32_t Stepped(int32_t value, int32_t first, int32_t last, Step step) {
  if (step == Step::kDown) return value > first ? value - 1 : first;
  if (step == Step::kUp) return value < last ? value + 1 : last;
  return value >= last ? first : value + 1;
}

void ShowPalette(bool bright) {
  // The name changes even when the file cannot be read; the palette then stays as it was.
  settings.palette_name = bright ? "BRIGHT" : "NORMAL";
  render::LoadPalette(bright ? "Graphics/bright.pal" : "Graphics/normal.pal");
}

// Two-valued lines count their values 0 (the lower one) and 1.
void ChangeSetting(int line, Step step) {
  switch (line) {
    case 1:
      settings.sfx_volume = Stepped(settings.sfx_volume, 0, 4, step);
      break;
    case 2:
      settings.music_volume = Stepped(settings.music_volume, 0, 4, step);
      break;
    case 3: {
      // Any name other than NORMAL counts as bright, so Left from an unknown name reloads NORMAL.
      const int32_t bright = settings.palette_name == "NORMAL" ? 0 : 1;
      const int32_t next = Stepped(bright, 0, 1, step);
      // Only a real change reloads the palette file; Left at NORMAL or Right at BRIGHT changes
      // nothing.
      if (next != bright) ShowPalette(next == 1);
      break;
    }
    case 4:
      // Mode 2 (STRETCH) counts as 1 and any other mode as 0. The stepped result maps back to 2 or
      // 1, so a mode outside 1..2 becomes one of them on the first press.
      settings.graphic_mode = Stepped(settings.graphic_mode == 2 ? 1 : 0, 0, 1, step) == 1 ? 2 : 1;
      break;
    case 5:
      // Any speed other than kNormalSpeed counts as slow, so the first press always lands on one
      // of the two speeds.
      settings.game_speed = Stepped(settings.game_speed == input::kNormalSpeed ? 1 : 0, 0, 1, step) == 1
                                ? input::kNormalSpeed
                                : input::kSlowSpeed;
      break;
    default:
      break;
  }
}

}  // namespace

void RunOptions() {
  using platform::kKeyDown;
  using platform::kKeyEnter;
  using platform::kKeyLeft;
  using platform::kKeyRight;
  using platform::kKeyUp;
  // The lines start at rest rather than at 7, so only the selected line changes brightness on the
  // first frames.
  for (int i = 1; i <= kLineCount; ++i) front.glow_levels[i] = kRestingGlow;
  front.menu_selection = 1;  // the latch keeps what the main menu left (closed)
  for (;;) {
    state::CountFrameRate();
    StepTick5Pair();
    render::SelectPages();
    render::ClearScreen(0);
    render::MenuStarfieldStep(state::world.menu_stars, 1);
    StepGlow(kLineCount);
    for (int i = 1; i <= kLineCount; ++i)
      render::DrawText(LineText(i), kLineX, kLineY[i], 0, front.glow_levels[i]);
    render::Scale2xUpscale();
    MoveSelection(kLineCount, kKeyUp, kKeyDown);
    if (input::KeyDown(kKeyEnter) && front.key_latch == 1) {
      // The latch is closed before returning from BACK, so an Enter still held is not taken as a
      // fresh press.
      front.key_latch = 0;
      if (front.menu_selection == kBackLine) return;
      ChangeSetting(front.menu_selection, Step::kCycle);  // shown from the next frame on
    }
    // Left and Right share the latch. Once one of them acts, the other is skipped this frame, and
    // an Enter that acted first blocks both.
    for (const auto& [key, step] : {std::pair{kKeyLeft, Step::kDown}, std::pair{kKeyRight, Step::kUp}}) {
      if (!input::KeyDown(key) || front.key_latch != 1) continue;
      front.key_latch = 0;
      ChangeSetting(front.menu_selection, step);
    }
    render::EndScreenFrame(kMenuPeriod, false, false);
    RearmLatch({kKeyEnter, kKeyUp, kKeyDown, kKeyLeft, kKeyRight});
  }
}

}  // namespace frontend
