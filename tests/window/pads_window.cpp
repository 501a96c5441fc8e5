// Gamepads in the real window under a virtual X server: SDL's virtual joysticks stand in for two
// pads, plugged in while the window is open, pressed, and pulled out again.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "input/controls.h"
#include "input/key_stream.h"
#include "input/keyboard.h"
#include "input/pads.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/screen.h"
#include "render/palette_convert.h"

namespace {

using input::KeyDown;
using input::PadMode;

class PadsWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::InitPlatform({.headless = false, .quit_after = -1});
    input::ResetInput();
    input::controls.Reset();
    input::ResetKeyboard();
    input::SetPadMode(PadMode::kMenu);
    ASSERT_TRUE(platform::OpenScreen(0, render::PagePixelLoops())) << "no window (run under xvfb-run)";
  }
  void TearDown() override {
    for (int i = 0; i < 2; ++i)
      if (pads_[i]) Unplug(i);
    platform::CloseScreen();
  }

  // Plugs in pad i (0 or 1): a game controller with every standard button and axis.
  void Plug(int i) {
    int before[platform::kKeyCount];
    const int held_before = input::HeldKeys(before, platform::kKeyCount);
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.name = i == 0 ? "test pad 1" : "test pad 2";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    pads_[i] = SDL_JoystickOpen(index);
    ASSERT_NE(pads_[i], nullptr) << SDL_GetError();
    // A virtual pad's triggers use the whole axis: its lowest value is a trigger let go.
    SDL_JoystickSetVirtualAxis(pads_[i], SDL_CONTROLLER_AXIS_TRIGGERLEFT, kTriggerUp);
    SDL_JoystickSetVirtualAxis(pads_[i], SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kTriggerUp);
    // On a loaded machine the game may open the pad a few event rounds later.
    const SDL_JoystickID id = SDL_JoystickInstanceID(pads_[i]);
    for (int n = 0; n < 400 && !SDL_GameControllerFromInstanceID(id); ++n) platform::SleepMs(5);
    ASSERT_NE(SDL_GameControllerFromInstanceID(id), nullptr) << "the game never opened the pad";
    Pump();
    int codes[platform::kKeyCount];
    EXPECT_EQ(input::HeldKeys(codes, platform::kKeyCount), held_before) << "a pad at rest holds nothing";
  }
  void Unplug(int i) {
    const SDL_JoystickID id = SDL_JoystickInstanceID(pads_[i]);
    SDL_JoystickClose(pads_[i]);
    pads_[i] = nullptr;
    for (int d = 0; d < SDL_NumJoysticks(); ++d)
      if (SDL_JoystickGetDeviceInstanceID(d) == id) SDL_JoystickDetachVirtual(d);
    Pump();
  }
  void Button(int i, SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(pads_[i], b, down ? 1 : 0);
    SDL_GameController* pad = SDL_GameControllerFromInstanceID(SDL_JoystickInstanceID(pads_[i]));
    for (int n = 0; n < 400 && pad && (SDL_GameControllerGetButton(pad, b) != 0) != down; ++n)
      platform::SleepMs(5);
    Pump();
  }
  void Axis(int i, SDL_GameControllerAxis a, int value) {
    SDL_JoystickSetVirtualAxis(pads_[i], a, static_cast<Sint16>(value));
    Pump();
  }
  // Lets the window read its events, as every wait of the game does.
  static void Pump() {
    for (int n = 0; n < 3; ++n) platform::SleepMs(5);
  }

  // The keys held now, for failure messages.
  static std::string HeldNames() {
    int codes[platform::kKeyCount];
    const int n = input::HeldKeys(codes, platform::kKeyCount);
    std::string text = "held:";
    for (int k = 0; k < n; ++k) text += " " + std::to_string(codes[k]);
    return text;
  }
  static constexpr int kTriggerUp = -32768;
  SDL_Joystick* pads_[2] = {};
};

