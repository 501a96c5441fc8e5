#pragma once
// The game's four pieces of music, composed in code.
#include <array>
#include <vector>

#include "sound/song.h"

namespace sound {

enum class Piece { kAtmosphere, kBattle, kEndgame, kBoss };
constexpr int kPieceCount = 4;

// The piece, built once on first use (the same notes on every run).
const Song& Composition(Piece piece);

// The scale heard over a chord: the key's pitch classes, where a chord tone from outside the key
// (the C sharp of A major in D minor) takes the place of the key's tone a semitone from it, sorted
// from C up. Every pitched note of a piece is in this scale of its bar, or named as passing.
std::array<int, 7> ScaleOverChord(const std::array<int, 7>& scale, const std::vector<int>& chord);

}  // namespace sound
