// Where the files live: the build folder's copy, an installed copy, --data-dir.
#include "files/folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/temp_folder.h"

namespace {

using files::FolderEnvironment;
using files::Folders;

// One expectation per environment: the art, data and screenshot folders ChooseFolders should
// return, and whether the copy counts as installed. Art and screenshots end in a slash, while data
// keeps whatever form it was chosen in.
struct Case {
  const char* what;
  FolderEnvironment env;
  std::string art, data, screenshots;
  bool installed;
};

// Each environment copies an earlier one and changes one or two fields, so each case isolates a
// single rule of the choice.
TEST(FoldersTest, ChoosesTheFoldersForEachKindOfCopy) {
  FolderEnvironment build;
  build.exe_dir = "/home/ann/quellmar/build/game";
  build.exe_has_art = true;
  build.home = "/home/ann";
  build.xdg_pictures_dir = "/home/ann/Pictures";
  // The variable has art here, yet the build case still expects the program's own folder.
  build.data_variable = "/opt/art";  // the art beside the program comes first
  build.variable_has_art = true;
  // No art beside the program but art in the share folder, so data moves under the home's
  // .local/share and screenshots go to the pictures folder.
  FolderEnvironment installed = build;
  installed.exe_dir = "/usr/local/bin";
  installed.exe_has_art = false;
  installed.share_has_art = true;
  FolderEnvironment variable = installed;
  variable.share_has_art = false;
  // With art neither beside the program, nor in the share folder, nor in the variable, only the
  // art_missing check and ArtPlaces below use this environment.
  FolderEnvironment no_art = variable;
  no_art.variable_has_art = false;
  // With an empty program folder the beside-the-program art is not found, so the variable's art is
  // used even though this copy started from the build environment.
  FolderEnvironment unknown_program = build;
  unknown_program.exe_dir = "";
  FolderEnvironment xdg = installed;
  xdg.xdg_data_home = "/data/ann";
  FolderEnvironment relative_xdg = installed;
  relative_xdg.xdg_data_home = "data";  // ignored: XDG folders are absolute
  FolderEnvironment no_pictures = installed;
  no_pictures.xdg_pictures_dir = "";
  // Without a home or a pictures folder, data falls back to the relative "data" and screenshots to
  // "data/".
  FolderEnvironment no_home = no_pictures;
  no_home.home = "";
  FolderEnvironment build_chosen = build;
  build_chosen.data_dir_option = "/tmp/q";
  FolderEnvironment installed_chosen = installed;
  // The option decides data and screenshots, kept as given with its trailing slash, while the art
  // folder and the installed flag stay as they were without it.
  installed_chosen.data_dir_option = "saves/";

  const Case cases[] = {
      {"a build folder's copy keeps everything beside itself", build, "/home/ann/quellmar/build/game/",
       "/home/ann/quellmar/build/game/data", "/home/ann/quellmar/build/game/", false},
      {"the art in $QUELLMAR_DATA", variable, "/opt/art/", "/home/ann/.local/share/quellmar",
       "/home/ann/Pictures/", true},
      {"the program's folder unknown: $QUELLMAR_DATA", unknown_program, "/opt/art/",
       "/home/ann/.local/share/quellmar", "/home/ann/Pictures/", true},
      {"an installed copy", installed, "/usr/local/share/quellmar/", "/home/ann/.local/share/quellmar",
       "/home/ann/Pictures/", true},
      {"XDG_DATA_HOME", xdg, "/usr/local/share/quellmar/", "/data/ann/quellmar", "/home/ann/Pictures/", true},
      {"a relative XDG_DATA_HOME", relative_xdg, "/usr/local/share/quellmar/",
       "/home/ann/.local/share/quellmar", "/home/ann/Pictures/", true},
      {"no pictures folder: the data folder", no_pictures, "/usr/local/share/quellmar/",
       "/home/ann/.local/share/quellmar", "/home/ann/.local/share/quellmar/", true},
      {"no home", no_home, "/usr/local/share/quellmar/", "data", "data/", true},
      {"--data-dir in a build folder", build_chosen, "/home/ann/quellmar/build/game/", "/tmp/q", "/tmp/q/",
       false},
      {"--data-dir in an installed copy", installed_chosen, "/usr/local/share/quellmar/", "saves/", "saves/",
       true},
  };
  // Every environment in the table has art somewhere, so art_missing must be false for all of
  // them.
  for (const Case& c : cases) {
    const Folders f = files::ChooseFolders(c.env);
    EXPECT_EQ(f.art, c.art) << c.what;
    EXPECT_EQ(f.data, c.data) << c.what;
    EXPECT_EQ(f.screenshots, c.screenshots) << c.what;
    EXPECT_EQ(f.installed, c.installed) << c.what;
    EXPECT_FALSE(f.art_missing) << c.what;
  }
  // No art anywhere: the message names every place looked at.
  EXPECT_TRUE(files::ChooseFolders(no_art).art_missing);
  // The places appear in search order: beside the program, the share folder, then the variable.
  EXPECT_EQ(
      files::ArtPlaces(no_art),
      "/usr/local/bin/Graphics, /usr/local/share/quellmar/Graphics and /opt/art/Graphics ($QUELLMAR_DATA)");
  // With the variable empty, its place is named as not set instead of by a path.
  no_art.data_variable = "";
  EXPECT_EQ(files::ArtPlaces(no_art),
            "/usr/local/bin/Graphics, /usr/local/share/quellmar/Graphics and $QUELLMAR_DATA (not set)");
}

// The player's own music: the data folder's Sound/ when there is one, else the one beside the art;
// never the working folder.
TEST(FoldersTest, MusicIsLookedForInTheDataFolderThenBesideTheArt) {
  namespace fs = std::filesystem;
  const test_support::TempFolder folder("quellmar-music");
  const fs::path& root = folder.Path();
  fs::create_directories(root / "game/data");
  Folders f;
  f.Reset();
  f.art = (root / "game").string() + "/";
  f.data = (root / "game/data").string();
  // There is no Sound folder under data yet, so the art folder is returned, already ending in a
  // slash.
  EXPECT_EQ(files::MusicFolder(f), f.art);
  fs::create_directories(root / "game/data/Sound");
  // Once data/Sound exists the data folder is returned, with a slash added because data is stored
  // without one.
  EXPECT_EQ(files::MusicFolder(f), f.data + "/");
}

TEST(FoldersTest, GamePathsFollowTheFolders) {
  // The path helpers read this global, so the test saves it and restores it at the end.
  const Folders saved = files::folders;
  files::folders.Reset();
  // After Reset, names come back unchanged and resolve against the working folder.
  EXPECT_EQ(files::GamePath("Graphics/main.spr"), "Graphics/main.spr");
  EXPECT_EQ(files::GamePath("data/hs.dat"), "data/hs.dat");
  EXPECT_EQ(files::ScreenshotPath("screenshot1.bmp"), "screenshot1.bmp");
  files::folders.art = "/usr/share/quellmar/";
  files::folders.data = "/home/ann/.local/share/quellmar";
  files::folders.screenshots = "/home/ann/Pictures/";
  EXPECT_EQ(files::GamePath("Graphics/main.spr"), "/usr/share/quellmar/Graphics/main.spr");
  // The leading "data/" is replaced by the data folder plus one separator.
  EXPECT_EQ(files::GamePath("data/hs.dat"), "/home/ann/.local/share/quellmar/hs.dat");
  // A name that starts with "data" but has no slash after it is returned unchanged.
  EXPECT_EQ(files::GamePath("datafile"), "datafile");
  EXPECT_EQ(files::ScreenshotPath("screenshot2.bmp"), "/home/ann/Pictures/screenshot2.bmp");
  files::folders = saved;
}

// $HOME is expanded from the given home; a value that is only the home, relative, missing its
// closing quote, or absent gives an empty string.
TEST(FoldersTest, ThePicturesFolderFromUserDirs) {
  const std::string home = "/home/ann";
  EXPECT_EQ(files::PicturesDirFromUserDirs("# x\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", home),
            "/home/ann/Bilder");
  EXPECT_EQ(files::PicturesDirFromUserDirs("XDG_PICTURES_DIR=\"/srv/pics\"", home), "/srv/pics");
  EXPECT_EQ(files::PicturesDirFromUserDirs("XDG_PICTURES_DIR=\"$HOME/\"\n", home), "");  // disabled
  EXPECT_EQ(files::PicturesDirFromUserDirs("XDG_PICTURES_DIR=\"$HOME\"\n", home), "");
  EXPECT_EQ(files::PicturesDirFromUserDirs("XDG_PICTURES_DIR=\"relative\"\n", home), "");
  EXPECT_EQ(files::PicturesDirFromUserDirs("XDG_PICTURES_DIR=\"$HOME/unclosed\n", home), "");
  EXPECT_EQ(files::PicturesDirFromUserDirs("XDG_MUSIC_DIR=\"$HOME/Music\"\n", home), "");
  EXPECT_EQ(files::PicturesDirFromUserDirs("", home), "");
}

}  // namespace
