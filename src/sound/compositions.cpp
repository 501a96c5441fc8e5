#include "sound/compositions.h"

#include <algorithm>
#include <array>
#include <vector>

#include "sound/random.h"

namespace sound {
namespace {

constexpr int kBar = 16;  // sixteenths in a bar of four beats

// A chord: its root (MIDI) and the intervals of its tones above the root.
struct Chord {
  int root;
  std::array<int, 4> tones;  // the fourth may repeat the octave
};
constexpr std::array<int, 4> kMinor7 = {0, 3, 7, 10}, kMajor7 = {0, 4, 7, 11}, kMajor = {0, 4, 7, 12},
                             kMinor = {0, 3, 7, 12}, kSus4 = {0, 5, 7, 12}, kPower = {0, 7, 12, 19};

class Composer {
 public:
  explicit Composer(float bpm) { song_.bpm = bpm; }
  int AddTrack(Instrument i, float gain, float pan) {
    song_.tracks.push_back({i, gain, pan});
    return static_cast<int>(song_.tracks.size()) - 1;
  }
  void Note(int track, int step, int length, int pitch, int velocity) {
    song_.notes.push_back({step, std::max(1, length), static_cast<uint8_t>(track),
                           static_cast<uint8_t>(pitch), static_cast<uint8_t>(std::clamp(velocity, 1, 127))});
  }
  Song Finish(int bars) {
    song_.steps = bars * kBar;
    std::stable_sort(song_.notes.begin(), song_.notes.end(),
                     [](const auto& a, const auto& b) { return a.step < b.step; });
    return song_;
  }

