#pragma once
// A piece of music as data: a tempo, tracks (an instrument each) and notes on a grid of
// sixteenth notes. The sequencer (sequencer.h) plays it; compositions.cpp writes the three pieces.
#include <cstdint>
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
  int steps = 0;  // the length of the piece in sixteenths; it loops from there to step 0
  std::vector<Track> tracks;
  std::vector<Note> notes;  // sorted by step
};

// The first sample of a step, so the loop has a whole number of samples and no drift.
int64_t StepSample(const Song& song, int step);

}  // namespace sound
