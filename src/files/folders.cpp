/*
 * Decides where the game's art, data and screenshots live, and turns names written as in the build
 * folder into real paths. ReadFolderEnvironment gathers the program's location, the environment
 * variables and the user-dirs file into a FolderEnvironment. ChooseFolders turns that into a
 * Folders value: art beside the program first, then the share folder, then $QUELLMAR_DATA, with
 * --data-dir overriding data and screenshots. GamePath and ScreenshotPath read the global
 * `folders`, which keeps Reset's working-folder layout until another Folders is assigned to it.
 * PrepareDataFolder creates the data folder before anything is written there.
 */
#include "files/folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "files/files.h"

namespace files {

// Starting from Reset lets GamePath work before any choice is made: "Graphics/a.png" stays as it
// is and "data/hs.dat" becomes "data/hs.dat".
Folders folders = [] {
  Folders f;
  f.Reset();
  return f;
}();

namespace {

namespace fs = std::filesystem;

// An empty folder gets no slash, so it still means the working folder: "/opt/q" gives "/opt/q/",
// "" gives "".
std::string WithSlash(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// mkdir -p, each missing folder private to the user.
bool MakeFolders(const std::string& dir, std::string& error) {
  // Makes each prefix that ends before a '/', then the whole path: "/a/b" tries "", "/a" and
  // "/a/b". The empty prefix from a leading slash is skipped. EEXIST is accepted, so folders that
  // already exist pass; a file in the way also gives EEXIST and is caught by the is_directory
  // check below.
  std::string path;
  size_t at = 0;
  while (at <= dir.size()) {
    const size_t slash = dir.find('/', at);
    const size_t end = slash == std::string::npos ? dir.size() : slash;
    path = dir.substr(0, end);
    at = end + 1;
    if (path.empty()) continue;
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
      error = "cannot make the folder " + path + ": " + std::strerror(errno);
      return false;
    }
  }
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    error = dir + " is not a folder";
    return false;
  }
  return true;
}

}  // namespace

void Folders::Reset() {
  art.clear();
  data = "data";
  screenshots.clear();
  installed = false;
  art_missing = false;
}

std::string GamePath(const std::string& name) {
  if (StartsWith(name, "Graphics/")) return folders.art + name;
  // substr(5) drops "data/": with data "/h/.local/share/quellmar", "data/hs.dat" becomes
  // "/h/.local/share/quellmar/hs.dat".
  if (StartsWith(name, "data/")) return WithSlash(folders.data) + name.substr(5);
  return name;
}

std::string ScreenshotPath(const std::string& file_name) { return folders.screenshots + file_name; }

Folders ChooseFolders(const FolderEnvironment& env) {
  Folders f;
  f.Reset();
  // Only one source can win, in order: beside, shared, variable. Both beside and shared need a
  // known program folder. When none wins, art_missing is set and Reset's art "" and data "data"
  // stay.
  const bool located = !env.exe_dir.empty();
  const bool beside = located && env.exe_has_art;
  const bool shared = located && !beside && env.share_has_art;
  const bool variable = !beside && !shared && env.variable_has_art && !env.data_variable.empty();
  f.art_missing = !beside && !shared && !variable;
  if (beside) {
    // A build folder's copy keeps everything beside itself, wherever it was started from.
    f.art = WithSlash(env.exe_dir);
    f.data = f.art + "data";
    f.screenshots = f.art;
  }
  if (shared || variable) {
    f.installed = true;
    // An exe_dir of "/usr/bin" gives "/usr/share/quellmar/".
    f.art = shared ? WithSlash((fs::path(env.exe_dir).parent_path() / "share" / "quellmar").string())
                   : WithSlash(env.data_variable);
    // The XDG rule: a relative $XDG_DATA_HOME is ignored.
    if (!env.xdg_data_home.empty() && env.xdg_data_home.front() == '/')
      f.data = WithSlash(env.xdg_data_home) + "quellmar";
    else if (!env.home.empty() && env.home.front() == '/')  // a relative or empty $HOME is no home
      f.data = WithSlash(env.home) + ".local/share/quellmar";
    else
      f.data = "data";  // no home at all: the working folder, as a build copy does
    const bool pictures = !env.xdg_pictures_dir.empty() && env.xdg_pictures_dir.front() == '/';
    // A relative or empty pictures folder sends screenshots into the data folder.
    f.screenshots = pictures ? WithSlash(env.xdg_pictures_dir) : WithSlash(f.data);
  }
  // Only data and screenshots change; art and installed keep what the art search chose.
  if (!env.data_dir_option.empty()) {
    // The chosen folder takes everything the game writes.
    f.data = env.data_dir_option;
    f.screenshots = WithSlash(env.data_dir_option);
  }
  return f;
}

