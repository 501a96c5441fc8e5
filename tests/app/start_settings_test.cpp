// The options screen's start values as a recording carries them: its settings line, read back and
// checked (the whole program's side is in start_settings_program_test.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "record/recording_file.h"

namespace {

// The recording's "settings" line: written only when the start values are not the game's own,
// read back whole, and refused when out of range.
TEST(StartSettingsTest, TheRecordingLineReadsBackAndIsChecked) {
  record::RecordingHeader header;
  header.game_version = "1.0.0";
  const std::string own = record::HeaderText(header);
  EXPECT_EQ(own.find("settings"), std::string::npos) << own;
  header.start = {0, 4, 1, 2, 25};
  const std::string text = record::HeaderText(header);
  record::Recording read;
  std::string error;
  ASSERT_TRUE(record::ParseRecording(text + "1000 end\n", read, error)) << error << "\n" << text;
  EXPECT_EQ(read.header.start, header.start);
  for (const std::string bad :
       {"5 3 0 1 33", "3 3 2 1 33", "3 3 0 0 33", "3 3 0 1 30", "3 3 0 1", "3 3 0 1 33 1", "a b c d e"}) {
    std::string changed = text;
    changed.replace(changed.find("settings ") + 9, std::string("0 4 1 2 25").size(), bad);
    EXPECT_FALSE(record::ParseRecording(changed + "1000 end\n", read, error)) << bad;
    EXPECT_NE(error.find("bad settings"), std::string::npos) << bad << ": " << error;
  }
}

}  // namespace
