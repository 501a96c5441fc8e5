/*
 * Builds the read-only sound library: renders every effect, composes every piece and, for each
 * piece, takes the first regular file among its four extensions as the player's music.
 * MusicFileNames lists those same candidate paths in the same order, and PieceForName maps only
 * the .mp3 names back to pieces.
 */
#include "sound/library.h"

#include <filesystem>

#include "sound/effects.h"

namespace sound {
namespace {

// The index of each name is the Piece value it belongs to, since both lookups cast the index to
// Piece.
constexpr const char* kNames[kPieceCount] = {"Sound/atmosphere", "Sound/battle", "Sound/endgame",
                                             "Sound/boss"};

}  // namespace

std::vector<std::string> MusicFileNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const char* piece : kNames)
    for (const char* ext : {".mp3", ".ogg", ".flac", ".wav"}) {
      const std::string name = std::string(piece) + ext;
      // An empty folder gives bare relative names, matching the paths BuildLibrary checks.
      names.push_back(folder.empty() ? name : (std::filesystem::path(folder) / name).string());
    }
  return names;
}

std::optional<Piece> PieceForName(const std::string& file_name) {
  for (int p = 0; p < kPieceCount; ++p)
    if (file_name == std::string(kNames[p]) + ".mp3") return static_cast<Piece>(p);
  return std::nullopt;
}

Library BuildLibrary(const std::string& folder, std::vector<std::string>& warnings) {
  Library lib;
  // Entry 0 stays empty; effects are numbered from 1.
  for (int e = 1; e <= platform::kSoundCount; ++e)
    lib.effects[e] = RenderEffect(static_cast<platform::Sound>(e));
  namespace fs = std::filesystem;
  for (int p = 0; p < kPieceCount; ++p) {
    (void)Composition(static_cast<Piece>(p));  // composed now rather than on the audio thread
    for (const char* ext : {".mp3", ".ogg", ".flac", ".wav"}) {
      const std::string name = std::string(kNames[p]) + ext;
      const fs::path path = folder.empty() ? fs::path(name) : fs::path(folder) / name;
      std::error_code ec;
      // The error_code overload does not throw: an unreadable path counts as absent.
      if (!fs::is_regular_file(path, ec)) continue;
      DecodedMusic music;
      std::string error;
      if (DecodeMusicFile(path.string(), music, error)) {
        lib.files[p] = std::move(music);
      } else {
        warnings.push_back("cannot play the music " + path.string() + " (" + error + "); playing our own");
      }
      // The first regular file ends the search even if it failed to decode, so files[p] stays
      // empty and the composition plays.
      break;
    }
  }
  return lib;
}

}  // namespace sound
