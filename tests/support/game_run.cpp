#include "support/game_run.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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
}

GameFolder::~GameFolder() {
  std::error_code ec;
  if (!path_.empty()) fs::remove_all(path_, ec);
}

void GameFolder::Write(const std::string& name, const std::string& text) const {
  std::ofstream(path_ / name, std::ios::binary) << text;
}

std::string GameFolder::Read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

GameRun RunGame(const fs::path& folder, const std::string& arguments) {
  // The output files are named after the process, so runs in one folder from parallel tests stay
  // apart.
  const std::string tag = std::to_string(::getpid());
  const fs::path out = folder / ("run-out-" + tag + ".txt"), err = folder / ("run-err-" + tag + ".txt");
  const std::string command = "cd '" + folder.string() + "' && '" + QUELLMAR_GAME_BINARY + "' " + arguments +
                              " > '" + out.string() + "' 2> '" + err.string() + "'";
  GameRun run;
  const int status = std::system(command.c_str());
  if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  auto read = [](const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  run.out = read(out);
  run.err = read(err);
  std::error_code ec;
  fs::remove(out, ec);
  fs::remove(err, ec);
  return run;
}

}  // namespace test_support
