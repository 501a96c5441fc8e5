/*
 * Runs the main menu. RunMainMenu or ContinueGameThenMainMenu enter a loop that never returns:
 * restart the menu screen, run frames until Enter picks a line, then act on that line.
 * front.menu_selection links the steps: MoveSelection changes it, RunMainMenuFrames returns it,
 * and ActOnMainMenuLine sets it after a game or the options so the highlight starts on the right
 * line. A note line and an optional join key, both set from outside, are drawn and polled each
 * frame.
 */
#include "frontend/main_menu.h"

#include "combat/combat.h"
#include "frontend/front_state.h"
#include "frontend/screen_common.h"
#include "frontend/screens.h"
#include "frontend/story_session.h"
#include "game/game.h"
#include "input/controls.h"
#include "input/keyboard.h"
#include "pilot/screen_up.h"
#include "platform/draw.h"
#include "platform/platform.h"
#include "platform/sound.h"
#include "render/effects.h"
#include "render/images.h"
#include "render/present.h"
#include "render/text.h"
#include "state/world.h"

namespace frontend {
namespace {

using platform::kKeyDown;
using platform::kKeyEnter;
using platform::kKeyUp;

struct MenuLine {
  const char* text;
  float y;
};
// Entry i-1 pairs with glow_levels[i], which counts lines from 1.
constexpr MenuLine kMainMenuLines[] = {
    {"START NEW GAME", 140}, {"PLAY HEAD ON HEAD", 150}, {"OPTIONS", 160},
    {"TOP SCORES", 170},     {"INSTRUCTIONS", 180},      {"EXIT", 190},
};
// Must equal the number of entries in kMainMenuLines; it bounds drawing, glow and selection.
constexpr int kLineCount = 6;
constexpr float kLineX = 103;

// A non-empty note replaces the join line and also stops the join key from being polled.
std::string menu_note;
// Joining a game on the network, when offered: its own key, watched for presses (not part of the
// Up/Down cycle, so no recording made before it can reach it).
MainMenuJoin join_action = nullptr;
int join_key = 0;
// The join key's state in the previous frame, so a press acts once rather than in every frame it
// is held.
bool join_key_held = false;
constexpr float kNoteY = 215, kNoteGap = 10;
constexpr size_t kLongestNote = 52;  // characters that fit across the screen

// Under the menu, until a key is pressed: why the controls file was not used.
void DrawControlsNote(float y) {
  // Once any key is held while the note would show, it stays hidden for the rest of the run.
  const std::string& problem = input::ControlsFileProblem();
  if (problem.empty() || front.controls_note_seen) return;
  if (AnyKeyHeld()) {
    front.controls_note_seen = true;
    return;
  }
  std::string note = "Controls file not used: " + problem;
  // A note over 52 characters keeps its first 49 and ends in "...", so it is exactly 52 long.
  if (note.size() > kLongestNote) note = note.substr(0, kLongestNote - 3) + "...";
  render::DrawText(note, CentredX(note), y, 0, kRestingGlow);
}

void DrawMainMenu() {
  platform::PutImageTransparent(0, 0, render::images.backgrounds[1].Data());  // stars show through
  for (int i = 1; i <= kLineCount; ++i)
    render::DrawText(kMainMenuLines[i - 1].text, kLineX, kMainMenuLines[i - 1].y, 0, front.glow_levels[i]);
  const std::string note = !menu_note.empty() ? menu_note : join_action ? kJoinLine : "";
  if (!note.empty()) render::DrawText(note, CentredX(note), kNoteY, 0, kRestingGlow);
  // The controls note moves one row down when the other note line is in use.
  DrawControlsNote(note.empty() ? kNoteY : kNoteY + kNoteGap);
}

void PlayStoryGame() {
  render::TransitionOut();
  RunModeSelect();
  render::TransitionOut();
  game::NewStoryGame();
  // Waits for Enter to be let go, so the press that confirmed the mode is not taken by the intro.
  WaitForRelease(kKeyEnter);
  RunStoryIntro();
  RunGame();
}

}  // namespace

void SetMainMenuNote(const std::string& note) { menu_note = note; }

void SetMainMenuJoin(MainMenuJoin join, int key) {
  join_action = join;
  join_key = key;
  // Reset so that a key already held when the join is offered must be released and pressed again.
  join_key_held = false;
}

void RestartMainMenu() {
  pilot::ScreenUp(pilot::Screen::kMenus);
  if (front.menu_selection == 1 || front.menu_selection == 2) platform::PlayMusic("Sound/atmosphere.mp3");
  for (int i = 1; i <= kLineCount; ++i) front.glow_levels[i] = kRestingGlow;
}

int RunMainMenuFrames() {
  for (;;) {
    state::CountFrameRate();
    StepTick5Pair();
    // Before this frame's drawing: whatever the join showed meanwhile is drawn over at once.
    if (join_action && menu_note.empty()) {
      const bool held = input::KeyDown(join_key);
      // Fires only in the frame the key goes down.
      if (held && !join_key_held) join_action();
      join_key_held = held;
    }
    render::SelectPages();
    render::ClearScreen(0);
    render::MenuStarfieldStep(state::world.menu_stars, 1);
    StepGlow(kLineCount);
    DrawMainMenu();
    render::Scale2xUpscale();
    MoveSelection(kLineCount, kKeyUp, kKeyDown);
    // Returns with the latch cleared and before EndScreenFrame, so this frame is not presented by
    // the menu.
    if (input::KeyDown(kKeyEnter) && front.key_latch == 1) {
      front.key_latch = 0;
      return front.menu_selection;
    }
    render::EndScreenFrame(kMenuPeriod, false, true);
    RearmLatch({kKeyEnter, kKeyUp, kKeyDown});
  }
}

void ActOnMainMenuLine(int line) {
  switch (line) {
    case 1:
      PlayStoryGame();
      front.menu_selection = 1;
      break;
    case 2:
      render::TransitionOut();
      game::StartHeadOnHead();
      RunGame();
      front.menu_selection = 2;
      break;
    case 3:
      render::TransitionOut();
      RunOptions();
      // Clearing the latch keeps a key still down after the submenu from acting in the menu until
      // it is rearmed.
      front.key_latch = 0;
      render::TransitionOut();  // a second slide-out in a row, as the menu has always done
      front.menu_selection = 3;
      break;
    case 4:
      render::TransitionOut();
      RunTopScores();
      front.key_latch = 0;
      break;
    case 5:
      render::TransitionOut();
      RunInstructions();
      front.key_latch = 0;
      break;
    case 6:
      render::TransitionOut();
      platform::RequestQuit();
    default:
      break;
  }
}

namespace {

// Each pass resets the screen and the glow, so every return from a game or submenu starts a fresh
// menu.
[[noreturn]] void MainMenuFromNowOn() {
  for (;;) {
    RestartMainMenu();
    ActOnMainMenuLine(RunMainMenuFrames());
  }
}

}  // namespace

void RunMainMenu() {
  render::presentation.transition_pending = 1;
  front.menu_selection = 1;
  MainMenuFromNowOn();
}

void ContinueGameThenMainMenu() {
  ContinueGame();
  front.menu_selection = state::world.game_mode == state::kHeadOnHead ? 2 : 1;
  MainMenuFromNowOn();
}

}  // namespace frontend
