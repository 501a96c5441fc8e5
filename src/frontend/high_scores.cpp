#include <cstdint>
#include <string>

#include "frontend/front_state.h"
#include "frontend/hs_file.h"
#include "frontend/screen_common.h"
#include "frontend/screens.h"
#include "input/keyboard.h"
#include "input/pads.h"
#include "pilot/screen_up.h"
#include "platform/sound.h"
#include "render/present.h"
#include "render/text.h"
#include "state/switches.h"
#include "state/world.h"

namespace frontend {
namespace {

using platform::kKeyEnter;
using platform::kKeyN;
using platform::kKeyY;

// The final score of player p; a second ship that took over record 1 has its score there.
int32_t FinalScoreOf(int p) {
  const state::World& w = state::world;
  if (state::world.players_at_start == 2 && state::world.player2_moved == 1)
    return p == 1 ? state::world.player1_final_score : w.players[1].score;
  return w.players[p].score;
}

// The prompt frames; true when the player answered Y, false for N (after its slide-out).
bool AskToRecord(int p, int32_t score) {
  pilot::ScreenUp(pilot::Screen::kFinalScore);
  const std::string figure = PromptScoreText(score);
  for (;;) {
    BeginStarFrame();
    if (state::world.players_at_start == 2)
      render::DrawText("PLAYER " + std::to_string(p) + " FINAL SCORE: " + figure, 55, 98, 0, 32);
    else
      render::DrawText("FINAL SCORE: " + figure, 90, 98, 0, 32);
    render::DrawText("RECORD YOUR TOP SCORE(Y/N)?", 55, 115, 0, 42);
    render::Scale2xUpscale();
    // N is tested first, so with Y and N both held N wins.
    if (input::KeyDown(kKeyN)) {
      render::TransitionOut();
      return false;
    }
    render::EndScreenFrame(kScorePeriod, false, false);
    if (input::KeyDown(kKeyY)) return true;
  }
}

}  // namespace

void RunFinalScore() {
  platform::PlayMusic("Sound/atmosphere.mp3");
  const int players = state::world.players_at_start > 2 ? 2 : state::world.players_at_start;
  for (int p = 1; p <= players; ++p) {
    ReadHighScoreLines();
    TakeHighScoreNumbers();
    const int32_t score = FinalScoreOf(p);
    const int rank = QualifyingRank(static_cast<float>(score));
    // A test run that could not lose its ship has no score worth keeping.
    if (rank == 0 || state::switches.invulnerable) continue;
    WaitForRelease(kKeyY);
    if (!AskToRecord(p, score)) continue;
    render::TransitionOut();
    RunNameEntry();
    SaveHighScore(static_cast<float>(score), front.entered_name);
    if (p == players) RunTopScores();
  }
}

namespace {

// Up / Down / Left / Right for the name entry: the frame a key goes down, and while Up or Down
// stays held, every few frames after a pause (so a pad can run through the alphabet).
struct ArrowRepeat {
  int held_frames[4] = {};
  bool Acts(int index, int key, bool repeats) {
    int& frames = held_frames[index];
    frames = input::KeyDown(key) ? frames + 1 : 0;
    return frames == 1 || (repeats && frames > kRepeatDelay && (frames - kRepeatDelay) % kRepeatEvery == 0);
  }
  static constexpr int kRepeatDelay = 12, kRepeatEvery = 3;
};

// The letter Up / Down picked, 'A'..'Z', stepped with wrap-around.
char StepLetter(char letter, int by) { return static_cast<char>('A' + (letter - 'A' + 26 + by) % 26); }

}  // namespace

void RunNameEntry() {
  // Pads pick letters with the arrows: A adds, B takes back, Start ends the name.
  const input::PadModeFor pads(input::PadMode::kNameEntry);
  input::ClearChars();
  front.entered_name.clear();
  for (int i = 1; i <= 8; ++i) front.name_chars[i].clear();
  int next = 1;
  int blink = 0;
  char picked = 'A';
  bool picking = false;  // a letter was picked with Up / Down: the cursor shows it
  ArrowRepeat arrows;
  for (;;) {
    BeginStarFrame();
    blink = blink % 16 + 1;
    // Characters arrive with the system's key repeat, one taken per frame.
    int c = input::NextChar();
    if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
    const bool up = arrows.Acts(0, platform::kKeyUp, true);
    const bool down = arrows.Acts(1, platform::kKeyDown, true);
    const bool add = arrows.Acts(2, platform::kKeyRight, false);
    const bool take_back = arrows.Acts(3, platform::kKeyLeft, false);
    if (up || down) {
      if (picking) picked = StepLetter(picked, up ? 1 : -1);
      picking = true;
    }
    if (c == 0 && add) c = picked;
    if (c == 0 && take_back) c = 8;
    if (c >= 'A' && c <= 'Z' && next <= 8) {
      front.name_chars[next] = std::string(1, static_cast<char>(c));
      ++next;
    } else if (c == 8 && next > 1) {
      --next;
      front.name_chars[next].clear();
    }
    front.entered_name.clear();
    for (int i = 1; i <= 8; ++i) front.entered_name += front.name_chars[i];
    const std::string cursor = blink <= 8 ? " " : picking && next <= 8 ? std::string(1, picked) : "_";
    render::DrawText("PLEASE ENTER YOUR NAME:", 68, 60, 0, 42);
    render::DrawText(front.entered_name + cursor, 130, 80, 0, 42);
    render::EndScreenFrame(kScorePeriod, true, false);
    if (input::KeyDown(kKeyEnter) && next > 1) break;
  }
  render::TransitionOut();
}

namespace {

bool TableEmpty() {
  for (int i = 1; i <= 8; ++i)
    if (!front.hs_lines[i].empty()) return false;
  return true;
}

}  // namespace

void RunTopScores() {
  WaitForRelease(kKeyEnter);
  ReadHighScoreLines();
  const bool empty = TableEmpty();
  int glow = 30;
  for (;;) {
    state::world.tick5 = state::world.tick5 % 5 + 1;
    if (++glow > 45) glow = 30;
    BeginStarFrame();
    render::DrawText("TOP SCORES", 120, 50, 0, 42);
    // Each rank a little dimmer than the one above, the whole table shimmering with the base.
    for (int i = 1; i <= 4; ++i) {
      const float y = static_cast<float>(70 + 12 * i);
      render::DrawText(front.hs_lines[i], 103, y, 0, glow - 5 * i);
      render::DrawText(front.hs_lines[4 + i], 181, y, 0, glow - 5 * i);
    }
    if (empty) render::DrawText(kNoScoresText, CentredX(kNoScoresText), 94, 0, kRestingGlow);
    render::DrawText("PRESS ENTER TO RETURN TO MAIN MENU", 24, 160, 0, 42);
    render::EndScreenFrame(kScorePeriod, true, false);
    // Esc leaves as Enter does.
    if (input::KeyDown(kKeyEnter) || input::KeyDown(platform::kKeyEsc)) break;
  }
  render::TransitionOut();
}

}  // namespace frontend
