// No lost taps: a key pressed and released before the game read it is seen for exactly one frame;
// every other press and release acts as before.
#include <gtest/gtest.h>

#include <vector>

#include "input/key_events.h"
#include "input/key_script.h"
#include "input/key_stream.h"
#include "input/keyboard.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/screen.h"

namespace {

using input::KeyEvent;

KeyEvent Key(double ms, KeyEvent::Kind kind, int code) {
  KeyEvent e;
  e.time = ms / 1000;
  e.kind = kind;
  e.scan_code = code;
  return e;
}

class KeyboardTapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::InitPlatform({.headless = true, .quit_after = -1});
    input::ResetInput();
    input::ResetKeyboard();
  }
  void TearDown() override {
    input::SetKeyScript({});
    input::ResetKeyboard();
  }
  // A frame as the game's screens run it: read the key, then pace (a wait, then 1 ms more).
  bool Frame(double& t, int code) {
    const bool seen = input::KeyDown(code);
    t += 0.030;
    platform::WaitUntil(t);
    platform::SleepMs(1);
    t += 0.001;
    return seen;
  }
};

TEST_F(KeyboardTapTest, ATapInsideOneWaitIsSeenForExactlyOneFrame) {
  const int enter = platform::kKeyEnter;
  // Pressed and released at the same moment, and 0.5 ms apart: both inside one frame's wait.
  for (const double gap : {0.0, 0.5}) {
    SCOPED_TRACE(gap);
    platform::InitPlatform({.headless = true, .quit_after = -1});
    input::ResetInput();
    input::ResetKeyboard();
    input::SetKeyScript({Key(1000, KeyEvent::kDown, enter), Key(1000 + gap, KeyEvent::kUp, enter)});
    double t = 0.95;
    platform::WaitUntil(t);
    std::vector<bool> seen;
    for (int i = 0; i < 5; ++i) seen.push_back(Frame(t, enter));
    EXPECT_EQ(seen, (std::vector<bool>{false, false, true, false, false}));
  }
}

TEST_F(KeyboardTapTest, ATapNobodyReadsIsLetGoAfterTwoPages) {
  const int f = platform::kKeyF;
  input::SetKeyScript({Key(10, KeyEvent::kDown, f), Key(10, KeyEvent::kUp, f)});
  platform::WaitUntil(0.010);
  // No page shown: the tap waits for the game to read it, however many waits pass.
  for (int i = 0; i < 3; ++i) platform::SleepMs(1);
  std::vector<bool> held;
  // A screen that never reads F shows a page a frame; the tap goes after the second page.
  for (int i = 0; i < 3; ++i) {
    platform::SetVisiblePage(i % 2);
    platform::SleepMs(30);
    bool down = false;
    int codes[8];
    const int n = input::HeldKeys(codes, 8);
    for (int k = 0; k < n; ++k) down = down || codes[k] == f;
    held.push_back(down);
  }
  EXPECT_EQ(held, (std::vector<bool>{true, false, false}));
}

TEST_F(KeyboardTapTest, HeldKeysReleaseAsBeforeAndRepressesStayHeld) {
  const int up = platform::kKeyUp;
  struct Case {
    const char* what;
    std::vector<KeyEvent> events;
    bool read_between;  // the game reads the key between the two events' waits
    bool held_after;    // held at the frame after the last event
  } cases[] = {
      {"held and read, then released",
       {Key(10, KeyEvent::kDown, up), Key(50, KeyEvent::kUp, up)},
       true,
       false},
      {"down, up and down again in one wait",
       {Key(10, KeyEvent::kDown, up), Key(10, KeyEvent::kUp, up), Key(10, KeyEvent::kDown, up)},
       false,
       true},
      {"released while already up", {Key(10, KeyEvent::kUp, up)}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::InitPlatform({.headless = true, .quit_after = -1});
    input::ResetInput();
    input::ResetKeyboard();
    input::SetKeyScript(c.events);
    platform::WaitUntil(0.010);
    if (c.read_between) {
      EXPECT_TRUE(input::KeyDown(up));
    }
    platform::WaitUntil(0.050);
    platform::SleepMs(1);
    EXPECT_EQ(input::KeyDown(up), c.held_after);
    platform::SleepMs(1);
    EXPECT_EQ(input::KeyDown(up), c.held_after);
  }
}

TEST_F(KeyboardTapTest, ThePilotsOwnKeysHaveNoTaps) {
  // SetKey (the built-in pilot) changes the state at once: released is released.
  input::SetKey(platform::kKeyEnter, true);
  input::SetKey(platform::kKeyEnter, false);
  EXPECT_FALSE(input::KeyDown(platform::kKeyEnter));
}

}  // namespace