// The first line starting exactly with XDG_PICTURES_DIR=" decides the result. Indented lines do
// not match. With home "/home/u", "$HOME/Pictures" gives "/home/u/Pictures", and "$HOME" or
// "$HOME/" gives "".
std::string PicturesDirFromUserDirs(const std::string& text, const std::string& home) {
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    const char* key = "XDG_PICTURES_DIR=\"";
    if (!StartsWith(line, key)) continue;
    const size_t close = line.find('"', std::strlen(key));
    if (close == std::string::npos) return "";
    std::string value = line.substr(std::strlen(key), close - std::strlen(key));
    if (StartsWith(value, "$HOME")) {
      if (home.empty()) return "";
      value = home + value.substr(5);
    }
    if (value.empty() || value.front() != '/') return "";
    // A folder set to the home folder itself means "no pictures folder".
    if (WithSlash(value) == WithSlash(home)) return "";
    return value;
  }
  return "";
}

std::string ArtPlaces(const FolderEnvironment& env) {
  std::string places;
  if (env.exe_dir.empty()) {
    places = "beside the program (its folder is unknown), ";
  } else {
    const fs::path exe_dir(env.exe_dir);
    places = (exe_dir / "Graphics").string() + ", " +
             (exe_dir.parent_path() / "share/quellmar/Graphics").string() + " ";
  }
  if (env.data_variable.empty()) return places + "and $QUELLMAR_DATA (not set)";
  return places + "and " + (fs::path(env.data_variable) / "Graphics").string() + " ($QUELLMAR_DATA)";
}

FolderEnvironment ReadFolderEnvironment(const std::string& data_dir_option) {
  FolderEnvironment env;
  env.data_dir_option = data_dir_option;
  env.xdg_data_home = Env("XDG_DATA_HOME");
  env.home = Env("HOME");
  // Clearing here means the config fallback below and ChooseFolders both see no home.
  if (env.home.empty() || env.home.front() != '/') env.home.clear();  // relative: as if unset (XDG)
  std::error_code ec;
#ifdef __EMSCRIPTEN__
  // The page starts the program in its own folder, where it put the art (platform/web/pre.js).
  const fs::path exe = fs::current_path(ec) / "quellmar";
#else
  // On failure ec is set and exe_dir stays empty, so neither the beside nor the shared art can be
  // chosen.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
#endif
  if (!ec) {
    env.exe_dir = exe.parent_path().string();
    env.exe_has_art = fs::is_directory(exe.parent_path() / "Graphics", ec);
    env.share_has_art = fs::is_directory(exe.parent_path().parent_path() / "share/quellmar/Graphics", ec);
  }
  env.data_variable = Env("QUELLMAR_DATA");
  if (!env.data_variable.empty()) {
    // Resolved against the current working folder now, so a later change of folder does not move
    // it.
    env.data_variable = fs::absolute(env.data_variable, ec).string();
    env.variable_has_art = fs::is_directory(fs::path(env.data_variable) / "Graphics", ec);
  }
  env.xdg_pictures_dir = Env("XDG_PICTURES_DIR");
  // user-dirs.dirs is read only when the variable is unset. A relative $XDG_CONFIG_HOME falls back
  // to $HOME/.config.
  if (env.xdg_pictures_dir.empty()) {
    std::string config = Env("XDG_CONFIG_HOME");
    if (config.empty() || config.front() != '/') config = env.home.empty() ? "" : env.home + "/.config";
    if (!config.empty()) {
      const std::vector<uint8_t> text = ReadFileBytes(config + "/user-dirs.dirs");
      env.xdg_pictures_dir = PicturesDirFromUserDirs(std::string(text.begin(), text.end()), env.home);
    }
  }
  return env;
}

bool PrepareDataFolder(const Folders& f, std::string& error) {
  // Matches Reset's layout (art "", data "data") and the beside layout. A --data-dir value or an
  // installed copy still goes through MakeFolders.
  if (!f.installed && f.data == f.art + "data") return true;  // the build folder's own, made by the build
  return MakeFolders(f.data, error);
}

std::string MusicFolder(const Folders& f) {
  std::error_code ec;
  // data may lack a trailing slash (Reset's "data", a --data-dir value), hence WithSlash.
  if (fs::is_directory(fs::path(f.data) / "Sound", ec)) return WithSlash(f.data);
  return f.art;
}

}  // namespace files
