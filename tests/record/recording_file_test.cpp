// The recording file: what the writer writes the reader reads back exactly, and damage is refused
// with the line it is on.
#include "record/recording_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "input/keyboard.h"

namespace {

using input::KeyEvent;

record::RecordingHeader SomeHeader() {
  record::RecordingHeader h;
  h.game_version = "1.2 test";
  // The largest unsigned 64-bit value, so the seed's text must read back without overflow at the
  // very top.
  h.seed = 18446744073709551615ull;
  h.display_flags = 1;
  h.autopilot = true;
  // A zero byte, 0xff, a carriage return and a line feed: raw bytes that a line-based file could
  // split or drop unless the header encodes them.
  h.high_scores = {0x00, 0xff, '\r', '\n', 'A'};
  return h;
}

// Takes the events through the same writing path a recorder would use, so the parse checks the
// writer and reader against each other.
TEST(RecordingFileTest, HeaderAndEventsReadBackAsWritten) {
  std::string text = record::HeaderText(SomeHeader());
  KeyEvent down{0.5, KeyEvent::kDown, platform::kKeyQ, ""};
  KeyEvent type{0.75, KeyEvent::kType, 0, "a \b#"};
  KeyEvent up{0.75, KeyEvent::kUp, platform::kKeyBackspace, ""};
  // TimeText is given the time of the wait before; last changes only after the 0.5 s event, so
  // both 0.75 s events are written against 0.5 s, and the first against -1.
  double last = -1;
  for (const KeyEvent& e : {down, type, up}) {
    // One event may give several lines: the typed text "a \b#" becomes four, one character a line,
    // which makes six events in all.
    for (const std::string& line : record::EventLines(e))
      text += record::TimeText(e.time, last) + " " + line + "\n";
    if (e.time == 0.5) last = 0.5;
  }
  // Times are whole milliseconds, so "900" reads back as an end time of 0.9 s.
  text += "900 end\n";
  record::Recording rec;
  std::string error;
  ASSERT_TRUE(record::ParseRecording(text, rec, error)) << error << "\n" << text;
  EXPECT_EQ(rec.header.game_version, "1.2 test");
  EXPECT_EQ(rec.header.seed, 18446744073709551615ull);
  EXPECT_EQ(rec.header.display_flags, 1);
  EXPECT_TRUE(rec.header.autopilot);
  EXPECT_FALSE(rec.header.invulnerable);
  EXPECT_EQ(rec.header.high_scores, SomeHeader().high_scores);
  ASSERT_EQ(rec.events.size(), 6u);  // one typed character a line
  EXPECT_EQ(rec.events[0].scan_code, platform::kKeyQ);
  std::string typed;
  for (int i = 1; i <= 4; ++i) typed += rec.events[i].text;
  EXPECT_EQ(typed, "a \b#");
  EXPECT_EQ(rec.events[5].kind, KeyEvent::kUp);
  EXPECT_EQ(rec.end, record::RecordingEnd::kEnd);
  EXPECT_DOUBLE_EQ(rec.end_time, 0.9);
}

// Each event's time must land at the very wait it was applied in: above the wait before, at most
// the wait's own time, whatever sums of frame periods the clock holds.
TEST(RecordingFileTest, TimesLandBetweenTheWaitBeforeAndTheirOwn) {
  // A fixed seed keeps any failing time repeatable.
  std::mt19937_64 random(7);
  double now = 0;
  for (int i = 0; i < 200000; ++i) {
    const double before = now;
    const int kind = static_cast<int>(random() % 3);
    // Steps of 1 ms, of one frame at 33 a second, or of a random amount between 1 microsecond and
    // just over 1 ms, so the running sum gathers floating-point error.
    now += kind == 0 ? 0.001 : kind == 1 ? 1.0 / 33 : (random() % 1000000) * 1e-9 + 1e-6;
    const std::string text = record::TimeText(now, before);
    const double read = record::SecondsOfTimeText(text);
    ASSERT_GT(read, before) << text;
    ASSERT_LE(read, now) << text;
  }
  // The plain case: 1.5 s after a wait at 1.4 s is written as "1500".
  EXPECT_EQ(record::TimeText(1.5, 1.4), "1500");
}

TEST(RecordingFileTest, DamageIsRefusedWithItsLine) {
  const std::string head = record::HeaderText(SomeHeader());  // 8 lines
  const struct {
    std::string text;
    const char* error;
  } cases[] = {
      {"quellmar-recording 2\n", "line 1: a recording of format \"2\""},
      {"hello\n", "line 1: not a recording"},
      {"", "line 1: the recording stops inside its header"},
      {"quellmar-recording 1\nversion x\nseed 1\n", "line 4: the recording stops inside its header"},
      {"quellmar-recording 1\nversion x\nseed -1\n", "line 3: bad seed"},
      {"quellmar-recording 1\nversion x\nseeds 1\n", "line 3: expected \"seed\""},
      {head + "12x down Enter\n", "line 9: expected a time"},
      {head + "-5 down Enter\n", "line 9: expected a time"},
      {head + "1. down Enter\n", "line 9: expected a time"},
      {head + "100 down Tab\n", "line 9: unknown key \"Tab\""},
      {head + "100 push Enter\n", "line 9: expected down, up"},
      {head + "200 down A\n100 up A\n", "line 10: events must be in time order"},
      {head + "100 char 256\n", "line 9: unexpected words"},
      {head + "100 down A B\n", "line 9: unexpected words"},
      {head + "100 end\n200 down A\n", "line 10: nothing may follow"},
      {head.substr(0, head.find("high_scores")) + "high_scores 0g\nkeys\n", "line 7: bad high_scores"},
  };
  for (const auto& c : cases) {
    record::Recording rec;
    std::string error;
    EXPECT_FALSE(record::ParseRecording(c.text, rec, error)) << c.text;
    // rfind at position 0 finds the text only at the start, so the error must begin with the
    // expected message.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

TEST(RecordingFileTest, AKilledRunsUnfinishedLastLineIsTheCut) {
  const std::string head = record::HeaderText(SomeHeader());
  // Each tail is an unfinished last line with no line break, so it is dropped as the cut.
  for (const std::string& tail : {std::string("300 do"), std::string("30"), std::string("300 down En")}) {
    record::Recording rec;
    std::string error;
    // "200 clock" moves the time without adding an event, so one event remains and the cut falls
    // at 0.2 s.
    ASSERT_TRUE(record::ParseRecording(head + "100 down Enter\n200 clock\n" + tail, rec, error)) << error;
    EXPECT_EQ(rec.events.size(), 1u);
    EXPECT_EQ(rec.end, record::RecordingEnd::kCut);
    EXPECT_DOUBLE_EQ(rec.end_time, 0.2);
  }
  // A finished last line reads even without its line break.
  record::Recording rec;
  std::string error;
  // "200 up Enter" is whole though unterminated, so it counts as the second event.
  ASSERT_TRUE(record::ParseRecording(head + "100 down Enter\n200 up Enter", rec, error)) << error;
  EXPECT_EQ(rec.events.size(), 2u);
}

}  // namespace
