// Play resumed from a snapshot line by the program matches the uninterrupted run frame for frame,
// and a damaged line or an unwritable file ends the program with code 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "record/snapshot_fixture.h"
#include "support/game_run.h"

namespace {

using namespace record_test;

double ClockOf(const std::string& line) {
  return std::strtod(Parse(line).Find("clock")->text.c_str(), nullptr);
}

// The script of a run resumed at the clock of a line: the keys held then go down at once, the
// later events keep their place on the program clock (their times now count from the resume).
std::string ResumedScript(const std::vector<ScriptEvent>& script, const std::vector<std::string>& lines,
                          double clock) {
  std::vector<double> frame_ends;
  for (const std::string& line : lines) frame_ends.push_back(ClockOf(line));
  std::vector<std::string> held;
  std::string later;
  for (const ScriptEvent& e : script) {
    // Keys change only as the clock moves; rounding to whole ms below moves an event by up to
    // 0.5 ms, which must not carry it across a frame's end.
    for (double end : frame_ends)
      EXPECT_GT(std::fabs(e.ms / 1000.0 - end), 0.001) << "move the event at " << e.ms << " ms";
    if (e.ms / 1000.0 <= clock) {
      const std::string key = e.key;
      std::erase(held, key);
      if (std::strcmp(e.verb, "down") == 0) held.push_back(key);
    } else {
      later += std::to_string(std::lrint(e.ms - clock * 1000)) + " " + e.verb + " " + e.key + "\n";
    }
  }
  std::string text;
  for (const std::string& key : held) text += "0 down " + key + "\n";
  return text + later;
}

// Resumes the program after each frame n of an uninterrupted run's lines, with the rest of its
// script, and expects the same lines from frame n + 1 on.
void ExpectResumedRunsMatch(const std::vector<ScriptEvent>& script, const std::vector<std::string>& lines,
                            std::initializer_list<size_t> frames) {
  const std::string from = TempPath("resume_from.jsonl"), script_file = TempPath("resume_script.txt"),
                    out = TempPath("resumed.jsonl");
  for (size_t n : frames) {
    SCOPED_TRACE("resumed after frame " + std::to_string(n));
    std::ofstream(from) << lines[n - 1] << "\n";
    std::ofstream(script_file) << ResumedScript(script, lines, ClockOf(lines[n - 1]));
    ASSERT_FALSE(testing::Test::HasFailure());
    // Another seed: only the star field (drawing, not play) comes from start-up.
    std::string output;
    ASSERT_EQ(
        test_support::RunGameInBuildFolder("--headless --seed 99 --script '" + script_file +
                                               "' --replay-from '" + from + "' --snapshot '" + out + "'",
                                           &output),
        0)
        << output;
    const std::vector<std::string> resumed = ReadLines(out);
    const std::vector<std::string> expected(lines.begin() + static_cast<long>(n), lines.end());
    ASSERT_EQ(resumed.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
      if (resumed[k] == expected[k]) continue;
      const size_t at = static_cast<size_t>(
          std::mismatch(expected[k].begin(), expected[k].end(), resumed[k].begin(), resumed[k].end()).first -
          expected[k].begin());
      const size_t from_at = at < 60 ? 0 : at - 60;
      FAIL() << "frame " << n + k + 1 << " differs at character " << at << ":\n  expected ..."
             << expected[k].substr(from_at, 120) << "...\n  resumed  ..." << resumed[k].substr(from_at, 120)
             << "...";
    }
  }
  for (const std::string& f : {from, script_file, out}) std::filesystem::remove(f);
}

TEST(SnapshotProgramTest, ResumingAGameStartedInProcessMatchesItFrameForFrame) {
  for (int players : {1, 2}) {
    SCOPED_TRACE(std::to_string(players) + " players");
    const std::vector<std::string>& lines = FlightLines(players);
    ASSERT_GT(lines.size(), 150u);
    // The first frame; while Left and four more keys are held; just before the quit.
    ExpectResumedRunsMatch(kFlight, lines, {1, 50, lines.size() - 3});
  }
}

// The lines of a whole program run from start-up with the script.
std::vector<std::string> RunProgramToLines(const std::vector<ScriptEvent>& script, const char* quit_after) {
  const std::string script_file = TempPath("program_script.txt"), out = TempPath("program_run.jsonl");
  std::ofstream(script_file) << ScriptText(script);
  std::string output;
  EXPECT_EQ(test_support::RunGameInBuildFolder("--headless --seed 1 --script '" + script_file +
                                                   "' --snapshot '" + out + "' --quit-after " + quit_after,
                                               &output),
            0)
      << output;
  std::vector<std::string> lines = ReadLines(out);
  for (const std::string& f : {script_file, out}) std::filesystem::remove(f);
  return lines;
}

TEST(SnapshotProgramTest, ResumingAGameStartedFromTheMenuMatchesItFrameForFrame) {
  // START NEW GAME, then SINGLE PLAYER once the mode screen has slid in; ESC skips the story.
  const std::vector<ScriptEvent> menu = {{10000, "down", "Enter"}, {10300, "up", "Enter"},
                                         {12500, "down", "Enter"}, {12600, "up", "Enter"},
                                         {14500, "down", "Esc"},   {14600, "up", "Esc"}};
  // Keys do not move the frames' ends, so a run with the menu keys alone tells where they fall;
  // each event of the flight then goes 15 ms past the end of the frame nearest its time, half a
  // frame from either edge. Its Esc and Y return to the menu, where the time runs out.
  const std::vector<std::string> idle = RunProgramToLines(menu, "26");
  ASSERT_GT(idle.size(), 250u) << "the menu keys must start a game";
  std::vector<ScriptEvent> script = menu;
  for (const ScriptEvent& e : kFlight) {
    const size_t k = static_cast<size_t>(std::lrint(e.ms * 33 / 1000.0));
    script.push_back({static_cast<int>(std::floor(ClockOf(idle.at(k)) * 1000)) + 15, e.verb, e.key});
  }
  const std::vector<std::string> lines = RunProgramToLines(script, "26");
  ASSERT_GT(lines.size(), 150u);
  ASSERT_LT(lines.size(), idle.size()) << "the flight must end at the pause prompt";
  ExpectResumedRunsMatch(script, lines, {1, 100});
}

TEST(SnapshotProgramTest, DamagedLineOrUnwritableFileEndsWithExitCodeTwo) {
  const std::string from = TempPath("damaged.jsonl");
  std::string output;
  std::string line = FlightLines().at(10);
  const size_t wave = line.find("\"wave\": ") + 8;
  line.replace(wave, line.find(',', wave) - wave, "1.5");
  std::ofstream(from) << line << "\n";
  EXPECT_EQ(test_support::RunGameInBuildFolder("--headless --replay-from '" + from + "'", &output), 2);
  EXPECT_NE(output.find("cannot resume from"), std::string::npos) << output;
  EXPECT_NE(output.find("\"wave\""), std::string::npos) << output;
  EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;

  std::ofstream(from) << FlightLines().at(10) << "\n" << FlightLines().at(11) << "\n";
  EXPECT_EQ(test_support::RunGameInBuildFolder("--headless --replay-from '" + from + "'", &output), 2);
  EXPECT_NE(output.find("more than one line"), std::string::npos) << output;

  EXPECT_EQ(test_support::RunGameInBuildFolder("--headless --replay-from /no/such/file", &output), 2);
  EXPECT_EQ(test_support::RunGameInBuildFolder("--headless --quit-after 1 --snapshot /no/such/dir/s.jsonl",
                                               &output),
            2);
  EXPECT_NE(output.find("cannot write the snapshot"), std::string::npos) << output;
  std::filesystem::remove(from);
}

}  // namespace
