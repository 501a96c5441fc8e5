/*
 * Builds throwaway game folders and runs the game program through the shell, collecting its exit
 * code and output. The GameFolder constructor lays out the art, data/setup.dat and the program
 * (through PlaceProgram). RunGame prefers a folder's own copy of the program and hands over to
 * RunGameBinary, which runs it under env and timeout with its output caught in temporary files.
 * RunGameInBuildFolder is RunGame pointed at the build's own game folder.
 */
#include "support/game_run.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>

namespace test_support {

namespace fs = std::filesystem;

GameFolder::GameFolder(Art art, const fs::path& binary) : TempFolder("quellmar-test") {
  // An empty path means TempFolder already failed; building here would create Graphics and data
  // relative to the working directory instead.
  if (Path().empty()) return;
  const fs::path graphics = fs::path(QUELLMAR_GAME_DIR) / "Graphics";
  if (art == Art::kLinkedFolder) {
    // When the build has no art, the folder gets no Graphics at all and no failure is reported.
    if (fs::exists(graphics)) fs::create_directory_symlink(graphics, Path() / "Graphics");
  } else {
    fs::create_directories(Path() / "Graphics");
    if (fs::exists(graphics))
      for (const auto& e : fs::directory_iterator(graphics))
        fs::create_symlink(e.path(), Path() / "Graphics" / e.path().filename());
  }
  fs::create_directories(Path() / "data");
  Write("data/setup.dat", "0\n0\n");
  PlaceProgram(binary.empty() ? fs::path(QUELLMAR_GAME_BINARY) : binary, Binary());
}

void PlaceProgram(const fs::path& binary, const fs::path& to) {
  std::error_code ec;
  // The error_code overloads keep a refused hard link (another file system, say) from throwing, so
  // it falls back to a copy, and a failed copy becomes a test failure rather than an exception.
  fs::create_hard_link(binary, to, ec);
  if (ec && !fs::copy_file(binary, to, ec)) ADD_FAILURE() << "cannot put the game program at " << to;
}

GameRun RunGame(const fs::path& folder, const std::string& arguments, const std::string& environment,
                int timeout_seconds) {
  const fs::path own = folder / "quellmar";
  return RunGameBinary(fs::is_regular_file(own) ? own : fs::path(QUELLMAR_GAME_BINARY), folder, arguments,
                       environment, timeout_seconds);
}

GameRun RunGameBinary(const fs::path& binary, const fs::path& folder, const std::string& arguments,
                      const std::string& environment, int timeout_seconds) {
  // The output goes to files named after the process and the run in the temporary folder, so
  // runs from parallel tests and from threads of one test stay apart, and the run's own folder
  // holds only what the program wrote. The run's redirections come before the arguments, so one
  // in the arguments ("> /dev/full") wins.
  static std::atomic<int> runs{0};
  // The process id keeps parallel test processes apart; the atomic counter keeps runs within one
  // process apart, threads included.
  const std::string tag = std::to_string(::getpid()) + "-" + std::to_string(runs++);
  const fs::path temp = fs::temp_directory_path();
  const fs::path out = temp / ("quellmar-run-out-" + tag + ".txt"),
                 err = temp / ("quellmar-run-err-" + tag + ".txt");
  // Only the folder and file paths are wrapped in single quotes; environment and arguments go in
  // as written. An empty environment leaves a bare env, which runs the program unchanged.
  const std::string command = "cd '" + folder.string() + "' && env " + environment + " timeout -s KILL " +
                              std::to_string(timeout_seconds) + " '" + binary.string() + "' > '" +
                              out.string() + "' 2> '" + err.string() + "' " + arguments;
  GameRun run;
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(command.c_str());
  // When the shell itself does not exit normally, exit_code keeps its -1.
  if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  run.out = ReadFile(out);
  run.err = ReadFile(err);
  std::error_code ec;
  fs::remove(out, ec);
  fs::remove(err, ec);
  // timeout(1) answers 137 for the program it killed.
  run.timed_out = run.exit_code == 137 &&
                  std::chrono::steady_clock::now() - start >= std::chrono::seconds(timeout_seconds);
  if (run.timed_out)
    ADD_FAILURE() << "the game was still running after " << timeout_seconds
                  << " s of real time and was killed (a hang): " << arguments;
  return run;
}

int RunGameInBuildFolder(const std::string& arguments, std::string* output, const std::string& environment) {
  const GameRun run = RunGame(QUELLMAR_GAME_DIR, arguments, environment);
  if (output) *output = run.out + run.err;
  return run.exit_code;
}

}  // namespace test_support
