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

bool DecodeMusicBytes(const unsigned char*, size_t, DecodedMusic&, std::string& error, double) {
  error = "music files are not read in the browser";
  return false;
}

}  // namespace sound

#else

#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "files/files.h"
#include "sound/format.h"

namespace sound {
namespace {

// The loop's seam: the last 20 ms are blended into the 20 ms before the loop start.
constexpr size_t kSeamFrames = kSampleRate / 50;
constexpr sf_count_t kBlockFrames = 4096;

// libsndfile reads through its virtual I/O, from bytes in memory or from an open file (read as
// asked, never whole, and never past the size it had when opened).
struct Source {
  const unsigned char* data = nullptr;
  int fd = -1;
  sf_count_t size = 0, at = 0;
};
sf_count_t Length(void* user) { return static_cast<Source*>(user)->size; }
sf_count_t Seek(sf_count_t offset, int whence, void* user) {
  Source& s = *static_cast<Source*>(user);
  sf_count_t to = whence == SEEK_SET ? offset : whence == SEEK_CUR ? s.at + offset : s.size + offset;
  s.at = std::clamp<sf_count_t>(to, 0, s.size);
  return s.at;
}
sf_count_t Read(void* ptr, sf_count_t count, void* user) {
  Source& s = *static_cast<Source*>(user);
  const sf_count_t n = std::clamp<sf_count_t>(count, 0, s.size - s.at);
  if (s.data) {
    std::memcpy(ptr, s.data + s.at, static_cast<size_t>(n));
    s.at += n;
    return n;
  }
  sf_count_t got = 0;
  while (got < n) {
    const ssize_t r = ::pread(s.fd, static_cast<char*>(ptr) + got, static_cast<size_t>(n - got), s.at + got);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;  // an error or a file that shrank: the decoder sees the end
    got += r;
  }
  s.at += got;
  return got;
}
sf_count_t Write(const void*, sf_count_t, void*) { return 0; }
sf_count_t Tell(void* user) { return static_cast<Source*>(user)->at; }

// Takes the file's frames block by block and makes the piece from them as they come: 48 kHz by
// linear interpolation (music files are mostly 44.1 or 48 kHz already, and at these ratios the
// difference from a sinc resampler is not audible in a game's background), then 16 bits. Only the
// piece itself is kept, and the last 20 ms stay unrounded until the end, when they are blended
// into the start.
class PieceMaker {
 public:
  PieceMaker(int rate, size_t most_frames, DecodedMusic& out)
      : rate_(rate), step_(static_cast<double>(rate) / kSampleRate), out_(out) {
    out_.stereo.clear();
    out_.loop_start = 0;
    // Room for the longest piece at once, so the piece is never copied as it grows; only the pages
    // written take memory.
    out_.stereo.reserve(2 * (most_frames + 1));
  }

  // Frames of the file, interleaved stereo, clamped.
  void Take(const float* in, size_t frames) {
    for (size_t j = 0; j < frames; ++j) {
      window_.push_back(in[2 * j]);
      window_.push_back(in[2 * j + 1]);
      ++received_;
      if (rate_ == kSampleRate) {
        Emit(in[2 * j], in[2 * j + 1]);
        window_.clear();
        window_base_ = received_;
        continue;
      }
      // Every output frame whose two neighbours have arrived and that the frames so far already
      // call for (the piece has received_ / step_ frames, rounded down).
      for (;;) {
        const double at = static_cast<double>(next_) * step_;
        const size_t k = static_cast<size_t>(at);
        if (k + 1 >= received_ || static_cast<size_t>(static_cast<double>(received_) / step_) <= next_) break;
        EmitAt(at, k, k + 1);
        ++next_;
      }
      Trim();
    }
  }

  // The file has ended after total frames: the last output frames, then the seam.
  void Finish() {
    if (rate_ != kSampleRate && received_ > 0) {
      const size_t out_frames = static_cast<size_t>(static_cast<double>(received_) / step_);
      for (; next_ < out_frames; ++next_) {
        const double at = static_cast<double>(next_) * step_;
        const size_t k = static_cast<size_t>(at);
        EmitAt(at, k, std::min(k + 1, received_ - 1));
      }
    }
    const size_t frames = emitted_;
    if (frames > 4 * kSeamFrames) {
      out_.loop_start = kSeamFrames;
      for (size_t i = 0; i < kSeamFrames; ++i) {
        const float w = static_cast<float>(i) / kSeamFrames;
        for (int c = 0; c < 2; ++c) {
          float& end = pending_[2 * i + c];
          end = end * (1 - w) + head_[2 * i + c] * w;
        }
      }
    }
    for (float v : pending_) out_.stereo.push_back(Round(v));
    pending_.clear();
  }

  size_t Received() const { return received_; }

 private:
  static int16_t Round(float v) { return static_cast<int16_t>(std::lrint(v * 32767.0f)); }

