#pragma once
// Writes 16-bit stereo PCM WAV files at kSampleRate, streamed: the sizes in the header are filled
// in when the file is closed. The same frames always give the same bytes.
#include <cstdint>
#include <cstdio>
#include <string>

namespace sound {

class WavWriter {
 public:
  WavWriter() = default;
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;
  ~WavWriter() { Close(); }
  // Creates (empties) the file through the safe output path (never blocking, never through a
  // link) and writes a header; false when it cannot be written.
  bool Open(const std::string& path);
  // Appends frames of interleaved stereo.
  void Write(const int16_t* stereo, int frames);
  // Writes the final sizes and closes; false if any write failed.
  bool Close();
  int64_t Frames() const { return frames_; }
  // The errno of the first failed open or write, or 0 while all went well.
  int Error() const { return error_; }

 private:
  void Check(bool ok);
  std::FILE* file_ = nullptr;
  int64_t frames_ = 0;
  bool failed_ = false;
  int error_ = 0;
};

// The 44-byte header of a 16-bit stereo PCM file at kSampleRate holding frames frames.
void WavHeader(int64_t frames, uint8_t out[44]);

}  // namespace sound
