/*
 * Shows each player's stage score as a timed reveal, then stores the player's new score.
 * RunStageScore runs one screen per player and sets current_player first. Each screen counts
 * frames up to kLastFrame and draws each value line from its frame in kValueFrames, with a sound
 * on that frame. The fire key is accepted only once the last frame is reached. StageTotal turns
 * score, time, shots and shield percentage into the new score, and QuotientText prints the halves
 * and quarters it takes away.
 */
#include "frontend/stage_score.h"

#include "frontend/screen_common.h"
#include "frontend/screens.h"
#include "input/keyboard.h"
#include "pilot/screen_up.h"
#include "platform/draw.h"
#include "platform/sound.h"
#include "render/effects.h"
#include "render/present.h"
#include "render/text.h"
#include "state/numbers.h"
#include "state/ship_keys.h"
#include "state/world.h"

namespace frontend {

using state::Percentage;
using state::RoundEven;

namespace {

constexpr int kLastFrame = 152;
constexpr float kValueX = 150;

struct Label {
  const char* text;
  float y;
};
constexpr Label kLabels[] = {
    {"Current score:", 40}, {"Stage time:", 60},   {"Number of shots:", 80},
    {"Shield power:", 100}, {"Total score:", 130},
};

// Each value line appears on its own frame, with a sound as it first shows.
constexpr int kValueFrames[] = {31, 61, 91, 121, 151};

void RunPlayerStageScore(int player) {
  state::World& w = state::world;
  state::PlayerShip& ship = w.players[player];
  // Player 2 ends the screen with player 2's fire key; any other player uses player 1's.
  const int fire_key = state::ShipKeysOf(player == 2 ? 2 : 1).fire;
  const int32_t seconds = w.stage_seconds_at_exit[player];
  const int32_t shots = ship.shots_fired;
  int32_t percent = 0;
  int32_t total = 0;
  int t = 0;
  pilot::ScreenUp(pilot::Screen::kStageScore);
  for (;;) {
    render::SelectPages();
    // t stops at 152, so each sound frame below is passed exactly once.
    if (t < kLastFrame) ++t;
    render::ClearScreen(0);
    render::MenuStarfieldStep(state::world.menu_stars, 1);
    if (w.player_count == 2) render::DrawTextDim("Player " + std::to_string(player), 20, 20, 0, 0, 2);
    for (const Label& label : kLabels) render::DrawTextDim(label.text, 20, label.y, 0, 0, 0);
    platform::DrawLine(148, 113, 288, 113, 15);
    for (int start : kValueFrames)
      if (t == start) platform::PlaySound(platform::Sound::kScoreLine, platform::kScreenSound);
    const float half = static_cast<float>(seconds) / 2.0f;
    const float quarter = static_cast<float>(shots) / 4.0f;
    if (t >= 31) render::DrawTextDim("+ " + std::to_string(ship.score), kValueX, 40, 0, 0, 0);
    if (t >= 61)
      render::DrawTextDim("- " + std::to_string(seconds) + "/2 = - " + QuotientText(half), kValueX, 60, 0, 0,
                          0);
    if (t >= 91)
      render::DrawTextDim("- " + std::to_string(shots) + "/4 = - " + QuotientText(quarter), kValueX, 80, 0, 0,
                          0);
    if (t >= 121)
      render::DrawTextDim("+ " + std::to_string(percent) + "*4 = + " + std::to_string(4 * percent), kValueX,
                          100, 0, 0, 0);
    if (t >= 151) render::DrawTextDim("  " + std::to_string(total), kValueX, 130, 0, 0, 0);
    // Computed after the draw, so the shield and total lines show the previous frame's figures;
    // those lines appear only from frame 121 on, when these already hold values.
    percent = Percentage(ship.shield, ship.shield_max);
    total = StageTotal(ship.score, seconds, shots, percent);
    if (t == kLastFrame) {
      render::DrawTextDim("Press Fire", 20, 180, 0, 0, 0);
      pilot::ScreenUp(pilot::Screen::kPressFire);
    }
    render::EndScreenFrame(kMenuPeriod, true, true);
    // No latch here: a fire key held from before ends the screen as soon as it may.
    if (t == kLastFrame && input::KeyDown(fire_key)) break;
  }
  // The stage total replaces the score that the next stage and the shop build on.
  ship.score = total;
  render::TransitionOut();
  // Enter is waited on whatever the fire key is, so an Enter held from here does not reach the
  // next screen.
  WaitForRelease(platform::kKeyEnter);
}

}  // namespace

int32_t StageTotal(int32_t score, int32_t seconds, int32_t shots, int32_t shield_percent) {
  // Example: score 1000, 90 seconds, 40 shots and 50% shield give 1000 - 45 - 10 + 200 = 1145.
  const float total = static_cast<float>(score) - static_cast<float>(seconds) / 2.0f -
                      static_cast<float>(shots) / 4.0f + 4.0f * static_cast<float>(shield_percent);
  const int32_t rounded = RoundEven(total);
  // A negative total is stored as 0.
  return rounded < 0 ? 0 : rounded;
}

// A half such as 45.5 prints as "45.5", and 10.0 prints as "10".
std::string QuotientText(float quotient) { return ShortestText(quotient, 16); }

void RunStageScore() {
  const int players = state::world.player_count == 2 ? 2 : 1;
  for (int p = 1; p <= players; ++p) {
    state::world.current_player = p;
    RunPlayerStageScore(p);
  }
}

}  // namespace frontend