  void EmitAt(double at, size_t k, size_t k1) {
    const float f = static_cast<float>(at - static_cast<double>(k));
    const float* a = &window_[2 * (k - window_base_)];
    const float* b = &window_[2 * (k1 - window_base_)];
    Emit(a[0] * (1 - f) + b[0] * f, a[1] * (1 - f) + b[1] * f);
  }

  // One output frame: the first 20 ms are kept for the seam, the latest 20 ms wait unrounded.
  void Emit(float left, float right) {
    if (emitted_ < kSeamFrames) {
      head_.push_back(left);
      head_.push_back(right);
    }
    ++emitted_;
    pending_.push_back(left);
    pending_.push_back(right);
    if (pending_.size() > 2 * kSeamFrames) {
      out_.stereo.push_back(Round(pending_[0]));
      out_.stereo.push_back(Round(pending_[1]));
      pending_.erase(pending_.begin(), pending_.begin() + 2);
    }
  }

  // Drops the file's frames no output frame needs any more.
  void Trim() {
    const size_t needed = static_cast<size_t>(static_cast<double>(next_) * step_);
    if (needed <= window_base_ + kBlockFrames) return;
    const size_t drop = needed - window_base_;
    window_.erase(window_.begin(), window_.begin() + static_cast<std::ptrdiff_t>(2 * drop));
    window_base_ += drop;
  }

  int rate_;
  double step_;
  DecodedMusic& out_;
  std::vector<float> window_;  // the file's frames from window_base_ on
  size_t window_base_ = 0, received_ = 0, next_ = 0, emitted_ = 0;
  std::vector<float> head_, pending_;
};

bool Decode(Source& source, DecodedMusic& out, std::string& error, double longest_seconds) {
  SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
  SF_INFO info{};
  SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &source);
  if (file == nullptr) {
    error = sf_strerror(nullptr);
    return false;
  }
  const auto fail = [&](const std::string& why) {
    sf_close(file);
    out = DecodedMusic{};
    error = why;
    return false;
  };
  if (info.channels < 1 || info.channels > 8 || info.samplerate < 8000 || info.samplerate > 192000)
    return fail("unsupported channels or sample rate");
  const std::string too_long = "longer than " + std::to_string(static_cast<int>(longest_seconds / 60)) +
                               " minutes" +
                               (longest_seconds < 60 ? " (" + std::to_string(longest_seconds) + " s)" : "");
  const auto most = static_cast<sf_count_t>(longest_seconds * info.samplerate);
  // A length the header gives is believed at once; one it hides is found out while decoding.
  if (info.frames > most && info.frames != SF_COUNT_MAX) return fail(too_long);
  PieceMaker maker(info.samplerate, static_cast<size_t>(longest_seconds * kSampleRate) + 1, out);
  std::vector<float> block(static_cast<size_t>(kBlockFrames) * static_cast<size_t>(info.channels));
  std::vector<float> stereo(2 * static_cast<size_t>(kBlockFrames));
  for (;;) {
    const sf_count_t n = sf_readf_float(file, block.data(), kBlockFrames);
    if (n <= 0) break;
    if (static_cast<sf_count_t>(maker.Received()) + n > most) return fail(too_long);
    for (sf_count_t i = 0; i < n; ++i) {
      const float* f = &block[static_cast<size_t>(i * info.channels)];
      // Mono plays on both sides; more than two channels keep the first two.
      for (int c = 0; c < 2; ++c) {
        const float v = f[info.channels > 1 ? c : 0];
        stereo[2 * static_cast<size_t>(i) + c] = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
      }
    }
    maker.Take(stereo.data(), static_cast<size_t>(n));
  }
  sf_close(file);
  if (maker.Received() == 0) {
    out = DecodedMusic{};
    error = "no sound in it";
    return false;
  }
  maker.Finish();
  if (out.stereo.size() < 2) {
    out = DecodedMusic{};
    error = "no sound in it";
    return false;
  }
  return true;
}

}  // namespace

bool DecodeMusicBytes(const unsigned char* data, size_t size, DecodedMusic& out, std::string& error,
                      double longest_seconds) {
  Source source;
  source.data = data;
  source.size = static_cast<sf_count_t>(size);
  return Decode(source, out, error, longest_seconds);
}

bool DecodeMusicFile(const std::string& path, DecodedMusic& out, std::string& error) {
  Source source;
  uint64_t size = 0;
  files::FileRead failure;
  source.fd = files::OpenInputFile(path, files::kMaxMusicBytes, size, failure);
  if (source.fd < 0) {
    error = files::ReadFailureText(failure, files::kMaxMusicBytes);
    return false;
  }
  source.size = static_cast<sf_count_t>(size);
  const bool ok = Decode(source, out, error, kLongestMusicSeconds);
  ::close(source.fd);
  return ok;
}

}  // namespace sound

#endif  // __EMSCRIPTEN__
