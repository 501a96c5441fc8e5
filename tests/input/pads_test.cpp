// What a pad's buttons and sticks press, by mode and player, with default and moved keys.
#include "input/pads.h"

#include <gtest/gtest.h>

#include <string>

#include "input/controls.h"
#include "input/keyboard.h"
#include "platform/key_names.h"

namespace {

using input::PadMode;
using platform::PadState;

// The held keys by name, in scan-code order ("Left Enter").
std::string Held(const PadState& pad, PadMode mode, int player) {
  // One flag per scan code, cleared first, because PadKeys only marks the keys held.
  bool held[platform::kKeyCount] = {};
  input::PadKeys(pad, mode, player, held);
  std::string names;
  // Scanned from code 1, since 0 is what an unknown key name reads as, so the names come out in
  // scan-code order.
  for (int k = 1; k < platform::kKeyCount; ++k) {
    if (!held[k]) continue;
    if (!names.empty()) names += ' ';
    names += platform::KeyNameOfScanCode(k);
  }
  return names;
}

// A pad's state, the screen's mode and the player it belongs to, with the held key names expected
// in scan-code order.
struct Case {
  const char* what;
  PadState pad;
  PadMode mode;
  int player;
  const char* keys;
};

// Starts from a default PadState and applies one lambda; the lambdas in the table capture nothing,
// so they convert to the function pointer taken here.
PadState Pad(void (*set)(PadState&)) {
  PadState s;
  set(s);
  return s;
}

// Controls are reset first, because play mode presses player keys taken from the shared controls.
TEST(PadsTest, ButtonsAndSticksPressTheKeysOfTheScreen) {
  input::controls.Reset();
  const Case cases[] = {
      {"left turns player 1", Pad([](PadState& s) { s.left = true; }), PadMode::kPlay, 1, "Left"},
      {"right turns player 2", Pad([](PadState& s) { s.right = true; }), PadMode::kPlay, 2, "F"},
      {"up thrusts", Pad([](PadState& s) { s.up = true; }), PadMode::kPlay, 2, "E"},
      {"the right trigger thrusts", Pad([](PadState& s) { s.right_trigger = true; }), PadMode::kPlay, 1,
       "Up"},
      {"the left trigger reverses", Pad([](PadState& s) { s.left_trigger = true; }), PadMode::kPlay, 2, "D"},
      {"A fires", Pad([](PadState& s) { s.a = true; }), PadMode::kPlay, 1, "Enter"},
      {"the right shoulder fires", Pad([](PadState& s) { s.right_shoulder = true; }), PadMode::kPlay, 2, "Q"},
      {"B does nothing in play", Pad([](PadState& s) { s.b = true; }), PadMode::kPlay, 1, ""},
      {"Start is Esc in play", Pad([](PadState& s) { s.start = true; }), PadMode::kPlay, 2, "Esc"},
      {"all at once", Pad([](PadState& s) { s.left = s.up = s.a = true; }), PadMode::kPlay, 2, "Q E S"},
      {"a menu takes the arrows", Pad([](PadState& s) { s.up = s.left = true; }), PadMode::kMenu, 2,
       "Up Left"},
      {"A is Enter in a menu", Pad([](PadState& s) { s.a = true; }), PadMode::kMenu, 2, "Enter"},
      {"B is Esc in a menu", Pad([](PadState& s) { s.b = true; }), PadMode::kMenu, 1, "Esc"},
      {"triggers do nothing in a menu", Pad([](PadState& s) { s.right_trigger = true; }), PadMode::kMenu, 1,
       ""},
      {"A is Y at a prompt", Pad([](PadState& s) { s.a = true; }), PadMode::kYesNo, 2, "Y"},
      {"B is N at a prompt", Pad([](PadState& s) { s.b = true; }), PadMode::kYesNo, 1, "N"},
      {"Start is Esc at a prompt", Pad([](PadState& s) { s.start = true; }), PadMode::kYesNo, 1, "Esc"},
      {"A adds a letter at the name entry", Pad([](PadState& s) { s.a = true; }), PadMode::kNameEntry, 1,
       "Right"},
      {"B takes one back at the name entry", Pad([](PadState& s) { s.b = true; }), PadMode::kNameEntry, 2,
       "Left"},
      {"Start ends the name", Pad([](PadState& s) { s.start = true; }), PadMode::kNameEntry, 1, "Enter"},
      {"the name entry takes the arrows", Pad([](PadState& s) { s.up = true; }), PadMode::kNameEntry, 1,
       "Up"},
      {"a pad for nobody", Pad([](PadState& s) { s.a = s.left = s.start = true; }), PadMode::kPlay, 0, ""},
  };
  // In play a pad presses its player's keys, and player 0 gets none. Menus press the arrows, Enter
  // and Esc. A prompt gives Y and N, and the name entry uses Right, Left and Enter.
  for (const Case& c : cases) EXPECT_EQ(Held(c.pad, c.mode, c.player), c.keys) << c.what;
}

// Moves two keys in the shared controls: in play the pad follows them, while a menu keeps Enter
// and the arrows.
TEST(PadsTest, PlayFollowsTheMovedKeysAndMenusDoNot) {
  int line = 0;
  std::string fault;
  ASSERT_TRUE(input::ParseControls("player1_fire = Space\nplayer2_left = J\n", input::controls, line, fault));
  EXPECT_EQ(Held(Pad([](PadState& s) { s.a = true; }), PadMode::kPlay, 1), "Space");
  EXPECT_EQ(Held(Pad([](PadState& s) { s.left = true; }), PadMode::kPlay, 2), "J");
  EXPECT_EQ(Held(Pad([](PadState& s) { s.a = true; }), PadMode::kMenu, 1), "Enter");
  EXPECT_EQ(Held(Pad([](PadState& s) { s.left = true; }), PadMode::kMenu, 2), "Left");
  // Resets the shared controls so the moved keys do not reach later tests.
  input::controls.Reset();
}

TEST(PadsTest, APromptInsidePlayPutsPlayBack) {
  input::SetPadMode(PadMode::kPlay);
  {
    // PadModeFor sets the mode for the length of its scope and puts the earlier mode back when it
    // goes.
    const input::PadModeFor prompt(PadMode::kYesNo);
    EXPECT_EQ(input::CurrentPadMode(), PadMode::kYesNo);
  }
  EXPECT_EQ(input::CurrentPadMode(), PadMode::kPlay);
  // Leaves the mode at kMenu, the mode ResetInput leaves.
  input::SetPadMode(PadMode::kMenu);
}

}  // namespace
