#pragma once
// The game's three pieces of music, composed in code.
#include "sound/song.h"

namespace sound {

enum class Piece { kAtmosphere, kBattle, kEndgame };
constexpr int kPieceCount = 3;

// The piece, built once on first use (the same notes on every run).
const Song& Composition(Piece piece);

}  // namespace sound
