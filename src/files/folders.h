#pragma once
// Where the game's files live, whatever folder the game was started from. The art is looked for
// beside the program first (a build folder's copy: Graphics/, and data/ and the screenshots kept
// there too), then in the installed share folder (bin/quellmar beside share/quellmar/Graphics),
// then in $QUELLMAR_DATA; a copy whose art is not beside it keeps its files in the XDG data
// folder, its screenshots in the XDG pictures folder when one is set.
#include <string>

namespace files {

struct Folders {
  std::string art;          // put before "Graphics/..." ("" for the working folder, else ending in '/')
  std::string data;         // holds setup.dat, hs.dat and controls.cfg
  std::string screenshots;  // "" for the working folder, else ending in '/'
  bool installed = false;
  bool art_missing = false;  // no art in any of the places looked at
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
  std::string exe_dir;            // the folder of the running program ("" when unknown)
  bool exe_has_art = false;       // exe_dir/Graphics is a folder
  bool share_has_art = false;     // exe_dir/../share/quellmar/Graphics is a folder
  std::string data_variable;      // $QUELLMAR_DATA: a folder holding Graphics/
  bool variable_has_art = false;  // $QUELLMAR_DATA/Graphics is a folder
  std::string data_dir_option;    // --data-dir, or ""
  std::string xdg_data_home;      // $XDG_DATA_HOME
  std::string home;               // $HOME
  std::string xdg_pictures_dir;   // $XDG_PICTURES_DIR, else read from user-dirs.dirs
};
// The folders for this environment (a pure rule; tests drive it with made-up environments).
Folders ChooseFolders(const FolderEnvironment& env);
// The places ChooseFolders looks for the art in this environment, for the message when there is
// none: "/opt/q/Graphics, /opt/share/quellmar/Graphics and $QUELLMAR_DATA (not set)".
std::string ArtPlaces(const FolderEnvironment& env);
// Reads the program's location and the XDG variables (and $XDG_CONFIG_HOME/user-dirs.dirs).
FolderEnvironment ReadFolderEnvironment(const std::string& data_dir_option);
// The folder whose Sound/ may hold the player's own music: the data folder when it has a Sound
// folder, else the art's folder (ending in '/'; "" for the working folder of Reset's layout).
std::string MusicFolder(const Folders& f);
// The XDG pictures folder named in a user-dirs.dirs text ("$HOME/..." expanded), or "".
std::string PicturesDirFromUserDirs(const std::string& text, const std::string& home);
// Creates the data folder when an installed copy or --data-dir needs it: missing folders are made
// with mode 0700. False (with the reason) when it cannot be made.
bool PrepareDataFolder(const Folders& f, std::string& error);

}  // namespace files
