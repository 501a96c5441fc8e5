#include "frontend/screen_common.h"
#include "frontend/screens.h"
#include "frontend/shop.h"
#include "input/keyboard.h"
#include "pilot/screen_up.h"
#include "render/present.h"
#include "render/text.h"
#include "state/world.h"

namespace frontend {
namespace {

struct Line {
  const char* text;
  float x, y;
};
constexpr Line kPromptLines[] = {
    {"PLAY AGAIN FROM STAGE 1(Y/N)?", 55, 40},
    {"Your score won't be recorded", 34, 115},
    {"but you get to keep the", 34, 125},
    {"upgrades and reserve energy.", 34, 135},
    {"Story cutscenes will be skipped", 34, 145},
    {"and the game will end only if", 34, 155},
    {"you get destroyed.", 34, 165},
};

}  // namespace

int RunPlayAgain() {
  pilot::ScreenUp(pilot::Screen::kPlayAgain);
  for (;;) {
    BeginStarFrame();
    for (const Line& line : kPromptLines) render::DrawText(line.text, line.x, line.y, 0, 42);
    render::Scale2xUpscale();
    // N is tested first: with both held the game ends.
    if (input::KeyDown(platform::kKeyN)) {
      render::TransitionOut();
      return state::world.playing_again;
    }
    render::EndScreenFrame(kScorePeriod, false, false);
    if (input::KeyDown(platform::kKeyY)) break;
  }
  // No slide-out here: the game loop runs it before stage 1 starts again.
  state::world.playing_again = 1;
  SettleSurvivors();
  return state::world.playing_again;
}

}  // namespace frontend
