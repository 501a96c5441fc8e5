#include "sound/mixer.h"

#include <algorithm>
#include <cmath>

namespace sound {
namespace {

constexpr int kChunk = 256;
// A volume change glides over 10 ms: heard at once, without a zipper noise.
constexpr float kVolumeStep = 1.0f / (0.01f * kSampleRate);
constexpr int kStealFadeFrames = 96;  // 2 ms
// Headroom: a crowded scene rarely reaches the limiter.
constexpr float kEffectsGain = 0.7f;
constexpr float kMusicGain = 0.8f;
constexpr float kDcPole = 1.0f - kTwoPi * 5.0f / kSampleRate;

// How much each entry may vary from one play to the next (a fraction of its pitch): the sounds
// heard many times a second vary most, the signals of the screens not at all.
constexpr float kPitchVariation[platform::kSoundCount + 1] = {
    0, 0.04f, 0.06f, 0.04f, 0.05f, 0.03f, 0, 0.04f, 0.03f, 0, 0, 0, 0, 0, 0};

float Toward(float from, float to, float step) {
  return from < to ? std::min(to, from + step) : std::max(to, from - step);
}

}  // namespace

float VolumeGain(int level) {
  if (level <= 0) return 0.0f;
  return std::exp2(static_cast<float>(std::min(level, 4) - 4));
}

Mixer::MusicSlot Mixer::MakeSlot() {
  return MusicSlot{.sequencers = {Sequencer(Composition(Piece::kAtmosphere)),
                                  Sequencer(Composition(Piece::kBattle)),
                                  Sequencer(Composition(Piece::kEndgame))}};
}

Mixer::Mixer(const Library& lib)
    : lib_(lib),
      music_{MakeSlot(), MakeSlot()},
      sfx_target_(VolumeGain(3)),
      music_target_(VolumeGain(3)),
      sfx_gain_(sfx_target_),
      music_gain_(music_target_) {}

int Mixer::MusicPiece() const {
  const MusicSlot& m = music_[current_];
  return m.active && !m.fading ? m.piece : -1;
}

int64_t Mixer::MusicPosition() const {
  const MusicSlot& m = music_[current_];
  if (!m.active) return -1;
  return lib_.files[m.piece] ? m.file_at : m.sequencers[m.piece].Position();
}

void Mixer::Apply(const Command& c) {
  switch (c.kind) {
    case Command::Kind::kEffect:
      StartEffect(c.a);
      break;
    case Command::Kind::kMusic:
      StartMusic(c.a);
      break;
    case Command::Kind::kStopMusic:
      for (MusicSlot& m : music_) m.fading = true;
      break;
    case Command::Kind::kVolumes:
      sfx_target_ = VolumeGain(c.a);
      music_target_ = VolumeGain(c.b);
      break;
  }
}

void Mixer::StartEffect(int entry) {
  if (entry < 1 || entry > platform::kSoundCount || lib_.effects[entry].empty()) return;
  // A free voice; otherwise the oldest of the same entry; otherwise the oldest of all.
  Voice* v = nullptr;
  for (Voice& c : voices_)
    if (c.entry == 0) {
      v = &c;
      break;
    }
  for (int pass = 0; pass < 2 && v == nullptr; ++pass)
    for (Voice& c : voices_)
      if ((pass == 1 || c.entry == entry) && (v == nullptr || c.serial < v->serial)) v = &c;
  if (v->entry != 0) {
    // The stolen sound dies away in a tail slot (the oldest tail gives way).
    Voice* tail = &tails_[0];
    for (Voice& t : tails_)
      if (t.fade < tail->fade) tail = &t;
    *tail = *v;
    tail->fade = kStealFadeFrames;
  }
  const float vary = kPitchVariation[entry];
  v->entry = entry;
  v->at = 0;
  v->rate = vary > 0 ? random_.Between(1.0f - vary, 1.0f + vary) : 1.0f;
  v->gain = vary > 0 ? random_.Between(0.85f, 1.0f) : 1.0f;
  v->serial = ++serial_;
  v->fade = 0;
}

void Mixer::StartMusic(int piece) {
  if (piece < 0 || piece >= kPieceCount) {
    Apply({Command::Kind::kStopMusic});
    return;
  }
  // The same piece goes on as it is; any other change fades the old one out under the new.
  if (MusicPiece() == piece) return;
  MusicSlot& old = music_[current_];
  old.fading = true;
  current_ ^= 1;
  MusicSlot& m = music_[current_];
  m.active = true;
  m.fading = false;
  m.piece = piece;
  m.gain = lib_.files[piece] ? 0.0f : 1.0f;  // a file may start loud: a short fade-in
  m.file_at = 0;
  m.dc_in[0] = m.dc_in[1] = m.dc_out[0] = m.dc_out[1] = 0;
  m.sequencers[piece].Restart();
}

void Mixer::RenderEffects(float* out, int frames) {
  auto play = [&](Voice& v) {
    if (v.entry == 0) return;
    const std::vector<float>& s = lib_.effects[v.entry];
    const double last = static_cast<double>(s.size() - 1);
    for (int i = 0; i < frames; ++i) {
      if (v.at >= last || (v.fade < 0)) {
        v.entry = 0;
        return;
      }
      const size_t k = static_cast<size_t>(v.at);
      const float f = static_cast<float>(v.at - static_cast<double>(k));
      float x = (s[k] + (s[k + 1] - s[k]) * f) * v.gain;
      if (v.fade > 0) {
        x *= static_cast<float>(v.fade) / kStealFadeFrames;
        if (--v.fade == 0) v.fade = -1;
      }
      out[2 * i] += x;
      out[2 * i + 1] += x;
      v.at += v.rate;
    }
  };
  for (Voice& v : voices_) play(v);
  for (Voice& t : tails_) play(t);
}

void Mixer::RenderMusic(MusicSlot& m, float* out, int frames) {
  if (!m.active) return;
  const float fade_step = 1.0f / (kMusicFadeSeconds * kSampleRate);
  const float in_step = 1.0f / (0.01f * kSampleRate);
  float buf[2 * kChunk] = {};
  if (const auto& file = lib_.files[m.piece]) {
    const int64_t frames_in_file = static_cast<int64_t>(file->stereo.size() / 2);
    for (int i = 0; i < frames; ++i) {
      buf[2 * i] = file->stereo[2 * m.file_at] * (1.0f / 32768.0f);
      buf[2 * i + 1] = file->stereo[2 * m.file_at + 1] * (1.0f / 32768.0f);
      if (++m.file_at >= frames_in_file) m.file_at = static_cast<int64_t>(file->loop_start);
    }
  } else {
    m.sequencers[m.piece].Render(buf, frames, 1.0f);
  }
  for (int i = 0; i < frames; ++i) {
    m.gain = m.fading ? std::max(0.0f, m.gain - fade_step) : std::min(1.0f, m.gain + in_step);
    for (int c = 0; c < 2; ++c) {
      // Pulse waves carry a constant offset; taking it off (before the fade and the volume, so
      // that both reach true silence) leaves the limiter the full range.
      const float x = buf[2 * i + c];
      m.dc_out[c] = x - m.dc_in[c] + kDcPole * m.dc_out[c];
      m.dc_in[c] = x;
      out[2 * i + c] += m.dc_out[c] * m.gain;
    }
  }
  if (m.fading && m.gain <= 0.0f) m.active = false;
}

void Mixer::MixFloat(float* out, int frames) {
  while (frames > 0) {
    const int n = std::min(frames, kChunk);
    float fx[2 * kChunk] = {}, mu[2 * kChunk] = {};
    RenderEffects(fx, n);
    for (MusicSlot& m : music_) RenderMusic(m, mu, n);
    for (int i = 0; i < n; ++i) {
      sfx_gain_ = Toward(sfx_gain_, sfx_target_, kVolumeStep);
      music_gain_ = Toward(music_gain_, music_target_, kVolumeStep);
      const float e = sfx_gain_ * kEffectsGain, m = music_gain_ * kMusicGain;
      out[2 * i] = fx[2 * i] * e + mu[2 * i] * m;
      out[2 * i + 1] = fx[2 * i + 1] * e + mu[2 * i + 1] * m;
    }
    limiter_.Process(out, n);
    out += 2 * n;
    frames -= n;
  }
}

void Mixer::Mix(int16_t* out, int frames) {
  while (frames > 0) {
    const int n = std::min(frames, kChunk);
    MixFloat(scratch_.data(), n);
    for (int i = 0; i < 2 * n; ++i) out[i] = static_cast<int16_t>(std::lrint(scratch_[i] * 32767.0f));
    out += 2 * n;
    frames -= n;
  }
}

}  // namespace sound
