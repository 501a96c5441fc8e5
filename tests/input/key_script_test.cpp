// The key script: parsing, errors with line numbers, and playback by the clock.
#include "input/key_script.h"

#include <gtest/gtest.h>

#include "input/key_stream.h"
#include "input/keyboard.h"
#include "platform/clock.h"
#include "platform/platform.h"

namespace {

// Times are in milliseconds, so the Enter pressed at 1500 plays at clock time 1.5. Verbs and key
// names match in any case, and CR LF, comments and blank lines are accepted.
TEST(KeyScriptTest, ParsesEventsAndPlaysThemAsTheClockPasses) {
  std::vector<input::KeyEvent> events;
  std::string error;
  ASSERT_TRUE(
      input::ParseKeyScript("# start\n\n1500 down Enter\n1600 UP enter\n1600 type AB c\n"
                            "1700 down backspace\r\n1800 down q\n",
                            events, error))
      << error;
  ASSERT_EQ(events.size(), 5u);
  // A type event keeps its text whole, the inner space included.
  EXPECT_EQ(events[2].text, "AB c");

  // A headless platform and fresh input and keyboard, so the clock and keys start clean before the
  // script is set.
  platform::InitPlatform({.headless = true, .quit_after = -1});
  input::ResetInput();
  input::ResetKeyboard();
  input::SetKeyScript(events);
  // 1 ms before the first event nothing is down; the wait that reaches 1.5 exactly applies it.
  platform::WaitUntil(1.499);
  EXPECT_FALSE(input::KeyDown(platform::kKeyEnter));
  platform::WaitUntil(1.5);
  EXPECT_TRUE(input::KeyDown(platform::kKeyEnter));
  // Sleeping 100 ms reaches 1.6, where the Enter up and the typed "AB c" both apply.
  platform::SleepMs(100);
  EXPECT_FALSE(input::KeyDown(platform::kKeyEnter));
  EXPECT_EQ(input::NextChar(), 'A');
  EXPECT_EQ(input::NextChar(), 'B');
  EXPECT_EQ(input::NextChar(), ' ');
  EXPECT_EQ(input::NextChar(), 'c');
  EXPECT_EQ(input::NextChar(), 0);
  platform::WaitUntil(1.8);
  EXPECT_EQ(input::NextChar(), 8);  // Backspace queues code 8
  EXPECT_TRUE(input::KeyDown(platform::kKeyQ));
  // WaitUntil ends exactly at the time asked for.
  EXPECT_DOUBLE_EQ(platform::Now(), 1.8);
  // Clears the script and keyboard so the next test starts with neither.
  input::SetKeyScript({});
  input::ResetKeyboard();
}

TEST(KeyScriptTest, ReportsTheLineOfEachMistake) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"100 down Enter\nabc down Enter\n", "line 2: expected a time"},
      {"100 push Enter\n", "line 1: expected down, up or type"},
      {"100 down Tab\n", "line 1: unknown key \"Tab\""},
      {"200 down A\n100 up A\n", "line 2: events must be in time order"},
      {"100 type\n", "line 1: type needs some text"},
      {"100 down A B\n", "line 1: unexpected \"B\""},
      {"-5 down A\n", "line 1: expected a time"},
  };
  for (const auto& c : cases) {
    std::vector<input::KeyEvent> events;
    std::string error;
    EXPECT_FALSE(input::ParseKeyScript(c.text, events, error)) << c.text;
    // rfind with position 0 finds the expected text only at the start, so the error must begin
    // with it, line number included.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

}  // namespace
