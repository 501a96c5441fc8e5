#include "sound/compositions.h"

#include <algorithm>
#include <array>
#include <vector>

#include "sound/random.h"

namespace sound {
namespace {

constexpr int kBar = 16;  // sixteenths in a bar of four beats

int PitchClass(int p) { return ((p % 12) + 12) % 12; }

// A chord: its root (MIDI) and the intervals of its tones above the root.
struct Chord {
  int root;
  std::array<int, 4> tones;  // the fourth may repeat the octave
};
constexpr std::array<int, 4> kMinor7 = {0, 3, 7, 10}, kMajor7 = {0, 4, 7, 11}, kMajor = {0, 4, 7, 12},
                             kMinor = {0, 3, 7, 12}, kSus4 = {0, 5, 7, 12}, kPower = {0, 7, 12, 19};

std::vector<int> ChordClasses(const Chord& c) {
  std::vector<int> out;
  for (int t : c.tones)
    if (std::find(out.begin(), out.end(), PitchClass(c.root + t)) == out.end())
      out.push_back(PitchClass(c.root + t));
  return out;
}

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
  // A note meant to stand outside the key and the chord (a chromatic passing or approach note).
  void Passing(int track, int step, int length, int pitch, int velocity) {
    Note(track, step, length, pitch, velocity);
    song_.passing.push_back({step, pitch});
  }
  Song Finish(const std::array<int, 7>& scale, const std::vector<Chord>& chords, float level) {
    song_.steps = static_cast<int>(chords.size()) * kBar;
    song_.level = level;
    song_.scale = scale;
    for (const Chord& c : chords) song_.chords.push_back(ChordClasses(c));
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

using Scale = std::array<int, 7>;  // pitch classes sorted from C up

bool InScale(const Scale& s, int pitch) {
  return std::find(s.begin(), s.end(), PitchClass(pitch)) != s.end();
}
// A pitch as a count of scale steps (seven to the octave); a pitch outside the scale counts as
// the scale tone below it.
int Degree(const Scale& s, int pitch) {
  while (!InScale(s, pitch)) --pitch;
  const int octave = (pitch - PitchClass(pitch)) / 12;
  return 7 * octave + static_cast<int>(std::find(s.begin(), s.end(), PitchClass(pitch)) - s.begin());
}
int PitchOfDegree(const Scale& s, int degree) {
  const int octave = degree >= 0 ? degree / 7 : (degree - 6) / 7;
  return 12 * octave + s[degree - 7 * octave];
}
// Into low..high (at least an octave apart) by whole octaves, keeping the note's name.
int Fold(int pitch, int low, int high) {
  while (pitch < low) pitch += 12;
  while (pitch > high) pitch -= 12;
  return pitch;
}

// A melody line over the chords: strong beats on chord tones, steps of the scale between, phrases
// of four bars of which the second is the first again moved by scale steps to its own chords, with
// a new ending, as a tune would have. Every note is in the scale heard over its bar's chord.
void Melody(Composer& k, int track, const std::vector<Chord>& chords, const std::array<int, 7>& key,
            int first_bar, int bars, int low, uint64_t seed, int velocity, bool long_notes) {
  Random rng(seed);
  const int high = low + 19;
  struct Sung {
    int offset, pitch, length;
  };
  std::vector<Sung> phrase;  // offset in sixteenths from the melody's start
  auto over = [&](int bar) { return ScaleOverChord(key, ChordClasses(chords[bar % chords.size()])); };
  int pitch = ToneAbove(chords[first_bar % chords.size()], low + 5, 0);
  for (int bar = 0; bar < bars; ++bar) {
    const bool repeat = (bar / 4) % 2 == 1 && bar % 4 != 3;  // the answer echoes the call
    const Chord& chord = chords[(first_bar + bar) % chords.size()];
    const Scale scale = over(first_bar + bar);
    const int start = (first_bar + bar) * kBar;
    if (repeat) {
      // Same rhythm and shape as four bars before, moved by the scale steps between the roots.
      const Chord& then = chords[(first_bar + bar - 4) % chords.size()];
      const Scale was = over(first_bar + bar - 4);
      int shift = (Degree(scale, chord.root) - Degree(was, then.root)) % 7;
      if (shift > 3) shift -= 7;
      if (shift < -3) shift += 7;
      const int from = (bar - 4) * kBar;
      const size_t count = phrase.size();
      for (size_t i = 0; i < count; ++i) {
        if (phrase[i].offset < from || phrase[i].offset >= from + kBar) continue;
        const int p = Fold(PitchOfDegree(scale, Degree(was, phrase[i].pitch) + shift), low, high);
        k.Note(track, start + phrase[i].offset - from, phrase[i].length, p, velocity);
        phrase.push_back({bar * kBar + phrase[i].offset - from, p, phrase[i].length});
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
        pitch = PitchOfDegree(scale, Degree(scale, pitch) + (rng.Next() < 0.5 ? -1 : 1));
      }
      pitch = Fold(pitch, low, high);
      const bool rest = s != 0 && rng.Next() < 0.12;
      if (!rest) {
        const int held = std::max(1, l - (l > 1 ? 1 : 0));
        k.Note(track, start + s, held, pitch, velocity - static_cast<int>(rng.Next() * 16));
        phrase.push_back({bar * kBar + s, pitch, held});
      }
      s += l;
    }
  }
}

Chord C(int root, const std::array<int, 4>& tones) { return {root, tones}; }

}  // namespace

std::array<int, 7> ScaleOverChord(const std::array<int, 7>& key, const std::vector<int>& chord) {
  std::array<int, 7> out;
  for (int i = 0; i < 7; ++i) out[i] = PitchClass(key[i]);
  auto has = [](const std::array<int, 7>& s, int pc) { return std::find(s.begin(), s.end(), pc) != s.end(); };
  auto is_chord = [&](int pc) { return std::find(chord.begin(), chord.end(), pc) != chord.end(); };
  // Two semitones in a row (A, B flat, B) sound like no scale at all.
  auto clustered = [&](const std::array<int, 7>& s) {
    for (int pc : s)
      if (has(s, PitchClass(pc + 1)) && has(s, PitchClass(pc + 2))) return true;
    return false;
  };
  for (int t : chord) {
    if (has(out, t)) continue;
    // The key's tone a semitone below (raised) or above (lowered) gives way, never the tonic.
    for (int neighbour : {PitchClass(t - 1), PitchClass(t + 1)}) {
      if (!has(out, neighbour) || is_chord(neighbour) || neighbour == PitchClass(key[0])) continue;
      std::array<int, 7> tried = out;
      *std::find(tried.begin(), tried.end(), neighbour) = t;
      if (clustered(tried)) continue;
      out = tried;
      break;
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

namespace {

// The keys, in the order of their scales from the tonic.
constexpr std::array<int, 7> kDAeolian = {2, 4, 5, 7, 9, 10, 0};
constexpr std::array<int, 7> kEAeolian = {4, 6, 7, 9, 11, 0, 2};
constexpr std::array<int, 7> kCMajor = {0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> kAAeolian = {9, 11, 0, 2, 4, 5, 7};

// Calm, for the menu, the shop and the final score: slow pads, a bell arpeggio that breathes, a
// soft bass, and in the second half a slow tune. D Aeolian (natural minor), 72 beats a minute,
// 24 bars (80 s).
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
  Melody(k, tune, chords, kDAeolian, 8, 16, 74, 11, 95, true);
  return k.Finish(kDAeolian, chords, 0.75f);
}

// Driving, for play. E Aeolian, 138 beats a minute, 40 bars (69.6 s), in sections that differ in
// groove: intro (bars 0-3, half-time kick, long bass), A (4-11, four on the floor, the bass running
// in eighths), B (12-19, a syncopated kick and bass in 3-3-2, sixteenth hats with open ones
// between the beats, the tune), breakdown (20-23, no drums, pads and the arpeggio, a snare roll
// into), C (24-31, new chords, the drums and a sixteenth bass at full drive, the long tune high
// up), A again with the tune (32-39).
Song Battle() {
  Composer k(138);
  const int kick = k.AddTrack(Instrument::kKick, 0.3f, 0.0f);
  const int snare = k.AddTrack(Instrument::kSnare, 0.4f, 0.05f);
  const int hat = k.AddTrack(Instrument::kHat, 0.4f, -0.3f);
  const int bass = k.AddTrack(Instrument::kBass, 0.2f, 0.0f);
  const int arp = k.AddTrack(Instrument::kPluck, 0.18f, 0.4f);
  const int lead = k.AddTrack(Instrument::kLead, 0.3f, -0.15f);
  const int pad = k.AddTrack(Instrument::kPad, 0.1f, 0.0f);
  const std::vector<Chord> verse = {C(40, kMinor), C(40, kMinor), C(36, kMajor), C(36, kMajor),
                                    C(38, kMajor), C(38, kMajor), C(35, kMinor), C(35, kMinor)};
  const std::vector<Chord> breakdown = {C(45, kMinor), C(45, kMinor), C(36, kMajor), C(38, kMajor)};
  const std::vector<Chord> bridge = {C(45, kMinor), C(36, kMajor), C(38, kMajor), C(40, kMinor),
                                     C(45, kMinor), C(43, kMajor), C(35, kPower), C(35, kMajor)};
  enum Section { kIntro, kA, kB, kBreak, kC };
  std::vector<Chord> chords;
  std::vector<Section> sections;
  for (int bar = 0; bar < 40; ++bar) {
    const Section sec = bar < 4    ? kIntro
                        : bar < 12 ? kA
                        : bar < 20 ? kB
                        : bar < 24 ? kBreak
                        : bar < 32 ? kC
                                   : kA;
    sections.push_back(sec);
    // The verse's chords from their first at the start of each section that uses them.
    const int first = sec == kIntro ? 0 : sec == kB ? 12 : bar < 12 ? 4 : 32;
    chords.push_back(sec == kBreak ? breakdown[bar - 20]
                     : sec == kC   ? bridge[bar - 24]
                                   : verse[(bar - first) % 8]);
  }
  for (int bar = 0; bar < 40; ++bar) {
    const Chord& c = chords[bar];
    const Section sec = sections[bar];
    const int s = bar * kBar;
    const bool fill = bar % 4 == 3;
    const int low = c.root - 12 + 12 * (c.root < 38);  // the bass's root
    switch (sec) {
      case kIntro:
        k.Note(kick, s, 1, 36, 115);
        k.Note(kick, s + 8, 1, 36, 100);
        for (int h = 0; h < 16; h += 4) k.Note(hat, s + h + 2, 1, 42, 70);
        k.Note(bass, s, 7, low, 100);
        k.Note(bass, s + 8, 7, low + 7, 85);
        break;
      case kA: {
        for (int b = 0; b < 4; ++b) k.Note(kick, s + 4 * b, 1, 36, 120);
        if (bar % 2 == 1) k.Note(kick, s + 14, 1, 36, 90);
        k.Note(snare, s + 4, 1, 38, 110);
        k.Note(snare, s + 12, 1, 38, 110);
        for (int h = 0; h < 16; h += 2) k.Note(hat, s + h, 1, h % 8 == 6 ? 80 : 42, h % 4 ? 70 : 100);
        static constexpr int kRun[8] = {0, 0, 12, 0, 0, 7, 12, 0};
        for (int e = 0; e < 8; ++e) k.Note(bass, s + 2 * e, 2, low + kRun[e], 95 + (e % 2 ? 0 : 20));
        break;
      }
      case kB: {
        for (int at : {0, 6, 10}) k.Note(kick, s + at, 1, 36, at == 0 ? 120 : 105);
        k.Note(snare, s + 4, 1, 38, 110);
        k.Note(snare, s + 12, 1, 38, 110);
        k.Note(snare, s + 15, 1, 38, 45);  // a ghost note
        for (int h = 0; h < 16; ++h)
          k.Note(hat, s + h, 1, h % 4 == 2 ? 80 : 42, h % 4 == 2 ? 95 : (h % 2 ? 55 : 80));
        static constexpr int kAt[6] = {0, 3, 6, 8, 11, 14}, kUp[6] = {0, 0, 12, 0, 7, 12},
                             kLen[6] = {3, 3, 2, 3, 3, 2};
        for (int e = 0; e < 6; ++e)
          k.Note(bass, s + kAt[e], kLen[e], low + kUp[e], e == 0 || e == 3 ? 118 : 100);
        break;
      }
      case kBreak:
        k.Note(bass, s, kBar, low, 80);
        for (int h = 0; h < 16; h += 8) k.Note(hat, s + h + 4, 1, 80, 50);
        if (bar == 23)
          for (int r = 0; r < 16; ++r) k.Note(snare, s + r, 1, 38, 35 + 5 * r);
        break;
      case kC: {
        for (int b = 0; b < 4; ++b) k.Note(kick, s + 4 * b, 1, 36, 124);
        k.Note(kick, s + 10, 1, 36, 95);
        k.Note(snare, s + 4, 1, 38, 118);
        k.Note(snare, s + 12, 1, 38, 118);
        for (int h = 0; h < 16; ++h) k.Note(hat, s + h, 1, h % 4 == 2 ? 80 : 42, h % 2 ? 70 : 100);
        for (int e = 0; e < 16; ++e)
          k.Note(bass, s + e, 1, low + (e % 4 == 2 ? 12 : 0), e % 4 == 0 ? 120 : 90);
        break;
      }
    }
    if (fill && (sec == kA || sec == kB || sec == kC))
      for (int r = 13; r < 16; ++r) k.Note(snare, s + r, 1, 38, 60 + 15 * (r - 13));
    // The arpeggio: from the intro's third bar on, softer in the breakdown, climbing in C.
    if (bar >= 2) {
      static constexpr int kArp[16] = {0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2, 3, 1, 2, 0, 2};
      static constexpr int kClimb[16] = {0, 1, 2, 3, 4, 5, 6, 7, 6, 5, 4, 3, 2, 3, 4, 5};
      const int quiet = sec == kIntro ? 35 : sec == kBreak ? 15 : 0;
      for (int i = 0; i < 16; ++i) {
        const int pattern = sec == kC ? kClimb[i] : kArp[i];
        k.Note(arp, s + i, 1, ToneAbove(c, 64, pattern % 4) + 12 * (pattern / 4),
               (i % 4 == 0 ? 110 : 75) - quiet);
      }
    }
    if (sec == kB || sec == kBreak || sec == kC || sec == kIntro)
      for (int i = 0; i < 3; ++i) k.Note(pad, s, kBar, ToneAbove(c, 55, i), sec == kBreak ? 120 : 70);
  }
  Melody(k, lead, chords, kEAeolian, 12, 8, 71, 7, 105, false);
  Melody(k, lead, chords, kEAeolian, 24, 8, 76, 9, 100, true);
  Melody(k, lead, chords, kEAeolian, 32, 8, 71, 7, 105, false);
  return k.Finish(kEAeolian, chords, 1.12f);
}

// Triumphant, for the ending: brass chords, timpani, a fanfare on the brass, bells and a shaker
// on top. C major with a borrowed B flat chord, 104 beats a minute, 28 bars (64.6 s): eight bars
// of held chords, then the march.
Song Endgame() {
  Composer k(104);
  const int brass = k.AddTrack(Instrument::kBrass, 0.192f, -0.2f);
  const int fanfare = k.AddTrack(Instrument::kBrass, 0.256f, 0.15f);
  const int timp = k.AddTrack(Instrument::kTimpani, 0.56f, 0.0f);
  const int snare = k.AddTrack(Instrument::kSnare, 0.32f, 0.1f);
  const int bass = k.AddTrack(Instrument::kBass, 0.4f, 0.0f);
  const int bell = k.AddTrack(Instrument::kBell, 0.2f, 0.45f);
  const int pad = k.AddTrack(Instrument::kPad, 0.16f, 0.0f);
  const int shaker = k.AddTrack(Instrument::kHat, 0.3f, -0.35f);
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
      for (int h = 0; h < 16; h += 2) k.Note(shaker, s + h, 1, 42, h % 4 ? 60 : 95);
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
    for (int i = 0; i < 4; ++i)
      k.Note(bell, s + 4 * i, 4, ToneAbove(c, bar >= 8 ? 84 : 76, (i * 2 + bar) % 4), bar >= 8 ? 80 : 60);
    for (int i = 0; i < 2; ++i) k.Note(pad, s, kBar, ToneAbove(c, 60, i + 1), 60);
  }
  Melody(k, fanfare, chords, kCMajor, 4, 8, 67, 21, 110, true);
  Melody(k, fanfare, chords, kCMajor, 16, 12, 67, 23, 115, false);
  return k.Finish(kCMajor, chords, 1.0f);
}

// Menacing, for the boss stage: a sixteenth bass ostinato under brass stabs and timpani, the
// dominant chord major (G sharp over E, the harmonic minor's pull home). A Aeolian, 150 beats a
// minute, 40 bars (64 s): intro (0-3, timpani, kick, a brass blow on each bar, the bass), A (4-11, full drums
// and the stabs), B (12-19, a broken kick, the tune), breakdown (20-23, pads, timpani rolls, the bass walking
// up chromatically into), A again with a long tune over it (24-31), B again (32-39).
Song Boss() {
  Composer k(150);
  const int kick = k.AddTrack(Instrument::kKick, 0.3f, 0.0f);
  const int snare = k.AddTrack(Instrument::kSnare, 0.4f, -0.05f);
  const int hat = k.AddTrack(Instrument::kHat, 0.4f, 0.3f);
  const int bass = k.AddTrack(Instrument::kBass, 0.18f, 0.0f);
  const int stab = k.AddTrack(Instrument::kBrass, 0.2f, -0.25f);
  const int lead = k.AddTrack(Instrument::kLead, 0.3f, 0.15f);
  const int timp = k.AddTrack(Instrument::kTimpani, 0.35f, 0.0f);
  const int pad = k.AddTrack(Instrument::kPad, 0.1f, 0.0f);
  const std::vector<Chord> cycle = {C(45, kMinor), C(45, kMinor), C(41, kMajor), C(41, kMajor),
                                    C(38, kMinor), C(38, kMinor), C(40, kMajor), C(40, kMajor)};
  const std::vector<Chord> answer = {C(41, kMajor), C(43, kMajor), C(45, kMinor), C(45, kMinor),
                                     C(38, kMinor), C(40, kMajor), C(45, kMinor), C(40, kMajor)};
  std::vector<Chord> chords;
  for (int bar = 0; bar < 40; ++bar)
    chords.push_back(bar >= 12 && bar < 20 ? answer[bar - 12]
                     : bar >= 32           ? answer[bar - 32]
                                           : cycle[bar % 8]);
  for (int bar = 0; bar < 40; ++bar) {
    const Chord& c = chords[bar];
    const int s = bar * kBar;
    const bool intro = bar < 4, b_part = (bar >= 12 && bar < 20) || bar >= 32, brk = bar >= 20 && bar < 24;
    const int low = c.root - 12 + 12 * (c.root < 40);
    if (!brk) {
      static constexpr int kOstinato[16] = {0, 0, 12, 0, 0, 7, 0, 12, 0, 0, 12, 0, 7, 0, 12, 7};
      for (int e = 0; e < 16; ++e) k.Note(bass, s + e, 1, low + kOstinato[e], e % 4 == 0 ? 120 : 88);
    } else {
      k.Note(bass, s, bar == 23 ? 12 : kBar, low, 90);
    }
    if (intro || brk) {
      for (int b = 0; b < 4; ++b) k.Note(timp, s + 4 * b, 3, b % 2 ? low + 7 : low + 12, b == 0 ? 118 : 85);
      for (int i = 0; i < 3; ++i) k.Note(pad, s, kBar, ToneAbove(c, 57, i), 90);
      if (bar == 23) {
        // The walk up into the last part: E, F, F sharp (passing), G sharp.
        k.Note(bass, s + 12, 1, low, 100);
        k.Note(bass, s + 13, 1, low + 1, 100);
        k.Passing(bass, s + 14, 1, low + 2, 105);
        k.Note(bass, s + 15, 1, low + 4, 110);
        for (int r = 0; r < 16; ++r) k.Note(snare, s + r, 1, 38, 40 + 5 * r);
      }
      if (intro) {
        // The boss arrives with a blow on every bar and the kick already pounding.
        for (int h = 0; h < 16; h += 2) k.Note(hat, s + h, 1, 42, h % 4 ? 60 : 85);
        for (int b = 0; b < 4; ++b) k.Note(kick, s + 4 * b, 1, 36, b == 0 ? 122 : 108);
        for (int i = 0; i < 3; ++i) k.Note(stab, s, 3, ToneAbove(c, 57, i), 118);
      }
      continue;
    }
    if (b_part) {
      for (int at : {0, 3, 8, 11}) k.Note(kick, s + at, 1, 36, 118);
      for (int h = 0; h < 16; h += 2) k.Note(hat, s + h, 1, h % 4 == 2 ? 80 : 42, 85);
      for (int i = 0; i < 3; ++i) k.Note(stab, s + 6, 2, ToneAbove(c, 57, i), 100);
    } else {
      for (int b = 0; b < 4; ++b) k.Note(kick, s + 4 * b, 1, 36, 122);
      for (int h = 0; h < 16; ++h) k.Note(hat, s + h, 1, 42, h % 2 ? 60 : 95);
      for (int at : {0, 6})
        for (int i = 0; i < 3; ++i) k.Note(stab, s + at, 2, ToneAbove(c, 57, i), at == 0 ? 112 : 96);
    }
    k.Note(snare, s + 4, 1, 38, 112);
    k.Note(snare, s + 12, 1, 38, 112);
    if (bar % 4 == 3)
      for (int r = 13; r < 16; ++r) k.Note(snare, s + r, 1, 38, 65 + 15 * (r - 13));
    k.Note(timp, s, 3, low + 12, 100);
  }
  Melody(k, lead, chords, kAAeolian, 12, 8, 69, 31, 108, false);
  Melody(k, lead, chords, kAAeolian, 24, 8, 72, 37, 104, true);
  Melody(k, lead, chords, kAAeolian, 32, 8, 69, 31, 108, false);
  return k.Finish(kAAeolian, chords, 1.6f);
}

}  // namespace

const Song& Composition(Piece piece) {
  static const std::array<Song, kPieceCount> songs = {Atmosphere(), Battle(), Endgame(), Boss()};
  return songs[static_cast<int>(piece)];
}

}  // namespace sound
