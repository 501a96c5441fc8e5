#include "sound/music_file.h"

#ifdef __EMSCRIPTEN__

// The browser plays our own pieces only: a player of the page has no game folder to put a file in
// (the page's folder belongs to whoever serves it, and only the art is packed with it), and the
// browser's own decoders answer only later, when the music has long been chosen. So no decoder is
// built in, and a file found all the same is refused with the usual warning: our piece plays.
namespace sound {

bool DecodeMusicFile(const std::string&, DecodedMusic&, std::string& error) {
  error = "music files are not read in the browser";
  return false;
}

bool DecodeMusicBytes(const unsigned char*, size_t, DecodedMusic&, std::string& error) {
  error = "music files are not read in the browser";
  return false;
}

}  // namespace sound

#else

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "sound/format.h"

namespace sound {
namespace {

// Ten minutes of music is plenty for a loop and bounds the memory a strange file can take.
constexpr double kLongestSeconds = 600;  // at most 110 MB
// The loop's seam: the last 20 ms are blended into the 20 ms before the loop start.
constexpr size_t kSeamFrames = kSampleRate / 50;

// libsndfile reads from our bytes through its virtual I/O.
struct Bytes {
  const unsigned char* data;
  sf_count_t size, at;
};
sf_count_t Length(void* user) { return static_cast<Bytes*>(user)->size; }
sf_count_t Seek(sf_count_t offset, int whence, void* user) {
  Bytes& b = *static_cast<Bytes*>(user);
  sf_count_t to = whence == SEEK_SET ? offset : whence == SEEK_CUR ? b.at + offset : b.size + offset;
  b.at = std::clamp<sf_count_t>(to, 0, b.size);
  return b.at;
}
sf_count_t Read(void* ptr, sf_count_t count, void* user) {
  Bytes& b = *static_cast<Bytes*>(user);
  const sf_count_t n = std::clamp<sf_count_t>(count, 0, b.size - b.at);
  std::memcpy(ptr, b.data + b.at, static_cast<size_t>(n));
  b.at += n;
  return n;
}
sf_count_t Write(const void*, sf_count_t, void*) { return 0; }
sf_count_t Tell(void* user) { return static_cast<Bytes*>(user)->at; }

// To 48 kHz by linear interpolation: music files are mostly 44.1 or 48 kHz already, and at these
// ratios the difference from a sinc resampler is not audible in a game's background.
std::vector<float> Resample(const std::vector<float>& in, int rate) {
  if (rate == kSampleRate) return in;
  const size_t frames = in.size() / 2;
  const double step = static_cast<double>(rate) / kSampleRate;
  const size_t out_frames = static_cast<size_t>(static_cast<double>(frames) / step);
  std::vector<float> out(out_frames * 2);
  for (size_t i = 0; i < out_frames; ++i) {
    const double at = static_cast<double>(i) * step;
    const size_t k = static_cast<size_t>(at);
    const float f = static_cast<float>(at - static_cast<double>(k));
    const size_t k1 = std::min(k + 1, frames - 1);
    for (int c = 0; c < 2; ++c) out[2 * i + c] = in[2 * k + c] * (1 - f) + in[2 * k1 + c] * f;
  }
  return out;
}

}  // namespace

bool DecodeMusicBytes(const unsigned char* data, size_t size, DecodedMusic& out, std::string& error) {
  Bytes bytes{data, static_cast<sf_count_t>(size), 0};
  SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
  SF_INFO info{};
  SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &bytes);
  if (file == nullptr) {
    error = sf_strerror(nullptr);
    return false;
  }
  std::vector<float> stereo;
  if (info.channels < 1 || info.channels > 8 || info.samplerate < 8000 || info.samplerate > 192000) {
    error = "unsupported channels or sample rate";
  } else {
    const sf_count_t most = static_cast<sf_count_t>(kLongestSeconds * info.samplerate);
    std::vector<float> block(4096 * static_cast<size_t>(info.channels));
    sf_count_t total = 0;
    for (;;) {
      const sf_count_t n = sf_readf_float(file, block.data(), 4096);
      if (n <= 0) break;
      for (sf_count_t i = 0; i < n; ++i) {
        const float* f = &block[static_cast<size_t>(i * info.channels)];
        // Mono plays on both sides; more than two channels keep the first two.
        stereo.push_back(f[0]);
        stereo.push_back(info.channels > 1 ? f[1] : f[0]);
      }
      total += n;
      if (total >= most) break;
    }
    if (stereo.empty()) error = "no sound in it";
  }
  sf_close(file);
  if (stereo.empty()) return false;
  for (float& v : stereo) v = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
  stereo = Resample(stereo, info.samplerate);
  // Blend the end into the frames before the loop start so the loop joins smoothly; a file too
  // short for a seam loops as it is.
  const size_t frames = stereo.size() / 2;
  out.loop_start = 0;
  if (frames > 4 * kSeamFrames) {
    out.loop_start = kSeamFrames;
    const size_t tail = frames - kSeamFrames;
    for (size_t i = 0; i < kSeamFrames; ++i) {
      const float w = static_cast<float>(i) / kSeamFrames;
      for (int c = 0; c < 2; ++c) {
        float& end = stereo[2 * (tail + i) + c];
        end = end * (1 - w) + stereo[2 * i + c] * w;
      }
    }
  }
  out.stereo.resize(stereo.size());
  for (size_t i = 0; i < stereo.size(); ++i)
    out.stereo[i] = static_cast<int16_t>(std::lrint(stereo[i] * 32767.0f));
  if (out.stereo.size() < 2) {
    error = "no sound in it";
    return false;
  }
  return true;
}

bool DecodeMusicFile(const std::string& path, DecodedMusic& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read it";
    return false;
  }
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
  return DecodeMusicBytes(bytes.data(), bytes.size(), out, error);
}

}  // namespace sound

#endif  // __EMSCRIPTEN__
