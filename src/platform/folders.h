#pragma once
// Where the game's files live. A copy run from its build folder reads Graphics/ and keeps data/
// and its screenshots in the working folder; an installed copy (bin/quellmar beside
// share/quellmar/Graphics) reads its art from the share folder and keeps its files in the XDG
// data folder, its screenshots in the XDG pictures folder when one is set.
#include <string>

namespace platform {

struct Folders {
  std::string art;          // put before "Graphics/..." ("" for the working folder, else ending in '/')
  std::string data;         // holds setup.dat, hs.dat and controls.cfg
  std::string screenshots;  // "" for the working folder, else ending in '/'
  bool installed = false;
  // The build folder's layout: everything relative to the working folder.
  void Reset();
};
extern Folders folders;

// The path of a game file named as the build folder has it: "Graphics/..." under the art folder,
// "data/..." under the data folder, anything else unchanged.
std::string GamePath(const std::string& name);
// The path a screenshot of this file name is written to.
std::string ScreenshotPath(const std::string& file_name);

// What the choice of folders depends on, gathered from the system by ReadFolderEnvironment.
struct FolderEnvironment {
  std::string exe_dir;           // the folder of the running program ("" when unknown)
  bool share_has_art = false;    // exe_dir/../share/quellmar/Graphics is a folder
  std::string data_dir_option;   // --data-dir, or ""
  std::string xdg_data_home;     // $XDG_DATA_HOME
  std::string home;              // $HOME
  std::string xdg_pictures_dir;  // $XDG_PICTURES_DIR, else read from user-dirs.dirs
};
// The folders for this environment (a pure rule; tests drive it with made-up environments).
Folders ChooseFolders(const FolderEnvironment& env);
// Reads the program's location and the XDG variables (and $XDG_CONFIG_HOME/user-dirs.dirs).
FolderEnvironment ReadFolderEnvironment(const std::string& data_dir_option);
// The XDG pictures folder named in a user-dirs.dirs text ("$HOME/..." expanded), or "".
std::string PicturesDirFromUserDirs(const std::string& text, const std::string& home);
// Creates the data folder when an installed copy or --data-dir needs it: missing folders are made
// with mode 0700. False (with the reason) when it cannot be made.
bool PrepareDataFolder(const Folders& f, std::string& error);

}  // namespace platform
