#pragma once
// Everything the mixers play, made once at start-up and then only read (by the game thread's
// file mixer and the audio thread's mixer alike): the fourteen effects and, for each piece of
// music, our composition or the player's own file in its place.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/sound.h"
#include "sound/compositions.h"
#include "sound/music_file.h"

namespace sound {

struct Library {
  std::array<std::vector<float>, platform::kSoundCount + 1> effects;  // by entry, 0 unused
  std::array<std::optional<DecodedMusic>, kPieceCount> files;         // a player's file, if any
};

// The piece a music hook's file name asks for ("Sound/battle.mp3" ...); nullopt for any other.
std::optional<Piece> PieceForName(const std::string& file_name);

// Every file name BuildLibrary(folder, ...) may read as a player's music, so that no output
// is ever written over one.
std::vector<std::string> MusicFileNames(const std::string& folder);

// Renders the effects and looks in folder (files::MusicFolder: the data folder or beside the art) for the
// player's music: for "Sound/battle.mp3" the files Sound/battle.mp3, .ogg, .flac and .wav, the first found.
// A file that cannot be decoded is passed over with one line in warnings; ours plays instead.
Library BuildLibrary(const std::string& folder, std::vector<std::string>& warnings);

}  // namespace sound