 private:
  Song song_;
};

// The chord tone nearest above or at `low` (for voicings that move little from chord to chord).
int ToneAbove(const Chord& c, int low, int index) {
  int p = c.root + c.tones[index % 4];
  while (p < low) p += 12;
  return p;
}

// A melody line over the chords: strong beats on chord tones, steps of the scale between, phrases
// of four bars of which the second is the first again with a new ending, as a tune would have.
void Melody(Composer& k, int track, const std::vector<Chord>& chords, int first_bar, int bars, int low,
            const std::array<int, 7>& scale, uint64_t seed, int velocity, bool long_notes) {
  Random rng(seed);
  std::vector<std::pair<int, int>> phrase;  // (offset in sixteenths, pitch)
  std::vector<int> lengths;
  auto scale_near = [&](int pitch, int move) {
    // Move by scale steps from the scale tone at or below pitch.
    int octave = (pitch - scale[0]) / 12, degree = 0;
    for (int d = 0; d < 7; ++d)
      if (scale[d] + 12 * octave <= pitch) degree = d;
    degree += move;
    while (degree < 0) degree += 7, --octave;
    while (degree >= 7) degree -= 7, ++octave;
    return scale[degree] + 12 * octave;
  };
  int pitch = ToneAbove(chords[first_bar % chords.size()], low + 5, 0);
  for (int bar = 0; bar < bars; ++bar) {
    const bool repeat = (bar / 4) % 2 == 1 && bar % 4 != 3;  // the answer echoes the call
    const Chord& chord = chords[(first_bar + bar) % chords.size()];
    const int start = (first_bar + bar) * kBar;
    if (repeat) {
      // Same rhythm and shape as four bars before, moved to this bar's chord.
      const int from = (bar - 4) * kBar;
      for (size_t i = 0; i < phrase.size(); ++i) {
        if (phrase[i].first < from || phrase[i].first >= from + kBar) continue;
        const int p = phrase[i].second - chords[(first_bar + bar - 4) % chords.size()].root + chord.root;
        k.Note(track, start + phrase[i].first - from, lengths[i], std::clamp(p, low, low + 19), velocity);
        phrase.push_back({bar * kBar + phrase[i].first - from, p});
        lengths.push_back(lengths[i]);
      }
      continue;
    }
    int s = 0;
    while (s < kBar) {
      const int len = long_notes ? (rng.Next() < 0.5 ? 4 : (rng.Next() < 0.5 ? 8 : 2))
                                 : (rng.Next() < 0.55 ? 2 : (rng.Next() < 0.6 ? 4 : 1));
      const int l = std::min(len, kBar - s);
      if (s % 4 == 0) {
        pitch = ToneAbove(chord, pitch - 4, static_cast<int>(rng.Next() * 3));
      } else {
        pitch = scale_near(pitch, rng.Next() < 0.5 ? -1 : 1);
      }
      pitch = std::clamp(pitch, low, low + 19);
      const bool rest = s != 0 && rng.Next() < 0.12;
      if (!rest) {
        k.Note(track, start + s, std::max(1, l - (l > 1 ? 1 : 0)), pitch,
               velocity - static_cast<int>(rng.Next() * 16));
        phrase.push_back({bar * kBar + s, pitch});
        lengths.push_back(std::max(1, l - (l > 1 ? 1 : 0)));
      }
      s += l;
    }
  }
}

Chord C(int root, const std::array<int, 4>& tones) { return {root, tones}; }

// Calm, for the menu, the shop and the final score: slow pads, a bell arpeggio that breathes, a
// soft bass, and in the second half a slow tune. D minor, 72 beats a minute, 24 bars (80 s).
Song Atmosphere() {
  Composer k(72);
  const int pad = k.AddTrack(Instrument::kPad, 0.32f, 0.0f);
  const int bass = k.AddTrack(Instrument::kBass, 0.44f, 0.0f);
  const int bell = k.AddTrack(Instrument::kBell, 0.24f, 0.35f);
  const int tune = k.AddTrack(Instrument::kBell, 0.28f, -0.3f);
  const std::vector<Chord> chords = {
      C(50, kMinor7), C(46, kMajor7), C(41, kMajor7), C(48, kSus4),   C(50, kMinor7), C(46, kMajor7),
      C(43, kMinor7), C(45, kSus4),   C(46, kMajor),  C(48, kMajor),  C(45, kMinor),  C(50, kMinor),
      C(43, kMinor7), C(46, kMajor7), C(48, kSus4),   C(48, kMajor),  C(50, kMinor7), C(46, kMajor7),
      C(41, kMajor7), C(48, kSus4),   C(43, kMinor7), C(46, kMajor7), C(45, kSus4),   C(45, kMajor)};
  static constexpr int kArp[8] = {0, 1, 2, 3, 2, 1, 2, 3};
  for (int bar = 0; bar < 24; ++bar) {
    const Chord& c = chords[bar];
    const int s = bar * kBar;
    for (int i = 0; i < 4; ++i) k.Note(pad, s, kBar, ToneAbove(c, 57, i), 80);
    k.Note(bass, s, 7, c.root - 12, 90);
    k.Note(bass, s + 8, 6, c.root - 12 + (bar % 2 ? 7 : 0), 70);
    for (int i = 0; i < 8; ++i) {
      if (bar < 4 && i % 2) continue;  // the start is sparser
      k.Note(bell, s + 2 * i, 2, ToneAbove(c, 69, kArp[i]), 70 + (i == 0 ? 25 : 0) - 3 * i);
    }
  }
  static constexpr std::array<int, 7> kDorianD = {62, 64, 65, 67, 69, 70, 72};
  Melody(k, tune, chords, 8, 16, 74, kDorianD, 11, 95, true);
  return k.Finish(24);
}

// Driving, for play: drums, a running bass in eighths, a sixteenth arpeggio and a lead. E minor,
// 138 beats a minute, 36 bars (62.6 s): intro, A, B with the tune, C on new chords, A again.
Song Battle() {
  Composer k(138);
  const int kick = k.AddTrack(Instrument::kKick, 0.5f, 0.0f);
  const int snare = k.AddTrack(Instrument::kSnare, 0.32f, 0.05f);
  const int hat = k.AddTrack(Instrument::kHat, 0.16f, -0.3f);
  const int bass = k.AddTrack(Instrument::kBass, 0.3f, 0.0f);
  const int arp = k.AddTrack(Instrument::kPluck, 0.12f, 0.4f);
  const int lead = k.AddTrack(Instrument::kLead, 0.13f, -0.15f);
  const int pad = k.AddTrack(Instrument::kPad, 0.08f, 0.0f);
  const std::vector<Chord> verse = {C(40, kMinor), C(36, kMajor), C(38, kMajor), C(35, kMinor)};
  const std::vector<Chord> bridge = {C(45, kMinor), C(36, kMajor), C(38, kMajor), C(40, kMinor),
                                     C(45, kMinor), C(43, kMajor), C(35, kPower), C(35, kMajor)};
  std::vector<Chord> chords;
  for (int bar = 0; bar < 36; ++bar)
    chords.push_back(bar >= 20 && bar < 28 ? bridge[bar - 20] : verse[(bar / 2) % 4]);
  for (int bar = 0; bar < 36; ++bar) {
    const Chord& c = chords[bar];
    const int s = bar * kBar;
    const bool intro = bar < 4, fill = bar % 4 == 3;
    // Drums: four on the floor with a pushed kick, snare on two and four, a roll before each turn.
    for (int b = 0; b < 4; ++b) k.Note(kick, s + 4 * b, 1, 36, 120);
    if (!intro && bar % 2 == 1) k.Note(kick, s + 14, 1, 36, 90);
    k.Note(snare, s + 4, 1, 38, 110);
    k.Note(snare, s + 12, 1, 38, 110);
    if (fill && !intro)
      for (int r = 13; r < 16; ++r) k.Note(snare, s + r, 1, 38, 60 + 15 * (r - 13));
    for (int h = 0; h < 16; h += intro ? 4 : 2) k.Note(hat, s + h, 1, h % 8 == 6 ? 80 : 42, h % 4 ? 60 : 90);
    // The bass runs in eighths: root, root, octave, root.
    static constexpr int kRun[8] = {0, 0, 12, 0, 0, 7, 12, 0};
    for (int e = 0; e < 8; ++e)
      k.Note(bass, s + 2 * e, 2, c.root - 12 + kRun[e] + 12 * (c.root < 38), 95 + (e % 2 ? 0 : 20));
    if (intro) continue;
    static constexpr int kArp[16] = {0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2, 3, 1, 2, 0, 2};
    for (int i = 0; i < 16; ++i) k.Note(arp, s + i, 1, ToneAbove(c, 64, kArp[i]), i % 4 == 0 ? 110 : 75);
    if (bar >= 12 && bar < 28)
      for (int i = 0; i < 3; ++i) k.Note(pad, s, kBar, ToneAbove(c, 55, i), 70);
  }
  static constexpr std::array<int, 7> kEMinor = {64, 66, 67, 69, 71, 72, 74};
  Melody(k, lead, chords, 12, 8, 71, kEMinor, 7, 105, false);
  Melody(k, lead, chords, 28, 8, 76, kEMinor, 9, 100, true);
  return k.Finish(36);
}

// Triumphant, for the ending: brass chords, timpani, a fanfare on the brass, bells on top. C major
// with a borrowed B flat, 104 beats a minute, 28 bars (64.6 s).
Song Endgame() {
  Composer k(104);
  const int brass = k.AddTrack(Instrument::kBrass, 0.192f, -0.2f);
  const int fanfare = k.AddTrack(Instrument::kBrass, 0.256f, 0.15f);
  const int timp = k.AddTrack(Instrument::kTimpani, 0.56f, 0.0f);
  const int snare = k.AddTrack(Instrument::kSnare, 0.32f, 0.1f);
  const int bass = k.AddTrack(Instrument::kBass, 0.4f, 0.0f);
  const int bell = k.AddTrack(Instrument::kBell, 0.144f, 0.45f);
  const int pad = k.AddTrack(Instrument::kPad, 0.16f, 0.0f);
  const std::vector<Chord> prog = {C(48, kMajor), C(43, kMajor), C(45, kMinor), C(41, kMajor),
                                   C(48, kMajor), C(46, kMajor), C(41, kMajor), C(43, kSus4)};
  std::vector<Chord> chords;
  for (int bar = 0; bar < 28; ++bar) chords.push_back(bar == 27 ? C(43, kMajor) : prog[bar % 8]);
  for (int bar = 0; bar < 28; ++bar) {
    const Chord& c = chords[bar];
    const int s = bar * kBar;
    // Brass: a long chord, or the marching rhythm (quarter, two eighths, quarter...) later on.
    if (bar < 8) {
      for (int i = 0; i < 3; ++i) k.Note(brass, s, kBar - 1, ToneAbove(c, 55, i), 85);
    } else {
      static constexpr int kHits[5][2] = {{0, 3}, {4, 2}, {6, 2}, {8, 4}, {12, 3}};
      for (const auto& h : kHits)
        for (int i = 0; i < 3; ++i) k.Note(brass, s + h[0], h[1], ToneAbove(c, 55, i), h[0] == 0 ? 105 : 85);
    }
    k.Note(timp, s, 4, c.root - 12 + 12 * (c.root < 43), 115);
    k.Note(timp, s + 8, 4, c.root - 5 + 12 * (c.root < 43) - 12 * (c.root >= 46), 90);
    if (bar % 4 == 3)
      for (int r = 8; r < 16; ++r) k.Note(snare, s + r, 1, 38, 50 + 8 * (r - 8));
    if (bar >= 4) {
      k.Note(bass, s, 6, c.root - 12, 105);
      k.Note(bass, s + 6, 2, c.root - 12, 80);
      k.Note(bass, s + 8, 8, c.root - 5, 95);
    }
    if (bar >= 8)
      for (int i = 0; i < 4; ++i) k.Note(bell, s + 4 * i, 4, ToneAbove(c, 76, (i * 2 + bar) % 4), 70);
    for (int i = 0; i < 2; ++i) k.Note(pad, s, kBar, ToneAbove(c, 60, i + 1), 60);
  }
  static constexpr std::array<int, 7> kCMajor = {60, 62, 64, 65, 67, 69, 71};
  Melody(k, fanfare, chords, 4, 8, 67, kCMajor, 21, 110, true);
  Melody(k, fanfare, chords, 16, 12, 67, kCMajor, 23, 115, false);
  return k.Finish(28);
}

}  // namespace

const Song& Composition(Piece piece) {
  static const std::array<Song, kPieceCount> songs = {Atmosphere(), Battle(), Endgame()};
  return songs[static_cast<int>(piece)];
}

}  // namespace sound