TEST_F(PadsWindow, TwoPadsFlyTheirPlayersAndWorkTheMenus) {
  Plug(0);
  Plug(1);
  input::SetPadMode(PadMode::kPlay);
  // Pad 1 is player 1's: the stick turns, the right trigger thrusts, A fires.
  Axis(0, SDL_CONTROLLER_AXIS_LEFTX, -30000);
  EXPECT_TRUE(KeyDown(platform::kKeyLeft));
  Axis(0, SDL_CONTROLLER_AXIS_LEFTX, 0);
  EXPECT_FALSE(KeyDown(platform::kKeyLeft));
  Axis(0, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  Button(0, SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_TRUE(KeyDown(platform::kKeyUp));
  EXPECT_TRUE(KeyDown(platform::kKeyEnter));
  Axis(0, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kTriggerUp);
  Button(0, SDL_CONTROLLER_BUTTON_A, false);
  EXPECT_FALSE(KeyDown(platform::kKeyUp) || KeyDown(platform::kKeyEnter));
  Axis(0, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
  EXPECT_TRUE(KeyDown(platform::kKeyDown));
  Axis(0, SDL_CONTROLLER_AXIS_TRIGGERLEFT, kTriggerUp);
  EXPECT_FALSE(KeyDown(platform::kKeyDown));
  // Pad 2 is player 2's: D-pad right turns, down reverses, the right shoulder fires.
  Button(1, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  Button(1, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  Button(1, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
  EXPECT_TRUE(KeyDown(platform::kKeyF));
  EXPECT_TRUE(KeyDown(platform::kKeyD));
  EXPECT_TRUE(KeyDown(platform::kKeyQ));
  EXPECT_FALSE(KeyDown(platform::kKeyRight) || KeyDown(platform::kKeyDown) || KeyDown(platform::kKeyEnter));
  Button(1, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
  Button(1, SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
  Button(1, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
  // Start is Esc.
  Button(1, SDL_CONTROLLER_BUTTON_START, true);
  EXPECT_TRUE(KeyDown(platform::kKeyEsc));
  Button(1, SDL_CONTROLLER_BUTTON_START, false);
  EXPECT_FALSE(KeyDown(platform::kKeyEsc));

  // The pause prompt: A is Y, B is N.
  {
    const input::PadModeFor prompt(PadMode::kYesNo);
    Button(0, SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_TRUE(KeyDown(platform::kKeyY));
    EXPECT_FALSE(KeyDown(platform::kKeyEnter));
    Button(0, SDL_CONTROLLER_BUTTON_A, false);
    Button(1, SDL_CONTROLLER_BUTTON_B, true);
    EXPECT_TRUE(KeyDown(platform::kKeyN));
    Button(1, SDL_CONTROLLER_BUTTON_B, false);
  }

  // Menus: either pad's D-pad and stick are the arrows, A is Enter, B is Esc.
  input::SetPadMode(PadMode::kMenu);
  Axis(1, SDL_CONTROLLER_AXIS_LEFTY, -30000);
  EXPECT_TRUE(KeyDown(platform::kKeyUp));
  EXPECT_FALSE(KeyDown(platform::kKeyE));
  Axis(1, SDL_CONTROLLER_AXIS_LEFTY, 0);
  Button(1, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  EXPECT_TRUE(KeyDown(platform::kKeyDown));
  Button(1, SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
  Button(1, SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_TRUE(KeyDown(platform::kKeyEnter));
  EXPECT_FALSE(KeyDown(platform::kKeyQ));
  Button(1, SDL_CONTROLLER_BUTTON_A, false);
  Button(0, SDL_CONTROLLER_BUTTON_B, true);
  EXPECT_TRUE(KeyDown(platform::kKeyEsc));
  Button(0, SDL_CONTROLLER_BUTTON_B, false);
  int codes[platform::kKeyCount];
  EXPECT_EQ(input::HeldKeys(codes, platform::kKeyCount), 0);
}

TEST_F(PadsWindow, AnUnpluggedPadReleasesItsKeysAndTheControlsFileChoosesThePlayer) {
  // The first pad flies player 2 while player 1 keeps the keyboard.
  input::controls.pad_player[1] = 2;
  input::controls.pad_player[2] = 1;
  Plug(0);
  input::SetPadMode(PadMode::kPlay);
  input::SetKey(platform::kKeyLeft, true);  // player 1 on the keyboard
  Button(0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  Button(0, SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  Button(0, SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_TRUE(KeyDown(platform::kKeyS)) << HeldNames();
  EXPECT_TRUE(KeyDown(platform::kKeyE));
  EXPECT_TRUE(KeyDown(platform::kKeyQ));
  Unplug(0);
  EXPECT_FALSE(KeyDown(platform::kKeyS) || KeyDown(platform::kKeyE) || KeyDown(platform::kKeyQ));
  EXPECT_TRUE(KeyDown(platform::kKeyLeft));  // the keyboard's key is not the pad's to release
  input::SetKey(platform::kKeyLeft, false);
  // Plugged in again during play: it takes the free first place and flies player 2 again.
  Plug(1);
  Button(1, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
  EXPECT_TRUE(KeyDown(platform::kKeyQ));
  EXPECT_FALSE(KeyDown(platform::kKeyEnter));
  Button(1, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
  // Moved keys: the pad presses what the file names.
  input::controls.keys[2][input::kActionFire] = platform::kKeyZ;
  Button(1, SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_TRUE(KeyDown(platform::kKeyZ));
  EXPECT_FALSE(KeyDown(platform::kKeyQ));
  Unplug(1);
  EXPECT_FALSE(KeyDown(platform::kKeyZ));
  input::controls.Reset();
}

}  // namespace
