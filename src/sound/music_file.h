#pragma once
// A player's own music file in place of one of ours: read whole and decoded by libsndfile (WAV,
// Ogg Vorbis, FLAC and MP3), turned into 48 kHz stereo, ready to loop.
#include <cstdint>
#include <string>
#include <vector>

namespace sound {

struct DecodedMusic {
  std::vector<int16_t> stereo;  // interleaved, kSampleRate (16 bits: a long piece stays small)
  size_t loop_start = 0;        // the frame the loop goes back to (its end is blended into it)
};

// Decodes the file at path; false with a one-line reason when it cannot be read as sound.
bool DecodeMusicFile(const std::string& path, DecodedMusic& out, std::string& error);
// The same from bytes in memory (the fuzz target's entry as well).
bool DecodeMusicBytes(const unsigned char* data, size_t size, DecodedMusic& out, std::string& error);

}  // namespace sound
