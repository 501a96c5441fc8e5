#include <string>

#include "frontend/front_state.h"
#include "frontend/screen_common.h"
#include "frontend/screens.h"
#include "platform/keyboard.h"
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
constexpr float kLineY[kLineCount + 1] = {0, 85, 95, 105, 115, 125, 135};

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
      return std::string("GAME SPEED: ") + (settings.game_speed == 33 ? "NORMAL" : "SLOW");
    default:
      return "BACK TO MAIN MENU";
  }
}

int32_t NextVolume(int32_t volume) { return volume >= 4 ? 0 : volume + 1; }

void ChangeSetting(int line) {
  switch (line) {
    case 1:
      settings.sfx_volume = NextVolume(settings.sfx_volume);
      break;
    case 2:
      settings.music_volume = NextVolume(settings.music_volume);
      break;
    case 3:
      // The name changes even when the file cannot be read; the palette then stays as it was.
      if (settings.palette_name == "NORMAL") {
        settings.palette_name = "BRIGHT";
        render::LoadPalette("Graphics/bright.pal");
      } else {
        settings.palette_name = "NORMAL";
        render::LoadPalette("Graphics/normal.pal");
      }
      break;
    case 4:
      settings.graphic_mode = settings.graphic_mode == 1 ? 2 : 1;
      break;
    case 5:
      settings.game_speed = settings.game_speed == 33 ? 25 : 33;
      break;
    default:
      break;
  }
}

}  // namespace

void RunOptions() {
  using platform::kKeyDown;
  using platform::kKeyEnter;
  using platform::kKeyUp;
  for (int i = 1; i <= kLineCount; ++i) front.glow_levels[i] = 10;
  front.menu_selection = 1;  // the latch keeps what the main menu left (closed)
  for (;;) {
    CountFrameRate();
    StepTick5Pair();
    render::SelectPages();
    render::ClearScreen(0);
    render::MenuStarfieldStep(state::world.menu_stars, 1);
    StepGlow(kLineCount);
    for (int i = 1; i <= kLineCount; ++i)
      render::DrawText(LineText(i), kLineX, kLineY[i], 0, front.glow_levels[i]);
    render::Scale2xUpscale();
    MoveSelection(kLineCount, kKeyUp, kKeyDown);
    if (platform::KeyDown(kKeyEnter) && front.key_latch == 1) {
      front.key_latch = 0;
      if (front.menu_selection == kBackLine) return;
      ChangeSetting(front.menu_selection);  // shown from the next frame on
    }
    render::EndScreenFrame(kMenuPeriod, false, false);
    RearmLatch({kKeyEnter, kKeyUp, kKeyDown});
  }
}

}  // namespace frontend
