// Where the files live: the build folder's copy, an installed copy, --data-dir.
#include "platform/folders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::FolderEnvironment;
using platform::Folders;

// One row of the table: the environment given to ChooseFolders and the art, data and screenshot
// folders and installed flag it must return, with `what` naming the row in failure messages.
struct Case {
  const char* what;
  FolderEnvironment env;
  std::string art, data, screenshots;
  bool installed;
};

// Each environment copies an earlier one and changes one or two fields, so a row differs from its
// base only by the input under test.
TEST(FoldersTest, ChoosesTheFoldersForEachKindOfCopy) {
  FolderEnvironment build;
  build.exe_dir = "/home/ann/quellmar/build/game";
  build.home = "/home/ann";
  build.xdg_pictures_dir = "/home/ann/Pictures";
  FolderEnvironment installed = build;
  installed.exe_dir = "/usr/local/bin";
  installed.share_has_art = true;
  FolderEnvironment xdg = installed;
  xdg.xdg_data_home = "/data/ann";
  FolderEnvironment relative_xdg = installed;
  relative_xdg.xdg_data_home = "data";  // ignored: XDG folders are absolute
  FolderEnvironment no_pictures = installed;
  no_pictures.xdg_pictures_dir = "";
  // With neither a pictures folder nor a home, the installed copy falls back to "data" like a
  // build copy, yet stays marked installed.
  FolderEnvironment no_home = no_pictures;
  no_home.home = "";
  FolderEnvironment build_chosen = build;
  build_chosen.data_dir_option = "/tmp/q";
  FolderEnvironment installed_chosen = installed;
  // A relative --data-dir is kept as given, and in both kinds of copy the screenshots follow it,
  // with a trailing slash added when it lacks one ("/tmp/q" gives "/tmp/q/").
  installed_chosen.data_dir_option = "saves/";

  const Case cases[] = {
      {"a build folder copy works in the working folder", build, "", "data", "", false},
      {"an installed copy", installed, "/usr/local/share/quellmar/", "/home/ann/.local/share/quellmar",
       "/home/ann/Pictures/", true},
      {"XDG_DATA_HOME", xdg, "/usr/local/share/quellmar/", "/data/ann/quellmar", "/home/ann/Pictures/", true},
      {"a relative XDG_DATA_HOME", relative_xdg, "/usr/local/share/quellmar/",
       "/home/ann/.local/share/quellmar", "/home/ann/Pictures/", true},
      {"no pictures folder: the data folder", no_pictures, "/usr/local/share/quellmar/",
       "/home/ann/.local/share/quellmar", "/home/ann/.local/share/quellmar/", true},
      {"no home", no_home, "/usr/local/share/quellmar/", "data", "data/", true},
      {"--data-dir in a build folder", build_chosen, "", "/tmp/q", "/tmp/q/", false},
      {"--data-dir in an installed copy", installed_chosen, "/usr/local/share/quellmar/", "saves/", "saves/",
       true},
  };
  // Every field is compared for every row, so each row checks the whole choice.
  for (const Case& c : cases) {
    const Folders f = platform::ChooseFolders(c.env);
    EXPECT_EQ(f.art, c.art) << c.what;
    EXPECT_EQ(f.data, c.data) << c.what;
    EXPECT_EQ(f.screenshots, c.screenshots) << c.what;
    EXPECT_EQ(f.installed, c.installed) << c.what;
  }
}

TEST(FoldersTest, GamePathsFollowTheFolders) {
  // GamePath and ScreenshotPath read the global folders, so they are saved here and restored at
  // the end; after Reset, paths pass through unchanged.
  const Folders saved = platform::folders;
  platform::folders.Reset();
  EXPECT_EQ(platform::GamePath("Graphics/main.spr"), "Graphics/main.spr");
  EXPECT_EQ(platform::GamePath("data/hs.dat"), "data/hs.dat");
  EXPECT_EQ(platform::ScreenshotPath("screenshot1.bmp"), "screenshot1.bmp");
  platform::folders.art = "/usr/share/quellmar/";
  platform::folders.data = "/home/ann/.local/share/quellmar";
  platform::folders.screenshots = "/home/ann/Pictures/";
  EXPECT_EQ(platform::GamePath("Graphics/main.spr"), "/usr/share/quellmar/Graphics/main.spr");
  // The "data/" prefix is replaced by the data folder plus a slash, while the art folder, which
  // ends in its own slash, is put in front of the whole "Graphics/" path.
  EXPECT_EQ(platform::GamePath("data/hs.dat"), "/home/ann/.local/share/quellmar/hs.dat");
  // A name that only starts with "data", with no slash, is left alone.
  EXPECT_EQ(platform::GamePath("datafile"), "datafile");
  EXPECT_EQ(platform::ScreenshotPath("screenshot2.bmp"), "/home/ann/Pictures/screenshot2.bmp");
  platform::folders = saved;
}

TEST(FoldersTest, ThePicturesFolderFromUserDirs) {
  const std::string home = "/home/ann";
  // $HOME is expanded from the given home; a value that is home itself, relative, unquoted at the
  // end, another key, or missing gives "".
  EXPECT_EQ(platform::PicturesDirFromUserDirs("# x\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", home),
            "/home/ann/Bilder");
  EXPECT_EQ(platform::PicturesDirFromUserDirs("XDG_PICTURES_DIR=\"/srv/pics\"", home), "/srv/pics");
  EXPECT_EQ(platform::PicturesDirFromUserDirs("XDG_PICTURES_DIR=\"$HOME/\"\n", home), "");  // disabled
  EXPECT_EQ(platform::PicturesDirFromUserDirs("XDG_PICTURES_DIR=\"$HOME\"\n", home), "");
  EXPECT_EQ(platform::PicturesDirFromUserDirs("XDG_PICTURES_DIR=\"relative\"\n", home), "");
  EXPECT_EQ(platform::PicturesDirFromUserDirs("XDG_PICTURES_DIR=\"$HOME/unclosed\n", home), "");
  EXPECT_EQ(platform::PicturesDirFromUserDirs("XDG_MUSIC_DIR=\"$HOME/Music\"\n", home), "");
  EXPECT_EQ(platform::PicturesDirFromUserDirs("", home), "");
}

}  // namespace
