#pragma once
// Running the game program from a test: a fresh folder for one run and the run itself.
#include <filesystem>
#include <string>

namespace test_support {

// A fresh folder under /tmp laid out as a build's game folder: the game program (a hard link, or
// a copy), its art linked in as Graphics/ and a data/setup.dat that opens no window. The program
// keeps data/ and its screenshots beside itself, so each folder's runs keep theirs apart. Removed
// with everything in it when the object goes.
class GameFolder {
 public:
  GameFolder();
  ~GameFolder();
  GameFolder(const GameFolder&) = delete;
  GameFolder& operator=(const GameFolder&) = delete;

  // The folder itself.
  const std::filesystem::path& Path() const { return path_; }
  // The folder's copy of the game program.
  std::filesystem::path Binary() const { return path_ / "quellmar"; }
  // Writes text into the file at name (relative to the folder), replacing it.
  void Write(const std::string& name, const std::string& text) const;
  // The whole content of the file at name; empty when it does not exist.
  std::string Read(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

// What one run of the program left: its exit code (-1 when it did not exit normally) and what it
// wrote to standard output and standard error.
struct GameRun {
  int exit_code = -1;
  std::string out, err;
};
// Puts the game program binary at to: a hard link where the file system allows one, else a copy.
void PlaceProgram(const std::filesystem::path& binary, const std::filesystem::path& to);
// Runs the game binary in folder with the arguments (a shell command line: quote what needs it)
// and waits for it to end; the folder's own copy of the program when it has one (a GameFolder),
// else the build's; its output is caught outside folder, so folder holds only what the
// program wrote. environment, when given, is what `env` takes before the program
// ("-u DISPLAY SDL_VIDEODRIVER=x11").
GameRun RunGame(const std::filesystem::path& folder, const std::string& arguments,
                const std::string& environment = "");
// RunGame with another copy of the game program (an installed one).
GameRun RunGameBinary(const std::filesystem::path& binary, const std::filesystem::path& folder,
                      const std::string& arguments, const std::string& environment = "");
// The whole content of a file; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& file);
// Runs the game in the build's game folder (QUELLMAR_GAME_DIR, with its art and data) and returns
// its exit code; output, when given, gets what it wrote to stdout and then to stderr. environment
// as for RunGame.
int RunGameInBuildFolder(const std::string& arguments, std::string* output = nullptr,
                         const std::string& environment = "");

}  // namespace test_support
