// The window's events reach the game as timed key events: pushed into SDL under a virtual X server
// (quellmar_window_tests, run by ctest under Xvfb with the label window).
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "input/key_doubles.h"
#include "input/key_events.h"
#include "input/key_stream.h"
#include "input/keyboard.h"
#include "pilot/screen_up.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/screen.h"
#include "platform/sdl/sdl_window.h"
#include "render/palette_convert.h"

namespace {

std::vector<input::KeyEvent> applied;

void Push(Uint32 type, SDL_Scancode code = SDL_SCANCODE_UNKNOWN, Uint8 window_event = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_WINDOWEVENT) e.window.event = window_event;
  if (type == SDL_KEYDOWN || type == SDL_KEYUP) {
    e.key.keysym.scancode = code;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  }
  ASSERT_EQ(SDL_PushEvent(&e), 1);
}

class WindowEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::InitPlatform({.headless = false, .quit_after = -1});
    input::ResetInput();
    input::ResetKeyboard();
    ASSERT_TRUE(platform::OpenScreen(0, render::PagePixelLoops()));
    applied.clear();
    input::AddKeyObserver(&observer);
    platform::WaitUntil(0.1);  // the window's own start-up events
    applied.clear();
  }
  // Installed again by SetUp once the resets have taken every observer out.
  key_doubles::KeyObserverDouble observer{[](const input::KeyEvent& e) { applied.push_back(e); }};
  void TearDown() override {
    input::RemoveKeyObserver(&observer);
    input::SetFocusLossKey(0);
    platform::CloseScreen();
    platform::InitPlatform({.headless = true, .quit_after = -1});
    input::ResetInput();
  }
};

TEST_F(WindowEvents, KeysTakeEffectWhenTheWaitEndsStampedWithItsTime) {
  Push(SDL_KEYDOWN, SDL_SCANCODE_LEFT);
  platform::SleepMs(0);  // a wait that does not move the clock applies nothing
  EXPECT_FALSE(input::KeyDown(platform::kKeyLeft));
  platform::WaitUntil(0.15);
  EXPECT_TRUE(input::KeyDown(platform::kKeyLeft));
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_EQ(applied[0].time, 0.15);
  EXPECT_EQ(applied[0].scan_code, platform::kKeyLeft);
}

TEST_F(WindowEvents, FocusLostPausesPlayAndNothingElse) {
  // During play (the game names Esc): one frame with Esc held, as a tap.
  pilot::ScreenUp(pilot::Screen::kPlay);
  EXPECT_EQ(input::FocusLossKey(), platform::kKeyEsc);
  Push(SDL_WINDOWEVENT, SDL_SCANCODE_UNKNOWN, SDL_WINDOWEVENT_FOCUS_LOST);
  platform::WaitUntil(0.2);
  EXPECT_TRUE(input::KeyDown(platform::kKeyEsc));
  platform::SleepMs(1);
  EXPECT_FALSE(input::KeyDown(platform::kKeyEsc));
  ASSERT_EQ(applied.size(), 2u);  // recorded as Esc down and up: a replay pauses too
  EXPECT_EQ(applied[0].kind, input::KeyEvent::kDown);
  EXPECT_EQ(applied[1].kind, input::KeyEvent::kUp);

  // In the menus it does nothing.
  pilot::ScreenUp(pilot::Screen::kMenus);
  EXPECT_EQ(input::FocusLossKey(), 0);
  applied.clear();
  Push(SDL_WINDOWEVENT, SDL_SCANCODE_UNKNOWN, SDL_WINDOWEVENT_FOCUS_LOST);
  platform::WaitUntil(0.3);
  EXPECT_FALSE(input::KeyDown(platform::kKeyEsc));
  EXPECT_TRUE(applied.empty());
}

TEST_F(WindowEvents, AReplayIgnoresTheKeyboardButEscEsc) {
  input::SetLiveKeysIgnored(true);
  Push(SDL_KEYDOWN, SDL_SCANCODE_RETURN);
  Push(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
  platform::WaitUntil(0.15);
  EXPECT_FALSE(input::KeyDown(platform::kKeyEnter));
  EXPECT_FALSE(input::LiveStopAsked());
  Push(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
  Push(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
  // Read and taken from the queue only, as a wait's end does before its key sources run: the
  // live keys of this wait would end the run.
  platform::sdl::PumpEvents();
  input::CollectLiveInput();
  EXPECT_TRUE(input::LiveStopAsked());
  EXPECT_TRUE(applied.empty());
  input::SetLiveKeysIgnored(false);
  input::ResetLiveKeys();
}

}  // namespace
