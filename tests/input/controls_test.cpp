// The controls file: a table of good and damaged files and what each gives, and the default file
// reading back as the defaults.
#include "input/controls.h"

#include <gtest/gtest.h>

#include <string>

#include "input/keyboard.h"
#include "platform/key_names.h"

namespace {

using namespace std::string_literals;
using input::Controls;

// Returns a Controls after Reset, which puts in the game's own keys; the tests compare against
// this because a Controls that was only constructed can hold other values, as the parse loop below
// shows by writing 12345 into one.
Controls Defaults() {
  Controls c;
  c.Reset();
  return c;
}

// Two controls count as the same when ControlsSettings renders the same text for both, so the
// check covers every setting that text holds, keys, pads and start values alike.
bool SameControls(const Controls& a, const Controls& b) {
  return input::ControlsSettings(a) == input::ControlsSettings(b);
}

// Checks a few default keys, then renders the default file, checks it for sample lines, parses it
// back and checks each line's length.
TEST(ControlsTest, TheDefaultFileReadsBackAsTheGamesOwnKeys) {
  const Controls d = Defaults();
  EXPECT_EQ(d.keys[1][input::kActionFire], platform::kKeyEnter);
  EXPECT_EQ(d.keys[2][input::kActionLeft], platform::kKeyS);
  EXPECT_EQ(d.keys[2][input::kActionFire], platform::kKeyQ);
  const std::string text = input::ControlsFileText(d);
  // Each sample is searched with its newline attached, so the value must end the line: "pad2 = 2"
  // would not match a line reading "pad2 = 25".
  for (const std::string line :
       {"player1_left = Left", "player1_fire = Enter", "player2_thrust = E", "pad2 = 2"})
    EXPECT_NE(text.find(line + "\n"), std::string::npos) << line;
  Controls read;
  // Starts at -1 so that a failed parse that never set the line shows up in the message.
  int line = -1;
  std::string fault;
  ASSERT_TRUE(input::ParseControls(text, read, line, fault)) << line << ": " << fault;
  EXPECT_TRUE(SameControls(read, d));
  // The start values are written only as commented lines like "# game_speed = NORMAL", so reading
  // the file back leaves start at StartSettings().
  EXPECT_EQ(read.start, input::StartSettings()) << "the start values are there as comments only";
  EXPECT_NE(text.find("# game_speed = NORMAL"), std::string::npos) << text;
  // Every line of the file is short and a comment or a setting.
  size_t at = 0;
  // Walks the text one newline at a time; each line, without its newline, may be at most 100
  // characters.
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    EXPECT_LE(end - at, 100u) << text.substr(at, end - at);
    at = end + 1;
  }
}

// Every entry of the key name table must map to its code and back, with a code in 1 to kKeyCount -
// 1 that no earlier entry has.
TEST(ControlsTest, EveryKeyNameReadsBackToItsCode) {
  int count = 0;
  const platform::NamedScanCode* names = platform::NamedScanCodes(count);
  // A floor on the table's size, so that a nearly empty table cannot pass the loop.
  ASSERT_GT(count, 90);
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(platform::ScanCodeOfKeyName(names[i].name), names[i].scan_code) << names[i].name;
    EXPECT_STREQ(platform::KeyNameOfScanCode(names[i].scan_code), names[i].name);
    EXPECT_GT(names[i].scan_code, 0);
    EXPECT_LT(names[i].scan_code, platform::kKeyCount);
    // Compares each entry with all earlier ones, so every pair is checked once.
    for (int j = 0; j < i; ++j) EXPECT_NE(names[i].scan_code, names[j].scan_code) << names[i].name;
  }
  // Key names match in any case; an unknown name or an empty one reads as 0.
  EXPECT_EQ(platform::ScanCodeOfKeyName("space"), platform::ScanCodeOfKeyName("SPACE"));
  EXPECT_EQ(platform::ScanCodeOfKeyName("Spacebar"), 0);
  EXPECT_EQ(platform::ScanCodeOfKeyName(""), 0);
}

// One file and its outcome; line and fault are checked only when ok is false.
struct FileCase {
  const char* what;
  std::string text;
  bool ok;
  int line;           // the line named on a fault
  const char* fault;  // a piece of the fault's text
};

