// The LAN chooser read from a pad: only a button that goes down is a press.
#include <gtest/gtest.h>

#include <vector>

#include "app/lan_join.h"
#include "platform/key_names.h"

namespace {

// Builds a pad with the five buttons the chooser reads; every other field keeps its value from a
// default-constructed PadState.
platform::PadState Pad(bool up, bool down, bool a, bool b, bool start) {
  platform::PadState pad;
  pad.up = up;
  pad.down = down;
  pad.a = a;
  pad.b = b;
  pad.start = start;
  return pad;
}

TEST(LanChooserPads, ButtonsGoingDownAreTheChoosersKeys) {
  using platform::kKeyDown, platform::kKeyEnter, platform::kKeyEsc, platform::kKeyUp;
  // A default-constructed pad has nothing pressed: the "nothing" case expects no keys from it.
  const platform::PadState none;
  const struct {
    const char* what;
    platform::PadState was, now;
    std::vector<int> keys;
  } cases[] = {
      {"nothing", none, none, {}},
      {"up", none, Pad(true, false, false, false, false), {kKeyUp}},
      {"down", none, Pad(false, true, false, false, false), {kKeyDown}},
      {"A joins", none, Pad(false, false, true, false, false), {kKeyEnter}},
      {"Start joins", none, Pad(false, false, false, false, true), {kKeyEnter}},
      {"B gives up", none, Pad(false, false, false, true, false), {kKeyEsc}},
      {"held is no press", Pad(true, false, true, false, false), Pad(true, false, true, false, false), {}},
      {"let go is no press", Pad(false, true, false, true, false), none, {}},
      {"several at once, in order",
       Pad(true, false, false, false, false),
       Pad(true, true, true, true, false),
       {kKeyDown, kKeyEnter, kKeyEsc}},
  };
  for (const auto& c : cases) {
    // The list starts with 42 so that each case also proves AddPadPresses appends its keys and
    // keeps what was already there.
    std::vector<int> pressed = {42};  // what was pressed before stays first
    app::AddPadPresses(c.was, c.now, pressed);
    std::vector<int> expected = {42};
    // In the last case, up is down in both states, so only down, A and B are new; their keys must
    // follow in that order.
    expected.insert(expected.end(), c.keys.begin(), c.keys.end());
    EXPECT_EQ(pressed, expected) << c.what;
  }
}

}  // namespace
