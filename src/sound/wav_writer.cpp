/*
 * Writes 16-bit stereo WAV files as a stream. Open writes a header with sizes of zero, Write
 * converts samples to little-endian bytes in chunks of 256 frames and counts them, and Close seeks
 * back to rewrite the header with the real sizes. Check keeps the errno of the first failure and
 * latches failed_, which each later result reports.
 */
#include "sound/wav_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "files/files.h"
#include "sound/format.h"

namespace sound {
namespace {

// Little-endian, byte 0 lowest.
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

void WavHeader(int64_t frames, uint8_t out[44]) {
  // A RIFF file holds at most 4 GB; a longer recording keeps its sizes at the limit.
  const uint64_t data = std::min<uint64_t>(static_cast<uint64_t>(frames) * 4, 0xFFFFFFFFull - 36);
  std::memcpy(out, "RIFF", 4);
  Put32(out + 4, static_cast<uint32_t>(36 + data));
  std::memcpy(out + 8, "WAVEfmt ", 8);
  Put32(out + 16, 16);
  Put16(out + 20, 1);  // PCM
  Put16(out + 22, kChannels);
  Put32(out + 24, kSampleRate);
  Put32(out + 28, kSampleRate * kChannels * 2);
  Put16(out + 32, kChannels * 2);
  Put16(out + 34, 16);
  std::memcpy(out + 36, "data", 4);
  Put32(out + 40, static_cast<uint32_t>(data));
}

bool WavWriter::Open(const std::string& path) {
  Close();
  error_ = 0;
  file_ = files::OpenOutputFile(path);
  if (file_ == nullptr) {
    error_ = errno;
    return false;
  }
  frames_ = 0;
  failed_ = false;
  uint8_t header[44];
  WavHeader(0, header);
  Check(std::fwrite(header, 1, 44, file_) == 44);
  return !failed_;
}

void WavWriter::Write(const int16_t* stereo, int frames) {
  if (file_ == nullptr || frames <= 0) return;
  // Little-endian samples, whatever the machine.
  uint8_t bytes[4 * 256];
  while (frames > 0) {
    const int n = std::min(frames, 256);
    for (int i = 0; i < 2 * n; ++i) Put16(bytes + 2 * i, static_cast<uint16_t>(stereo[i]));
    Check(std::fwrite(bytes, 4, static_cast<size_t>(n), file_) == static_cast<size_t>(n));
    stereo += 2 * n;
    frames -= n;
    frames_ += n;
  }
}

void WavWriter::Check(bool ok) {
  if (ok) return;
  // Only the first failure sets error_; EIO stands in when errno is 0.
  if (!failed_) error_ = errno ? errno : EIO;
  failed_ = true;
}

bool WavWriter::Close() {
  // Closing again, or with no file open, reports only the earlier failures.
  if (file_ == nullptr) return !failed_;
  uint8_t header[44];
  WavHeader(frames_, header);
  // A file that is not seekable (a pipe) keeps the streamed header's sizes.
  const bool flushed = std::fflush(file_) == 0;
  Check(flushed);
  // The header is rewritten only after a successful flush and a seek to the start.
  if (flushed && std::fseek(file_, 0, SEEK_SET) == 0) Check(std::fwrite(header, 1, 44, file_) == 44);
  Check(std::fclose(file_) == 0);
  file_ = nullptr;
  return !failed_;
}

}  // namespace sound