// Fault cases expect the fault's line counted from 1, the later line when two settings clash, and
// a piece of the message. Literals with an embedded NUL carry the s suffix, because a plain
// literal would end at the NUL.
TEST(ControlsTest, GoodAndBadFiles) {
  const FileCase cases[] = {
      {"empty: the defaults", "", true, 0, ""},
      {"comments and blank lines only", "# nothing\n\n   \n\t# more\n", true, 0, ""},
      {"one key moved", "player1_fire = Space\n", true, 0, ""},
      {"both players moved, any case, CR LF",
       "player1_left=a\r\nplayer1_right = d\r\nplayer1_thrust = w\r\n"
       "player1_reverse = s\r\nplayer1_fire = space\r\nplayer2_left = Left\r\nplayer2_right = Right\r\n"
       "player2_thrust = Up\r\nplayer2_reverse = Down\r\nplayer2_fire = Enter\r\n",
       true, 0, ""},
      {"players swapped",
       "player1_left = S\nplayer1_right = F\nplayer1_thrust = E\nplayer1_reverse = D\n"
       "player1_fire = Q\nplayer2_left = Left\nplayer2_right = Right\nplayer2_thrust = Up\n"
       "player2_reverse = Down\nplayer2_fire = Enter\n",
       true, 0, ""},
      {"pads swapped", "pad1 = 2\npad2 = 1\npad3 = 0\n", true, 0, ""},
      {"a key for two actions of one player", "player1_fire = Up\n", false, 1, "Up is bound to both"},
      {"a key shared with the other player's default", "# x\nplayer1_fire = Q\n", false, 2,
       "player 2's fire"},
      {"the later of two lines is named", "player2_fire = K\nplayer1_left = Home\nplayer1_fire = K\n", false,
       3, "K is bound"},
      {"an unknown key", "player1_fire = Fire\n", false, 1, "unknown key \"Fire\""},
      {"no key at all", "player1_fire =\n", false, 1, "unknown key"},
      {"Esc keeps its job", "\n\nplayer2_fire = Esc\n", false, 3, "pause"},
      {"F1 keeps its job", "player2_fire = f1\n", false, 1, "screenshots"},
      {"an unknown setting", "player3_fire = K\n", false, 1, "unknown setting"},
      {"a setting twice", "pad1 = 1\npad1 = 2\n", false, 2, "set twice"},
      {"a pad for a third player", "pad1 = 3\n", false, 1, "pad1 needs"},
      {"no equals sign", "player1_fire Space\n", false, 1, "NAME = VALUE"},
      {"binary", "player1_fire = Space\n\x01\x02\xff\0zz"s, false, 2, "not plain text"},
      {"a NUL inside a line", "player1_fire = Sp\0ace\n"s, false, 1, "not plain text"},
      {"a very long line", "player1_fire = Space" + std::string(5000, ' ') + "\n", false, 1, "longer than"},
      {"a very long comment", "#" + std::string(300, 'x') + "\n", true, 0, ""},
      // What editors and people write: comments after a setting, a byte order mark, other languages.
      {"a comment after a setting", "player1_left = A   # comment\npad1 = 2# no space\n", true, 0, ""},
      {"a byte order mark", "\xEF\xBB\xBFplayer1_fire = Space\n", true, 0, ""},
      {"a byte order mark and a comment", "\xEF\xBB\xBF# mine\n", true, 0, ""},
      {"comments in other languages",
       "# Spieler 2: Pfeiltasten \xE2\x86\x90\xE2\x86\x92\nplayer1_fire = Space # Leertaste \xC3\xA4\n", true,
       0, ""},
      {"a byte order mark further on", "pad1 = 1\n\xEF\xBB\xBFpad2 = 1\n", false, 2, "not plain ASCII"},
      {"a key name that is not ASCII", "# ok\nplayer1_fire = Leert\xC3\xA4ste\n", false, 2,
       "not plain ASCII"},
      {"a control byte before a comment", "pad1 = 1\x01# x\n", false, 1, "not plain text"},
      {"a comment mark where the key goes", "player1_fire = #Space\n", false, 1, "unknown key"},
      {"no line break at the end", "pad2 = 0", true, 0, ""},
      // The options screen's start values.
      {"start values",
       "sfx_volume = 0\nmusic_volume = 100 %\npalette = bright\ngraphic_mode = Stretch\n"
       "game_speed = SLOW\n",
       true, 0, ""},
      {"a volume between the steps", "sfx_volume = 60\n", false, 1, "sfx_volume needs 0, 25, 50, 75 or 100"},
      {"a speed the game does not have", "# x\ngame_speed = fast\n", false, 2, "NORMAL or SLOW"},
      {"a start value twice", "palette = normal\npalette = bright\n", false, 2, "set twice"},
  };
  // Each case parses into a fresh Controls. A good file must leave fault empty; a bad one must
  // name the line, contain the expected piece, be a single line, and leave the default keys.
  for (const FileCase& c : cases) {
    Controls out;
    // Writes a value no key has, so a faulty parse passes only if it puts back the defaults rather
    // than keeping whatever out held.
    out.keys[1][0] = 12345;  // what the reader leaves must not depend on what was there
    int line = -1;
    std::string fault;
    const bool ok = input::ParseControls(c.text, out, line, fault);
    EXPECT_EQ(ok, c.ok) << c.what << ": " << fault;
    if (ok) {
      EXPECT_TRUE(fault.empty()) << c.what;
      continue;
    }
    EXPECT_EQ(line, c.line) << c.what << ": " << fault;
    EXPECT_NE(fault.find(c.fault), std::string::npos) << c.what << ": " << fault;
    EXPECT_EQ(fault.find('\n'), std::string::npos) << c.what;
    // Holds even for faults on the last line, after earlier lines were good: the keys they set are
    // not kept.
    EXPECT_TRUE(SameControls(out, Defaults())) << c.what << ": a fault leaves the default keys";
  }
}

