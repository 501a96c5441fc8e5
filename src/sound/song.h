#pragma once
// A piece of music as data: a tempo, tracks (an instrument each) and notes on a grid of
// sixteenth notes. The sequencer (sequencer.h) plays it; compositions.cpp writes the three pieces.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace sound {

enum class Instrument : uint8_t { kPad, kBass, kPluck, kLead, kBell, kBrass, kKick, kSnare, kHat, kTimpani };

struct Track {
  Instrument instrument;
  float gain;  // linear
  float pan;   // -1 left .. 1 right
};

struct Note {
  int step;          // sixteenth from the start of the piece
  int length;        // sixteenths held
  uint8_t track;     // index into Song::tracks
  uint8_t pitch;     // MIDI note number
  uint8_t velocity;  // 1..127
};

struct Song {
  float bpm = 120;
  int steps = 0;    // the length of the piece in sixteenths; it loops from there to step 0
  float level = 1;  // the piece's gain in the mix (the boss's piece louder, the calm one softer)
  std::vector<Track> tracks;
  std::vector<Note> notes;  // sorted by step
  // The harmony the notes are written in, for checking them: the key's seven pitch classes
  // (0 = C), the chord of each bar as pitch classes, and the notes meant to stand outside both
  // (passing notes) as (step, pitch).
  std::array<int, 7> scale{};
  std::vector<std::vector<int>> chords;
  std::vector<std::pair<int, int>> passing;
};

// Whether the instrument is a drum (no pitch to check).
inline bool IsDrum(Instrument i) {
  return i == Instrument::kKick || i == Instrument::kSnare || i == Instrument::kHat;
}

// The first sample of a step, so the loop has a whole number of samples and no drift.
int64_t StepSample(const Song& song, int step);

}  // namespace sound
