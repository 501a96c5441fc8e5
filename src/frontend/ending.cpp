/*
 * Plays the game's ending. A white flash grows from the boss in one player's view, then the screen
 * fades. Unless the players chose to play again, the closing story pages follow over drifting
 * stars until Esc. Every frame ends with EndEndingFrame, and the steps share images.view_capture
 * as scratch space.
 */
#include <cmath>

#include "frontend/front_state.h"
#include "frontend/screen_common.h"
#include "frontend/screens.h"
#include "input/keyboard.h"
#include "pilot/screen_up.h"
#include "platform/clock.h"
#include "platform/draw.h"
#include "platform/sound.h"
#include "render/blit.h"
#include "render/effects.h"
#include "render/images.h"
#include "render/present.h"
#include "render/rotate.h"
#include "render/sheet.h"
#include "render/text.h"
#include "state/combat_tables.h"
#include "state/numbers.h"
#include "state/world.h"

namespace frontend {
namespace {

using render::images;
using state::RoundEven;

// first is the value of RunClosingText's counter from which the page shows. Empty lines are blank
// rows.
struct ClosingPage {
  int first;
  const char* lines[6];
};
constexpr ClosingPage kClosingPages[] = {
    {0,
     {"As the white light covered your", "ship, you prepared for the worst.",
      "But after the wave passed you were", "to discover that you ended back in",
      "the Taala Region, just few sectors", "away from the Black Passage."}},
    {300,
     {"You will need several Republic", "rotations to get back on the path", "to home but you were happy to",
      "escape alive from this mysterious", "imprisonment.", ""}},
    {600,
     {"The Republic Guard will be most", "interested in your report. Before",
      "the explosion you were able to", "detect a distress signal coming", "from the module and the location",
      "where it was sent."}},
    {900,
     {"You also managed to pickup a word,", "unknown to you, repeating in the", "distress signal - 'ARES'",
      "You have a strange feeling that", "this story is far from over.", ""}},
    {1200, {"", "", "T H E  E N D", "", "", ""}},
};
// The counter stops here, so the last page, "T H E  E N D", stays until Esc.
constexpr int kClosingLast = 1200;

// The ending's frames have no opening transition and no screenshot key.
void EndEndingFrame(double period) {
  render::presentation.work_page ^= 1;
  render::PaceFrame(period);
}

// The player whose view the flash is shown in: the one nearer the boss, player 1 on a tie, and
// never a destroyed ship's.
int ChooseFlashPlayer(float ex, float ey) {
  // Distances are along the axes, rounded. Later tests override earlier ones: with both ships
  // destroyed the answer is 1, and a one-player game is always 1. For example, distances 100 and
  // 80 pick player 2 unless that ship is destroyed.
  const state::World& w = state::world;
  const auto distance = [&](int p) {
    return RoundEven(std::fabs(w.players[p].x - ex) + std::fabs(w.players[p].y - ey));
  };
  int q = distance(2) < distance(1) ? 2 : 1;
  if (w.players[1].alive == 0) q = 2;
  if (w.players[2].alive == 0) q = 1;
  if (w.player_count == 1) q = 1;
  return q;
}

void RunFlash() {
  const state::World& w = state::world;
  const state::EnemyRecord& boss = state::tables.enemies[1];
  const int q = ChooseFlashPlayer(boss.x, boss.y);
  const state::PlayerShip& ship = w.players[q];
  // 25 frames, with the disc's radius growing from 14 to 350.
  for (int r = 2; r <= 50; r += 2) {
    render::SelectPages();
    render::ClearScreen(0);
    render::DrawGlowDisc(boss.x - w.camera_x[q], boss.y - w.camera_y[q], 7 * r, 193, 3.0f, 0.4f, 1.0f);
    // Composed in the order of the game's own view: the last world picture turned, the ship, then
    // the flash turned over both.
    platform::GrabImage(100, 20, 539, 459, images.view_capture[q]);
    render::DrawRotatedOpaque(320, 240, images.screen_capture[q].Data(), ship.heading);
    render::DrawSprite(RoundEven(ship.view_x), RoundEven(ship.view_y),
                       render::SheetFrame(render::sheets.main, ship.frame), 640, 480);
    render::DrawRotated(320, 240, images.view_capture[q].Data(), ship.heading);
    // The middle 320 by 240 is lifted, put at the top-left and upscaled to fill the screen.
    platform::GrabImage(160, 120, 480, 360, images.view_capture[1]);
    platform::PutImageOpaque(0, 0, images.view_capture[1].Data());
    render::Scale2xUpscale();
    EndEndingFrame(kScorePeriod);
  }
}

void RunFade() {
  // Draws colours 31 down to 16, one per frame: 16 frames.
  int colour = 31;
  while (colour >= 16) {
    while (input::KeyDown(platform::kKeyEnter)) platform::SleepMs(1);  // Enter holds the fade
    render::SelectPages();
    render::ClearScreen(0);
    platform::FillBox(0, 0, 639, 479, colour);
    if (colour > 15) --colour;
    EndEndingFrame(kScorePeriod);
    // The music starts after the frame drawn with colour 21, and only when the ending text will
    // follow.
    if (colour == 20 && state::world.playing_again == 0) platform::PlayMusic("Sound/endgame.mp3");
  }
}

void RunClosingText() {
  pilot::ScreenUp(pilot::Screen::kEndingText);
  int p = 0;
  for (;;) {
    StepTick5Pair();
    // p grows only on frames where tick5 is 2. Pages change at 300, 600, 900 and 1200.
    if (p < kClosingLast && state::world.tick5 == 2) ++p;
    render::SelectPages();
    render::ClearScreen(0);
    size_t page = 0;
    while (page + 1 < std::size(kClosingPages) && kClosingPages[page + 1].first <= p) ++page;
    for (int j = 1; j <= 6; ++j) front.story_lines[j] = kClosingPages[page].lines[j - 1];
    for (int j = 1; j <= 6; ++j)
      render::DrawTextDim(front.story_lines[j], 0, static_cast<float>(20 + 10 * j), 0, 1, 0);
    platform::PutImageTransparent(226, 135, images.story_pictures[8].Data());
    // The text and picture are lifted off and laid over the drifting stars.
    platform::GrabImage(160, 0, 480, 240, images.view_capture[1]);
    render::ClearScreen(0);
    render::MenuStarfieldStep(state::world.menu_stars, 2);
    platform::PutImageTransparent(0, 0, images.view_capture[1].Data());
    render::Scale2xUpscale();
    EndEndingFrame(kClosingPeriod);
    // Esc is tested after the frame, so at least one page frame is always shown.
    if (input::KeyDown(platform::kKeyEsc)) return;
  }
}

}  // namespace

void RunEnding() {
  pilot::ScreenUp(pilot::Screen::kEnding);
  platform::StopMusic();
  RunFlash();
  RunFade();
  // Playing again skips the closing text. Because the fade checked the same flag, no end-game
  // music has been started either.
  if (state::world.playing_again != 0) return;
  RunClosingText();
}

}  // namespace frontend
