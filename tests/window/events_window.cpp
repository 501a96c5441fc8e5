// The window's events reach the game as timed key events: pushed into SDL under a virtual X server
// (quellmar_window_tests, run by ctest under Xvfb with the label window).
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "pilot/screen_up.h"
#include "platform/clock.h"
#include "platform/key_events.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "platform/screen.h"
#include "platform/sdl_window.h"

namespace {

std::vector<platform::KeyEvent> applied;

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
    platform::ResetKeyboard();
    ASSERT_TRUE(platform::OpenScreen(0));
    applied.clear();
    platform::SetKeyEventListener([](const platform::KeyEvent& e) { applied.push_back(e); });
    platform::WaitUntil(0.1);  // the window's own start-up events
    applied.clear();
  }
  void TearDown() override {
    platform::SetKeyEventListener(nullptr);
    platform::SetFocusLossKey(0);
    platform::CloseScreen();
    platform::InitPlatform({.headless = true, .quit_after = -1});
  }
};

TEST_F(WindowEvents, KeysTakeEffectWhenTheWaitEndsStampedWithItsTime) {
  Push(SDL_KEYDOWN, SDL_SCANCODE_LEFT);
  platform::SleepMs(0);  // a wait that does not move the clock applies nothing
  EXPECT_FALSE(platform::KeyDown(platform::kKeyLeft));
  platform::WaitUntil(0.15);
  EXPECT_TRUE(platform::KeyDown(platform::kKeyLeft));
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_EQ(applied[0].time, 0.15);
  EXPECT_EQ(applied[0].scan_code, platform::kKeyLeft);
}

TEST_F(WindowEvents, FocusLostPausesPlayAndNothingElse) {
  // During play (the game names Esc): one frame with Esc held, as a tap.
  pilot::ScreenUp(pilot::Screen::kPlay);
  EXPECT_EQ(platform::FocusLossKey(), platform::kKeyEsc);
  Push(SDL_WINDOWEVENT, SDL_SCANCODE_UNKNOWN, SDL_WINDOWEVENT_FOCUS_LOST);
  platform::WaitUntil(0.2);
  EXPECT_TRUE(platform::KeyDown(platform::kKeyEsc));
  platform::SleepMs(1);
  EXPECT_FALSE(platform::KeyDown(platform::kKeyEsc));
  ASSERT_EQ(applied.size(), 2u);  // recorded as Esc down and up: a replay pauses too
  EXPECT_EQ(applied[0].kind, platform::KeyEvent::kDown);
  EXPECT_EQ(applied[1].kind, platform::KeyEvent::kUp);

  // In the menus it does nothing.
  pilot::ScreenUp(pilot::Screen::kMenus);
  EXPECT_EQ(platform::FocusLossKey(), 0);
  applied.clear();
  Push(SDL_WINDOWEVENT, SDL_SCANCODE_UNKNOWN, SDL_WINDOWEVENT_FOCUS_LOST);
  platform::WaitUntil(0.3);
  EXPECT_FALSE(platform::KeyDown(platform::kKeyEsc));
  EXPECT_TRUE(applied.empty());
}

TEST_F(WindowEvents, AReplayIgnoresTheKeyboardButEscEsc) {
  platform::SetLiveKeysIgnored(true);
  Push(SDL_KEYDOWN, SDL_SCANCODE_RETURN);
  Push(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
  platform::WaitUntil(0.15);
  EXPECT_FALSE(platform::KeyDown(platform::kKeyEnter));
  EXPECT_FALSE(platform::LiveStopAsked());
  Push(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
  Push(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
  platform::sdl::PumpEvents();  // collected only: the next wait would end the run
  EXPECT_TRUE(platform::LiveStopAsked());
  EXPECT_TRUE(applied.empty());
  platform::SetLiveKeysIgnored(false);
  platform::ResetLiveKeys();
}

}  // namespace
