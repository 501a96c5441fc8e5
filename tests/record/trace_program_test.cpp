// The game program run headless with --trace.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "game/game_fixture.h"

namespace {

// Runs the game binary from its own folder through the shell, with stdout and stderr both sent to
// a temporary file. It reads that file into out, deletes it, and returns the exit status, or -1
// when the process did not exit normally, for example when a signal killed it.
int RunProgram(const std::string& args, std::string& out) {
  const std::string out_file = game_test::TempPath("program_out.txt");
  const std::string cmd = std::string("cd '") + QUELLMAR_GAME_DIR + "' && '" + QUELLMAR_GAME_BINARY + "' " +
                          args + " > '" + out_file + "' 2>&1";
  const int status = std::system(cmd.c_str());
  std::ifstream in(out_file);
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  std::remove(out_file.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(TraceProgramTest, ATraceThatCannotBeWrittenStopsTheProgramAtStart) {
  std::string out;
  // The folder in this path does not exist, so the trace file cannot be created.
  const std::string path = game_test::TempPath("no/such/folder/t.jsonl");
  EXPECT_EQ(RunProgram("--headless --seed 1 --quit-after 5 --trace '" + path + "'", out), 2);
  EXPECT_NE(out.find(path), std::string::npos) << out;
  // This passes only if the first newline is also the last character: the program must print
  // exactly one line, and that line must end in a newline.
  EXPECT_EQ(out.find('\n'), out.size() - 1) << "one line: " << out;
}

TEST(TraceProgramTest, AScriptedStoryGameShowsTheShipFlying) {
  // Through the main menu (Enter: story game), the mode selection (Enter: one player) and the
  // intro (Esc), then 3 s of thrust and 1 s of turning left.
  const std::string script = game_test::TempPath("fly.txt");
  const std::string trace = game_test::TempPath("fly.jsonl");
  // Each script line is a time, down or up, and a key. The gap between 19000 and 22000 is the 3 s
  // that Up is held, so the times step by 1000 per second.
  std::ofstream(script) << "10000 down Enter\n10100 up Enter\n13000 down Enter\n13100 up Enter\n"
                           "16000 down Esc\n16100 up Esc\n19000 down Up\n22000 up Up\n"
                           "22000 down Left\n23000 up Left\n";
  std::string out;
  EXPECT_EQ(RunProgram(
                "--headless --seed 1 --quit-after 25 --script '" + script + "' --trace '" + trace + "'", out),
            0)
      << out;
  const auto frames = game_test::ReadTrace(trace);
  std::remove(script.c_str());
  std::remove(trace.c_str());
  // Requires enough frames that the whole scripted flight appears in the trace.
  ASSERT_GT(frames.size(), 150u) << out;
  double top_speed = 0;
  for (size_t k = 0; k < frames.size(); ++k) {
    // Frames are numbered from 1 with no gaps, so frame k + 1 sits at index k.
    EXPECT_EQ(frames[k]["frame"](), static_cast<double>(k + 1));
    EXPECT_EQ(frames[k]["player_count"](), 1);
    EXPECT_EQ(frames[k]["stage"](), 1);
    // top_speed is the highest speed over all frames, not only the last one.
    top_speed = std::max(top_speed, frames[k]["players"][0]["speed"]());
  }
  const game_test::Json& first = frames.front()["players"][0];
  const game_test::Json& last = frames.back()["players"][0];
  EXPECT_EQ(first["y"](), 1200);
  EXPECT_NEAR(top_speed, 4.4, 1e-5);
  EXPECT_LT(last["y"](), 1200 - 300);  // about 3 s of flight up the field
  EXPECT_GT(last["heading"](), 60);    // and a second of turning left
  EXPECT_LT(last["x"](), 1200);
}

}  // namespace
