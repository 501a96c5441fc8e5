#include "support/game_run.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace test_support {

namespace fs = std::filesystem;

GameFolder::GameFolder() {
  char name[] = "/tmp/quellmar-test-XXXXXX";
  if (mkdtemp(name) == nullptr) {
    ADD_FAILURE() << "cannot make a folder under /tmp";
    return;
  }
  path_ = name;
  const fs::path graphics = fs::path(QUELLMAR_GAME_DIR) / "Graphics";
  if (fs::exists(graphics)) fs::create_directory_symlink(graphics, path_ / "Graphics");
  fs::create_directories(path_ / "data");
  Write("data/setup.dat", "0\n0\n");
  PlaceProgram(QUELLMAR_GAME_BINARY, Binary());
}

void PlaceProgram(const fs::path& binary, const fs::path& to) {
  std::error_code ec;
  fs::create_hard_link(binary, to, ec);
  if (ec && !fs::copy_file(binary, to, ec)) ADD_FAILURE() << "cannot put the game program at " << to;
}

GameFolder::~GameFolder() {
  std::error_code ec;
  if (!path_.empty()) fs::remove_all(path_, ec);
}

void GameFolder::Write(const std::string& name, const std::string& text) const {
  std::ofstream(path_ / name, std::ios::binary) << text;
}

std::string GameFolder::Read(const std::string& name) const { return ReadFile(path_ / name); }

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

GameRun RunGame(const fs::path& folder, const std::string& arguments, const std::string& environment) {
  const fs::path own = folder / "quellmar";
  return RunGameBinary(fs::is_regular_file(own) ? own : fs::path(QUELLMAR_GAME_BINARY), folder, arguments,
                       environment);
}

GameRun RunGameBinary(const fs::path& binary, const fs::path& folder, const std::string& arguments,
                      const std::string& environment) {
  // The output goes to files named after the process and the run in the temporary folder, so
  // runs from parallel tests and from threads of one test stay apart, and the run's own folder
  // holds only what the program wrote.
  static std::atomic<int> runs{0};
  const std::string tag = std::to_string(::getpid()) + "-" + std::to_string(runs++);
  const fs::path temp = fs::temp_directory_path();
  const fs::path out = temp / ("quellmar-run-out-" + tag + ".txt"),
                 err = temp / ("quellmar-run-err-" + tag + ".txt");
  const std::string program = environment.empty() ? "" : "env " + environment + " ";
  const std::string command = "cd '" + folder.string() + "' && " + program + "'" + binary.string() + "' " +
                              arguments + " > '" + out.string() + "' 2> '" + err.string() + "'";
  GameRun run;
  const int status = std::system(command.c_str());
  if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  run.out = ReadFile(out);
  run.err = ReadFile(err);
  std::error_code ec;
  fs::remove(out, ec);
  fs::remove(err, ec);
  return run;
}

int RunGameInBuildFolder(const std::string& arguments, std::string* output, const std::string& environment) {
  const GameRun run = RunGame(QUELLMAR_GAME_DIR, arguments, environment);
  if (output) *output = run.out + run.err;
  return run.exit_code;
}

}  // namespace test_support
