// The program started from any folder: it finds its art beside itself (then in the installed share
// folder, then in $QUELLMAR_DATA), keeps its files where it would when started from its own folder,
// and without any art says where it looked and stops before anything is opened or made.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "support/game_run.h"

namespace {

namespace fs = std::filesystem;
using test_support::GameFolder;
using test_support::GameRun;
using test_support::TempFolder;

// Every entry under a folder, by its name relative to it.
std::set<std::string> Entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(folder)) names.insert(fs::relative(e.path(), folder));
  return names;
}

// The environment of a player with no XDG folders set and a home of their own, for `env`: more
// variables unset ("-u NAME ...") and set ("NAME=value ...") as given.
std::string PlayerEnvironment(const fs::path& home, const std::string& unset = "",
                              const std::string& set = "") {
  return "-u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_PICTURES_DIR -u QUELLMAR_DATA " + unset + " HOME='" +
         home.string() + "' ASAN_OPTIONS=detect_leaks=0 " + set;
}

TEST(StartAnywhereProgram, FromAnotherFolderTheArtAndTheDataAreBesideTheProgram) {
  const GameFolder game;
  const TempFolder elsewhere, home;
  // The menu, then F1: a screenshot of the title picture.
  game.Write("keys.txt", "12000 down F1\n12100 up F1\n");
  const std::string args =
      "--headless --seed 1 --script '" + (game.Path() / "keys.txt").string() + "' --quit-after 13";
  const GameRun away =
      test_support::RunGameBinary(game.Binary(), elsewhere.Path(), args, PlayerEnvironment(home.Path()));
  EXPECT_EQ(away.exit_code, 0) << away.err;
  EXPECT_EQ(away.err, "") << "no art missing, nothing to warn of";
  EXPECT_TRUE(fs::is_empty(elsewhere.Path())) << "the working folder holds nothing of the game";
  EXPECT_TRUE(fs::is_empty(home.Path())) << "a build's copy keeps nothing in the home folder";
  EXPECT_TRUE(fs::is_regular_file(game.Path() / "data/controls.cfg")) << "the data beside the program";
  ASSERT_TRUE(fs::is_regular_file(game.Path() / "screenshot1.bmp"));
  // The same picture as when started from its own folder.
  const GameRun own =
      test_support::RunGameBinary(game.Binary(), game.Path(), args, PlayerEnvironment(home.Path()));
  EXPECT_EQ(own.exit_code, 0) << own.err;
  ASSERT_TRUE(fs::is_regular_file(game.Path() / "screenshot2.bmp"));
  EXPECT_TRUE(game.Read("screenshot1.bmp") == game.Read("screenshot2.bmp"));
}

TEST(StartAnywhereProgram, WithoutArtOneLineNamesThePlacesAndNothingIsMade) {
  // bin/quellmar with nothing beside it and no share folder; the working folder elsewhere.
  const TempFolder root, elsewhere;
  fs::create_directories(root.Path() / "bin");
  test_support::PlaceProgram(QUELLMAR_GAME_BINARY, root.Path() / "bin/quellmar");
  const fs::path home = root.Path() / "home";  // not there: nothing may make it
  const std::set<std::string> before = Entries(root.Path());
  const fs::path no_art = root.Path() / "bin";  // a $QUELLMAR_DATA without Graphics/
  const struct {
    const char* what;
    std::string environment, arguments, names;
  } cases[] = {
      {"a window game", "", "--seed 1 --quit-after 2 --stats", "$QUELLMAR_DATA (not set)"},
      {"a headless game", "", "--headless --quit-after 2 --stats", "$QUELLMAR_DATA (not set)"},
      {"--print-controls", "", "--print-controls", "$QUELLMAR_DATA (not set)"},
      {"an empty $QUELLMAR_DATA", "QUELLMAR_DATA='" + no_art.string() + "'", "--headless --quit-after 2",
       (no_art / "Graphics").string() + " ($QUELLMAR_DATA)"},
  };
  for (const auto& c : cases) {
    // A display that cannot be opened: a window opened before the art was looked for would say so.
    const GameRun run = test_support::RunGameBinary(
        root.Path() / "bin/quellmar", elsewhere.Path(), c.arguments,
        PlayerEnvironment(home, "-u DISPLAY -u WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11 " + c.environment));
    EXPECT_EQ(run.exit_code, 2) << c.what;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.what << ": " << run.err;
    EXPECT_NE(run.err.find("cannot find the game's art"), std::string::npos) << c.what << ": " << run.err;
    for (const std::string& place : {(root.Path() / "bin/Graphics").string(),
                                     (root.Path() / "share/quellmar/Graphics").string(), c.names})
      EXPECT_NE(run.err.find(place), std::string::npos) << c.what << ": " << place << " in " << run.err;
    EXPECT_EQ(run.out, "") << c.what;
    EXPECT_EQ(Entries(root.Path()), before) << c.what;
    EXPECT_TRUE(fs::is_empty(elsewhere.Path())) << c.what;
  }
  // The art named by $QUELLMAR_DATA: the game plays, and keeps its files in the XDG data folder.
  const GameRun run = test_support::RunGameBinary(
      root.Path() / "bin/quellmar", elsewhere.Path(), "--headless --quit-after 2",
      PlayerEnvironment(home, "", std::string("QUELLMAR_DATA='") + QUELLMAR_GAME_DIR + "'"));
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(fs::is_regular_file(home / ".local/share/quellmar/controls.cfg"));
  EXPECT_TRUE(fs::is_empty(elsewhere.Path()));
}

}  // namespace