// One file with a byte order mark, leading blanks, blanks around "=", trailing comments and a
// comment with no space before it. It sets one key of each player and both pads; then a second
// file sets start values.
TEST(ControlsTest, WhatAGoodFileSets) {
  Controls out;
  int line = 0;
  std::string fault;
  ASSERT_TRUE(input::ParseControls(
      "\xEF\xBB\xBF  player1_fire =   Space  # the long one\npad1 = 2\npad2=0#none\nplayer2_left = keypad4\n",
      out, line, fault));
  EXPECT_EQ(out.keys[1][input::kActionFire], platform::ScanCodeOfKeyName("Space"));
  // player1_left is not in the file, so it keeps its default.
  EXPECT_EQ(out.keys[1][input::kActionLeft], platform::kKeyLeft);  // left out: the default
  EXPECT_EQ(out.keys[2][input::kActionLeft], platform::ScanCodeOfKeyName("Keypad4"));
  // keypad4, written in another case than the table's Keypad4, is a key of its own, not the Left
  // arrow.
  EXPECT_NE(out.keys[2][input::kActionLeft], platform::kKeyLeft);  // the keypad is not the arrows
  EXPECT_EQ(out.pad_player[1], 2);
  EXPECT_EQ(out.pad_player[2], 0);
  EXPECT_EQ(out.start, input::StartSettings()) << "start values left out keep the game's";
  // Parses again into the same out, this time with only start values; "25%" carries its percent
  // sign and the words are in lower case.
  ASSERT_TRUE(input::ParseControls("music_volume = 25%\ngraphic_mode = stretch\ngame_speed = slow\n", out,
                                   line, fault))
      << fault;
  EXPECT_EQ(out.start.music_volume, 1);
  EXPECT_EQ(out.start.graphic_mode, 2);
  EXPECT_EQ(out.start.game_speed, 25);
  // Start values this file leaves out read -1.
  EXPECT_EQ(out.start.sfx_volume, -1);
  EXPECT_EQ(out.start.bright_palette, -1);
  // What --print-controls prints reads back to the same controls.
  Controls again;
  // Rendering out and parsing that text gives the same controls, start values included.
  ASSERT_TRUE(input::ParseControls(input::ControlsSettings(out), again, line, fault)) << fault;
  EXPECT_TRUE(SameControls(out, again));
}

}  // namespace
