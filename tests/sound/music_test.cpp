// The four pieces: long enough before they repeat, looping without a click, never short of
// voices, and louder than silence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "sound/compositions.h"
#include "sound/sequencer.h"

namespace sound_test {
namespace {

using sound::Piece;

const Piece kPieces[] = {Piece::kAtmosphere, Piece::kBattle, Piece::kEndgame, Piece::kBoss};

double SongSeconds(const sound::Song& s) {
  return static_cast<double>(sound::StepSample(s, s.steps)) / sound::kSampleRate;
}

// True when the notes shifted by period steps are the notes again (the piece repeats sooner).
bool RepeatsEvery(const sound::Song& s, int period) {
  if (s.steps % period != 0) return false;
  auto key = [&](const sound::Note& n) {
    return std::make_tuple((n.step + period) % s.steps, n.track, n.pitch, n.length, n.velocity);
  };
  std::vector<std::tuple<int, int, int, int, int>> shifted, original;
  for (const sound::Note& n : s.notes) {
    shifted.push_back(key(n));
    original.push_back(std::make_tuple(n.step, n.track, n.pitch, n.length, n.velocity));
  }
  std::sort(shifted.begin(), shifted.end());
  std::sort(original.begin(), original.end());
  return shifted == original;
}

TEST(SoundMusic, EachPieceLastsAMinuteBeforeItRepeats) {
  for (Piece p : kPieces) {
    const sound::Song& s = sound::Composition(p);
    EXPECT_GE(SongSeconds(s), 60.0) << static_cast<int>(p);
    EXPECT_FALSE(s.notes.empty());
    // No shorter period: no shift by whole bars that is shorter than a minute maps the notes
    // onto themselves.
    for (int period = 16; period < s.steps; period += 16) EXPECT_FALSE(RepeatsEvery(s, period)) << period;
    EXPECT_TRUE(RepeatsEvery(s, s.steps));  // the check itself sees a repeat when there is one
  }
}

// The largest second difference (a click's signature) within a window of frames, left channel.
double Roughness(const std::vector<float>& x, size_t from, size_t to) {
  double most = 0;
  for (size_t i = std::max<size_t>(from, 2); i < to; ++i)
    most = std::max<double>(most, std::fabs(x[2 * i] - 2 * x[2 * (i - 1)] + x[2 * (i - 2)]));
  return most;
}

TEST(SoundMusic, TheLoopJoinsWithoutAClickAndTheMusicIsHeard) {
  for (Piece p : kPieces) {
    const sound::Song& song = sound::Composition(p);
    sound::Sequencer seq(song);
    const int64_t loop = seq.LoopLength();
    // The last two seconds of the loop and the first two of the next pass.
    std::vector<float> skip(2 * 48000);
    for (int64_t done = 0; done < loop - 2 * 48000;) {
      const int n = static_cast<int>(std::min<int64_t>(48000, loop - 2 * 48000 - done));
      std::fill(skip.begin(), skip.end(), 0.0f);
      seq.Render(skip.data(), n, 1.0f);
      done += n;
    }
    std::vector<float> seam(2 * 4 * 48000, 0.0f);
    seq.Render(seam.data(), 4 * 48000, 1.0f);
    const size_t at = 2 * 48000;  // the loop point inside seam
    double energy = 0;
    for (float v : seam) energy += v * v;
    EXPECT_GT(std::sqrt(energy / static_cast<double>(seam.size())), 0.01) << static_cast<int>(p);
    // Around the loop point the wave is no rougher than in the music around it.
    const double at_seam = Roughness(seam, at - 48, at + 48);
    const double elsewhere = Roughness(seam, 0, seam.size() / 2);
    EXPECT_LE(at_seam, elsewhere + 1e-6) << static_cast<int>(p);
    // Every note found a free voice in the whole pass: none was cut short.
    EXPECT_EQ(seq.Steals(), 0) << static_cast<int>(p);
  }
}

TEST(SoundMusic, RestartPlaysTheSameSamplesAgain) {
  sound::Sequencer seq(sound::Composition(Piece::kBattle));
  std::vector<float> first(2 * 9600, 0.0f), again(2 * 9600, 0.0f);
  seq.Render(first.data(), 9600, 1.0f);
  EXPECT_EQ(seq.Position(), 9600);
  seq.Restart();
  EXPECT_EQ(seq.Position(), 0);
  seq.Render(again.data(), 9600, 1.0f);
  EXPECT_EQ(first, again);
}

}  // namespace
}  // namespace sound_test
