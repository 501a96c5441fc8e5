/*
 * Checks that no output file of a run is one of its inputs or another of its outputs. RunInputs
 * gathers the given script and recordings, the high-score table, settings and controls files, up
 * to 1000 art files and the music files. RunOutputs gathers the given trace, snapshot, record and
 * audio files and, for a kept window game, the two last-game recordings. CheckOutputRoles compares
 * pairs with SameFile and reports the first clash as one line.
 */
#include "app/output_roles.h"

#include <sys/stat.h>

#include <filesystem>

#include "files/folders.h"
#include "files/printable.h"
#include "frontend/hs_file.h"
#include "input/controls.h"
#include "sound/library.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// The art folder holds a few dozen files; a stranger folder is not searched without end.
constexpr int kMostArtFiles = 1000;

bool WindowGameIsKept(const CommandLine& cl) {
  // A window run that neither plays a file nor replays from one.
  return !cl.headless && cl.play_file.empty() && cl.replay_from.empty();
}

void AddIfGiven(std::vector<RoleFile>& files, const char* role, const std::string& path) {
  if (!path.empty()) files.push_back({role, path});
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  const bool a_there = ::stat(a.c_str(), &sa) == 0, b_there = ::stat(b.c_str(), &sb) == 0;
  // Existing files match by device and inode, so links and other spellings are caught; a character
  // device never counts as a clash.
  if (a_there && b_there) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino && !S_ISCHR(sa.st_mode);
  std::error_code ec;
  // When a file is missing, absolute paths with their existing part resolved are compared instead;
  // any filesystem error reports no clash.
  const fs::path pa = fs::weakly_canonical(fs::absolute(a, ec), ec);
  if (ec) return false;
  const fs::path pb = fs::weakly_canonical(fs::absolute(b, ec), ec);
  return !ec && pa == pb;
}

std::vector<RoleFile> RunInputs(const CommandLine& cl) {
  std::vector<RoleFile> in;
  AddIfGiven(in, "--script", cl.script_file);
  AddIfGiven(in, "--play", cl.play_file);
  AddIfGiven(in, "--replay-from", cl.replay_from);
  in.push_back({"the high-score table", files::GamePath(frontend::kHighScoreFile)});
  in.push_back({"the settings file", files::GamePath("data/setup.dat")});
  in.push_back({"the controls file", input::ControlsFilePath()});
  std::error_code ec;
  int count = 0;
  const std::string art = files::folders.art + "Graphics";
  // A listing error or the 1000th entry ends the loop, keeping what was found.
  for (fs::directory_iterator it(art, ec), end; !ec && it != end && count < kMostArtFiles;
       it.increment(ec), ++count)
    in.push_back({"the art file", it->path().string()});
  for (const std::string& music : sound::MusicFileNames(files::MusicFolder(files::folders)))
    in.push_back({"the music file", music});
  return in;
}

std::vector<RoleFile> RunOutputs(const CommandLine& cl) {
  std::vector<RoleFile> out;
  AddIfGiven(out, "--trace", cl.trace_file);
  AddIfGiven(out, "--snapshot", cl.snapshot_file);
  AddIfGiven(out, "--record", cl.record_file);
  AddIfGiven(out, "--audio-out", cl.audio_out);
  if (WindowGameIsKept(cl)) {
    out.push_back({"the last game's recording", files::GamePath("data/last.rec")});
    out.push_back({"the recording before it", files::GamePath("data/last-1.rec")});
  }
  return out;
}

bool CheckOutputRoles(const CommandLine& cl, std::string& error) {
  const std::vector<RoleFile> inputs = RunInputs(cl), outputs = RunOutputs(cl);
  const auto clash = [&](const RoleFile& out, const RoleFile& other) {
    error = out.role + " " + files::Printable(out.path) + " names the same file as " + other.role + " " +
            files::Printable(other.path) + "; give it a file of its own";
    return false;
  };
  // Each output meets every input, then only the outputs before it, so each pair is compared once.
  for (size_t o = 0; o < outputs.size(); ++o) {
    const RoleFile& out = outputs[o];
    for (const RoleFile& in : inputs)
      if (SameFile(out.path, in.path)) return clash(out, in);
    for (size_t e = 0; e < o; ++e) {
      const RoleFile& earlier = outputs[e];
      // --record data/last.rec: the window game's recording goes there once.
      const bool kept_twice = earlier.role == "--record" && out.role == "the last game's recording";
      if (!kept_twice && SameFile(out.path, earlier.path)) return clash(earlier, out);
    }
  }
  return true;
}

}  // namespace app
