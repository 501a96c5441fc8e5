#pragma once
// Running the game program from a test: a fresh folder for one run and the run itself.
#include <filesystem>
#include <string>

#include "support/temp_folder.h"

namespace test_support {

// How a GameFolder holds the art: Graphics/ as one link to the build's art, or a folder of one
// link per art file, so that a test can put something else in place of any one of them.
enum class Art { kLinkedFolder, kLinkedFiles };

// A fresh folder under /tmp laid out as a build's game folder: the game program (a hard link, or
// a copy), its art linked in as Graphics/ and a data/setup.dat that opens no window. The program
// keeps data/ and its screenshots beside itself, so each folder's runs keep theirs apart. Removed
// with everything in it when the object goes. binary, when given, is another build of the game.
class GameFolder : public TempFolder {
 public:
  explicit GameFolder(Art art = Art::kLinkedFolder, const std::filesystem::path& binary = "");

  // The folder's copy of the game program.
  std::filesystem::path Binary() const { return Path() / "quellmar"; }
};

// What one run of the program left: its exit code (-1 when it did not exit normally, 137 when it
// was killed for running too long) and what it wrote to standard output and standard error.
struct GameRun {
  int exit_code = -1;
  std::string out, err;
  bool timed_out = false;
};
// Real seconds a run may take before it is killed as hung; far above any run of the tests.
inline constexpr int kRunTimeoutSeconds = 300;
// Puts the game program binary at to: a hard link where the file system allows one, else a copy.
void PlaceProgram(const std::filesystem::path& binary, const std::filesystem::path& to);
// Runs the game binary in folder with the arguments (a shell command line: quote what needs it;
// a redirection in it wins over the run's own) and waits for it to end; the folder's own copy of
// the program when it has one (a GameFolder), else the build's; its output is caught outside
// folder, so folder holds only what the program wrote. environment, when given, is what `env`
// takes before the program ("-u DISPLAY SDL_VIDEODRIVER=x11"). A run still going after
// timeout_seconds of real time is killed, and the test fails saying so.
GameRun RunGame(const std::filesystem::path& folder, const std::string& arguments,
                const std::string& environment = "", int timeout_seconds = kRunTimeoutSeconds);
// RunGame with another copy of the game program (an installed one).
GameRun RunGameBinary(const std::filesystem::path& binary, const std::filesystem::path& folder,
                      const std::string& arguments, const std::string& environment = "",
                      int timeout_seconds = kRunTimeoutSeconds);
// Runs the game in the build's game folder (QUELLMAR_GAME_DIR, with its art and data) and returns
// its exit code; output, when given, gets what it wrote to stdout and then to stderr. environment
// as for RunGame.
int RunGameInBuildFolder(const std::string& arguments, std::string* output = nullptr,
                         const std::string& environment = "");

}  // namespace test_support
