#pragma once
// A player's own music file in place of one of ours: decoded by libsndfile (WAV, Ogg Vorbis, FLAC
// and MP3) block by block straight into 48 kHz 16-bit stereo, ready to loop. Bounded: a regular
// file of at most files::kMaxMusicBytes and at most ten minutes, so one piece takes at most
// about 115 MB and the file itself is never held whole.
#include <cstdint>
#include <string>
#include <vector>

namespace sound {

// The longest piece taken; a longer file is refused (our piece plays) rather than cut.
constexpr double kLongestMusicSeconds = 600;

struct DecodedMusic {
  std::vector<int16_t> stereo;  // interleaved, kSampleRate (16 bits: a long piece stays small)
  size_t loop_start = 0;        // the frame the loop goes back to (its end is blended into it)
};

// Decodes the file at path; false with a one-line reason when it cannot be read as sound: not a
// regular file, larger than the cap, longer than ten minutes, or no sound libsndfile knows.
bool DecodeMusicFile(const std::string& path, DecodedMusic& out, std::string& error);
// The same from bytes in memory (the fuzz target's entry as well), with the length limit given.
bool DecodeMusicBytes(const unsigned char* data, size_t size, DecodedMusic& out, std::string& error,
                      double longest_seconds = kLongestMusicSeconds);

}  // namespace sound
