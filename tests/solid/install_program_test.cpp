// make install's tree, and the installed game run from another folder with its own tree
// read-only: it keeps the high-score table, controls.cfg and screenshots in the XDG folders.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/hs_file.h"
#include "support/game_run.h"

namespace solid_test {
namespace {

namespace fs = std::filesystem;
using test_support::ReadFile;

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The names of a high-score file, unscrambled.
std::vector<std::string> TableNames(const fs::path& file) {
  std::istringstream in(ReadFile(file));
  std::vector<std::string> names;
  std::string line;
  for (int i = 0; i < 4 && std::getline(in, line); ++i) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    frontend::UnscrambleText(line);
    names.push_back(line);
  }
  return names;
}

// A one-player story game flown by the built-in pilot until its ship is destroyed (at about 570 s
// of program clock with seed 1), a screenshot in play, and the name at the record prompt. The
// pilot answers N there, so Y is held from well before the game ends, let go (the prompt waits for
// that) and pressed again at once: the prompt's first frame, after its opening slide, sees Y
// before it looks for the pilot's N again.
std::string RecordScript(const std::string& name) {
  std::ostringstream s;
  s << "12000 down Enter\n12100 up Enter\n"  // START NEW GAME
    << "14000 down Enter\n14100 up Enter\n"  // SINGLE PLAYER
    << "30000 down F1\n30100 up F1\n"        // a screenshot in play
    << "100000 down Y\n620000 up Y\n620010 down Y\n625000 up Y\n"
    << "626000 type " << name << "\n627000 down Enter\n627100 up Enter\n";
  return s.str();
}
constexpr const char* kRecordRunSeconds = "635";

class InstallTest : public ::testing::Test {
 protected:
  // The installed tree is made read-only; the folder can only go once it is writable again.
  void TearDown() override { Shell("chmod -R u+w '" + dir_.string() + "'"); }
  const test_support::GameFolder folder_;
  const fs::path& dir_ = folder_.Path();
};

TEST_F(InstallTest, TheTreeAndTheInstalledGameKeepingItsFilesInTheXdgFolders) {
  const fs::path root = dir_ / "root";
  ASSERT_EQ(Shell("DESTDIR='" + root.string() + "' cmake --install '" + QUELLMAR_BUILD_DIR +
                  "' --prefix /usr/local > '" + (dir_ / "install.log").string() + "' 2>&1"),
            0)
      << ReadFile(dir_ / "install.log");
  const fs::path prefix = root / "usr/local";
  const fs::path binary = prefix / "bin/quellmar";
  ASSERT_TRUE(fs::is_regular_file(binary));
  EXPECT_NE(fs::status(binary).permissions() & fs::perms::owner_exec, fs::perms::none);
  for (const char* art :
       {"main.spr", "misc1.spr", "misc2.spr", "ships.spr", "projs.spr", "planets.spr", "pickups.spr",
        "charset1.fnt", "normal.pal", "bright.pal", "LOGO.BMP", "QUELLMAR.BGR", "UPGRADESCR.BGR",
        "SCSTORY1.BGR", "SCSTORY2.BGR", "ENDGAME.BGR", "GAMESCRN.BGR"}) {
    const fs::path file = prefix / "share/quellmar/Graphics" / art;
    EXPECT_TRUE(fs::is_regular_file(file)) << file;
    EXPECT_EQ(ReadFile(file), ReadFile(fs::path(QUELLMAR_GAME_DIR) / "Graphics" / art)) << art;
  }
  const std::string desktop = ReadFile(prefix / "share/applications/quellmar.desktop");
  EXPECT_NE(desktop.find("[Desktop Entry]"), std::string::npos);
  EXPECT_NE(desktop.find("\nExec=quellmar\n"), std::string::npos);
  EXPECT_NE(desktop.find("\nIcon=quellmar\n"), std::string::npos);
  const std::string icon = ReadFile(prefix / "share/icons/hicolor/64x64/apps/quellmar.png");
  ASSERT_GT(icon.size(), 33u);
  EXPECT_EQ(icon.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(icon.substr(12, 4), "IHDR");
  EXPECT_EQ(icon.substr(16, 8), std::string("\0\0\0\x40\0\0\0\x40", 8));  // 64 x 64
  // Nothing a player keeps is installed.
  EXPECT_FALSE(fs::exists(prefix / "share/quellmar/data"));

  // The installed tree read-only, the game run from an empty folder of its own.
  ASSERT_EQ(Shell("chmod -R a-w '" + root.string() + "'"), 0);
  const fs::path home = dir_ / "home", pictures = dir_ / "pictures", elsewhere = dir_ / "elsewhere";
  fs::create_directories(home);
  fs::create_directories(elsewhere);
  test_support::GameRun run;
  auto play = [&](const std::string& player_name) {
    folder_.Write("keys.txt", RecordScript(player_name));
    run =
        test_support::RunGameBinary(binary, elsewhere,
                                    "--headless --seed 1 --autopilot --script '" +
                                        (dir_ / "keys.txt").string() + "' --quit-after " + kRecordRunSeconds,
                                    "-u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME='" + home.string() +
                                        "' XDG_PICTURES_DIR='" + pictures.string() + "'");
    return run.exit_code;
  };
  ASSERT_EQ(play("ANN"), 0) << run.out << run.err;
  const fs::path data = home / ".local/share/quellmar";
  ASSERT_TRUE(fs::is_directory(data));
  struct stat info {};
  ASSERT_EQ(stat(data.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_TRUE(fs::is_regular_file(data / "controls.cfg"));
  EXPECT_TRUE(fs::is_regular_file(pictures / "screenshot1.bmp"));
  ASSERT_TRUE(fs::is_regular_file(data / "hs.dat"));
  EXPECT_EQ(TableNames(data / "hs.dat").at(0), "ANN");
  EXPECT_TRUE(fs::is_empty(elsewhere)) << "the working folder holds nothing of the game";

  // The same game again: the same score goes below the one read back from the table.
  ASSERT_EQ(play("BOB"), 0) << run.out << run.err;
  const std::vector<std::string> names = TableNames(data / "hs.dat");
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names[0], "ANN");
  EXPECT_EQ(names[1], "BOB");

  // --print-controls reads the controls file of the XDG folder.
  std::ofstream(data / "controls.cfg") << "player1_fire = Space\n";
  run = test_support::RunGameBinary(binary, elsewhere, "--print-controls",
                                    "-u XDG_DATA_HOME HOME='" + home.string() + "'");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("player1_fire = Space\n"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace solid_test
