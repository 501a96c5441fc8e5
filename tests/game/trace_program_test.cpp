// The game program run headless with --trace.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "game_fixture.h"

namespace {

// Runs the game binary from the game folder through the shell, sends stdout and stderr to a temp
// file, and reads the file into out before deleting it. It returns the exit status, or -1 when the
// process did not exit normally, for example when killed by a signal.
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

// A trace path in a missing folder ends the program with status 2 and a message that names the
// path.
TEST(TraceProgramTest, ATraceThatCannotBeWrittenStopsTheProgramAtStart) {
  std::string out;
  const std::string path = game_test::TempPath("no/such/folder/t.jsonl");
  EXPECT_EQ(RunProgram("--headless --seed 1 --quit-after 5 --trace '" + path + "'", out), 2);
  EXPECT_NE(out.find(path), std::string::npos) << out;
  // The only newline is the last character, so the output is a single line.
  EXPECT_EQ(out.find('\n'), out.size() - 1) << "one line: " << out;
}

}  // namespace
