// Every note of every piece in key: in the scale heard over the chord of each bar it sounds in,
// unless the piece names it as a passing note; and the scale over a chord from outside the key
// alters the right tone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sound/compositions.h"

namespace sound_test {
namespace {

using sound::Piece;

bool Has(const std::array<int, 7>& s, int pitch) {
  return std::find(s.begin(), s.end(), pitch % 12) != s.end();
}

TEST(SoundHarmony, EveryNoteIsInTheScaleOverItsChordsOrNamedAsPassing) {
  // The modes as the pieces name them: the intervals of each scale above its tonic.
  const std::vector<int> aeolian = {0, 2, 3, 5, 7, 8, 10}, ionian = {0, 2, 4, 5, 7, 9, 11};
  const struct {
    Piece piece;
    int tonic;
    std::vector<int> mode;
  } kPieces[] = {{Piece::kAtmosphere, 2, aeolian},
                 {Piece::kBattle, 4, aeolian},
                 {Piece::kEndgame, 0, ionian},
                 {Piece::kBoss, 9, aeolian}};
  for (const auto& p : kPieces) {
    const sound::Song& song = sound::Composition(p.piece);
    SCOPED_TRACE(static_cast<int>(p.piece));
    std::vector<int> intervals;
    for (int pc : song.scale) intervals.push_back((pc - p.tonic + 12) % 12);
    EXPECT_EQ(intervals, p.mode);
    ASSERT_EQ(song.chords.size() * 16, static_cast<size_t>(song.steps));
    int checked = 0;
    for (const sound::Note& n : song.notes) {
      if (sound::IsDrum(song.tracks[n.track].instrument)) continue;
      const bool passing = std::find(song.passing.begin(), song.passing.end(),
                                     std::make_pair(n.step, static_cast<int>(n.pitch))) != song.passing.end();
      const int last_bar = std::min((n.step + n.length - 1) / 16, static_cast<int>(song.chords.size()) - 1);
      for (int bar = n.step / 16; bar <= last_bar; ++bar) {
        const std::array<int, 7> scale = sound::ScaleOverChord(song.scale, song.chords[bar]);
        // A passing note stands outside on purpose; any other note belongs.
        EXPECT_NE(Has(scale, n.pitch), passing)
            << "note " << static_cast<int>(n.pitch) << " at step " << n.step << " in bar " << bar;
      }
      ++checked;
    }
    EXPECT_GT(checked, 100);  // the walk saw the piece's tunes, not just its drums
  }
}

TEST(SoundHarmony, AChordFromOutsideTheKeyAltersTheToneASemitoneFromIt) {
  const std::array<int, 7> d_minor = {2, 4, 5, 7, 9, 10, 0}, c_major = {0, 2, 4, 5, 7, 9, 11},
                           e_minor = {4, 6, 7, 9, 11, 0, 2}, a_minor = {9, 11, 0, 2, 4, 5, 7};
  const struct {
    std::array<int, 7> key;
    std::vector<int> chord;
    int gone, added;  // -1: the scale stays the key's
  } kCases[] = {
      {d_minor, {9, 1, 4}, 0, 1},     // A major in D minor: C sharp for C, the tonic kept
      {c_major, {10, 2, 5}, 11, 10},  // B flat major in C major: B flat for B, not A sharp for A
      {e_minor, {11, 3, 6}, 2, 3},    // B major in E minor: D sharp for D
      {a_minor, {4, 8, 11}, 7, 8},    // E major in A minor: G sharp for G
      {e_minor, {4, 7, 11}, -1, -1},  // the key's own chord changes nothing
  };
  for (const auto& c : kCases) {
    std::array<int, 7> key = c.key;
    std::sort(key.begin(), key.end());
    const std::array<int, 7> over = sound::ScaleOverChord(c.key, c.chord);
    if (c.gone < 0) {
      EXPECT_EQ(over, key);
      continue;
    }
    for (int pc = 0; pc < 12; ++pc)
      EXPECT_EQ(Has(over, pc), pc == c.added || (pc != c.gone && Has(key, pc))) << pc;
  }
}

}  // namespace
}  // namespace sound_test
