// What the backends queue (platform/raw_input.h) becomes the same key events as typed keys: the
// focus lost taps the focus-loss key, the browser's touch controls press player 1's keys, the pads
// press and release the keys of the screen, and a replay sees only Esc pressed twice.
#include "platform/raw_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/controls.h"
#include "input/key_doubles.h"
#include "input/key_events.h"
#include "input/key_stream.h"
#include "input/keyboard.h"
#include "input/pads.h"
#include "platform/clock.h"
#include "platform/platform.h"

namespace {

using input::KeyEvent;

std::string Text(const std::vector<KeyEvent>& events) {
  std::string text;
  for (const KeyEvent& e : events) {
    if (!text.empty()) text += ' ';
    if (e.kind == KeyEvent::kType)
      text += "type:" + e.text;
    else
      text += (e.kind == KeyEvent::kDown ? "+" : "-") + std::to_string(e.scan_code);
  }
  return text;
}

platform::RawInput Pads(bool a) {
  platform::RawInput in;
  in.kind = platform::RawInput::kPads;
  in.present[1] = true;
  in.pads[1].a = a;
  return in;
}

class RawInputTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    platform::InitPlatform({.headless = true, .quit_after = -1});
    input::ResetInput();
  }
  // The events the queued input became at the next wait.
  std::string AtNextWait() {
    key_doubles::KeyObserverDouble seen;
    platform::SleepMs(10);
    return Text(seen.events);
  }
};

TEST_F(RawInputTest, EachKindBecomesTheKeyEventsOfTheScreen) {
  platform::PushRawKey(platform::kKeyLeft, true);
  platform::PushRawText("ab");
  platform::PushRawKey(platform::kKeyLeft, false);
  EXPECT_EQ(AtNextWait(), "+75 type:ab -75");

  platform::PushRawFocusLost();  // in the menus: nothing
  EXPECT_EQ(AtNextWait(), "");
  input::SetFocusLossKey(platform::kKeyEsc);
  platform::PushRawFocusLost();  // in play: a tap of Esc
  EXPECT_EQ(AtNextWait(), "+1 -1");

  input::controls.keys[1][input::kActionFire] = platform::kKeyZ;
  platform::PushRawTouch(4, true);  // player 1's fire, as chosen
  platform::PushRawTouch(4, false);
  platform::PushRawTouch(5, true);  // Enter
  platform::PushRawTouch(9, true);  // no such control
  EXPECT_EQ(AtNextWait(), "+44 -44 +28");
  platform::PushRawTouch(5, false);
  EXPECT_EQ(AtNextWait(), "-28");

  // A pad's A is Y at a yes/no prompt: pressed once while held, released when let go.
  input::SetPadMode(input::PadMode::kYesNo);
  platform::PushRawInput(Pads(true));
  platform::PushRawInput(Pads(true));
  EXPECT_EQ(AtNextWait(), "+21");
  platform::PushRawInput(Pads(true));
  EXPECT_EQ(AtNextWait(), "");
  platform::PushRawInput(Pads(false));
  EXPECT_EQ(AtNextWait(), "-21");
}

TEST_F(RawInputTest, AReplayIgnoresThemButForEscPressedTwiceWithinASecond) {
  input::SetLiveKeysIgnored(true);
  platform::PushRawKey(platform::kKeyEsc, true);
  platform::PushRawKey(platform::kKeyLeft, true);
  EXPECT_EQ(AtNextWait(), "");
  EXPECT_FALSE(input::LiveStopAsked());
  platform::PushRawKey(platform::kKeyEsc, false);
  platform::PushRawKey(platform::kKeyEsc, true);
  // The second press ends the run at this wait's end, through the quit handler.
  platform::SetQuitHandler([] { throw 1; });
  EXPECT_THROW(AtNextWait(), int);
  EXPECT_TRUE(input::LiveStopAsked());
}

}  // namespace
