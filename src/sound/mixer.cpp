#include "sound/mixer.h"

#include <algorithm>
#include <cmath>

#include "sound/pan.h"

namespace sound {
namespace {

constexpr int kChunk = 256;
// A volume change glides over 10 ms: heard at once, without a zipper noise.
constexpr float kVolumeStep = 1.0f / (0.01f * kSampleRate);
constexpr int kStealFadeFrames = 96;  // 2 ms
// The balance, at the default volumes: the music alone near -22 LUFS, busy play's effects 3 to 5
// LU above it; the limiter takes the loudest bursts.
constexpr float kEffectsGain = 1.45f;
constexpr float kMusicGain = 1.6f;
// The effects' compression: above a level of the two channels' summed power of 0.12 (reached in
// the thick of a fight, seldom in a quiet stretch), each dB more becomes 0.4 dB.
constexpr float kCompressAbove = 0.12f;
constexpr float kCompressPower = -0.3f;  // power^-0.3 is amplitude^-0.6: 2.5 : 1
const float kLevelAttack = 1.0f - std::exp(-1.0f / (0.03f * kSampleRate));
const float kLevelRelease = 1.0f - std::exp(-1.0f / (0.4f * kSampleRate));
constexpr float kDcPole = 1.0f - kTwoPi * 5.0f / kSampleRate;

// How much each entry may vary from one play to the next (a fraction of its pitch): the sounds
// heard many times a second vary most, the signals of the screens not at all.
constexpr float kPitchVariation[platform::kSoundCount + 1] = {
    0, 0.04f, 0.06f, 0.04f, 0.05f, 0.03f, 0, 0.04f, 0.03f, 0, 0, 0, 0, 0, 0};
// By entry: cannon, small and large explosion, light gun, salvo, module, heavy gun, missile,
// vortex, transition, repair, equipment, score line, alarm.
constexpr int kCap[platform::kSoundCount + 1] = {0, 2, 3, 3, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
constexpr int kRank[platform::kSoundCount + 1] = {0, 1, 1, 2, 0, 0, 2, 0, 1, 3, 2, 3, 3, 2, 3};

float Toward(float from, float to, float step) {
  return from < to ? std::min(to, from + step) : std::max(to, from - step);
}

}  // namespace

float VolumeGain(int level) {
  if (level <= 0) return 0.0f;
  return std::exp2(static_cast<float>(std::min(level, 4) - 4));
}

int VoiceCap(int entry) { return entry >= 1 && entry <= platform::kSoundCount ? kCap[entry] : 0; }
int VoiceRank(int entry) { return entry >= 1 && entry <= platform::kSoundCount ? kRank[entry] : 0; }
float MergedGain(int n) { return n >= 3 ? Db(3.0f) : n == 2 ? Db(1.5f) : 1.0f; }

Mixer::MusicSlot Mixer::MakeSlot() {
  return MusicSlot{
      .sequencers = {Sequencer(Composition(Piece::kAtmosphere)), Sequencer(Composition(Piece::kBattle)),
                     Sequencer(Composition(Piece::kEndgame)), Sequencer(Composition(Piece::kBoss))}};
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
      StartEffect(c.a, c.pan);
      break;
    case Command::Kind::kMusic:
      StartMusic(c.a);
      break;
    case Command::Kind::kStopMusic:
      for (MusicSlot& m : music_) FadeOut(m);
      break;
    case Command::Kind::kVolumes:
      sfx_target_ = VolumeGain(c.a);
      music_target_ = VolumeGain(c.b);
      break;
  }
}

Mixer::Voice* Mixer::VoiceFor(int entry) {
  // At its cap, the entry's oldest voice gives way; otherwise a free voice; otherwise the oldest
  // of the lowest rank below or at the entry's own (none: the new sound is not heard).
  int count = 0;
  Voice* oldest_same = nullptr;
  for (Voice& c : voices_)
    if (c.entry == entry) {
      ++count;
      if (oldest_same == nullptr || c.serial < oldest_same->serial) oldest_same = &c;
    }
  if (count >= VoiceCap(entry)) return oldest_same;
  for (Voice& c : voices_)
    if (c.entry == 0) return &c;
  Voice* v = nullptr;
  for (Voice& c : voices_) {
    const int rank = VoiceRank(c.entry);
    if (rank > VoiceRank(entry)) continue;
    if (v == nullptr || rank < VoiceRank(v->entry) || (rank == VoiceRank(v->entry) && c.serial < v->serial))
      v = &c;
  }
  return v;
}

void Mixer::StartEffect(int entry, float pan) {
  if (entry < 1 || entry > platform::kSoundCount || lib_.effects[entry].empty()) return;
  // Starts of one effect in the same moment (a death pattern's blasts) make one voice, a little
  // louder, placed at their mean.
  for (Voice& c : voices_)
    if (c.entry == entry && c.fresh) {
      ++c.starts;
      c.pan += (pan - c.pan) / static_cast<float>(c.starts);
      const PanGains g = PanLaw(c.pan);
      c.left = g.left;
      c.right = g.right;
      c.gain = c.gain / MergedGain(c.starts - 1) * MergedGain(c.starts);
      return;
    }
  Voice* v = VoiceFor(entry);
  if (v == nullptr) return;
  if (v->entry != 0) {
    // The stolen sound dies away in a tail slot (the oldest tail gives way).
    Voice* tail = &tails_[0];
    for (Voice& t : tails_)
      if (t.fade < tail->fade) tail = &t;
    *tail = *v;
    tail->fade = kStealFadeFrames;
  }
  const float vary = kPitchVariation[entry];
  const PanGains g = PanLaw(pan);
  v->entry = entry;
  v->at = 0;
  v->rate = vary > 0 ? random_.Between(1.0f - vary, 1.0f + vary) : 1.0f;
  v->gain = vary > 0 ? random_.Between(0.85f, 1.0f) : 1.0f;
  v->pan = pan;
  v->left = g.left;
  v->right = g.right;
  v->starts = 1;
  v->fresh = true;
  v->serial = ++serial_;
  v->fade = 0;
}

void Mixer::FadeOut(MusicSlot& m) {
  if (!m.active || m.fading) return;
  m.fading = true;
  resume_at_[m.piece] = lib_.files[m.piece] ? m.file_at : m.sequencers[m.piece].Position();
}

void Mixer::StartMusic(int piece) {
  if (piece < 0 || piece >= kPieceCount) {
    Apply({Command::Kind::kStopMusic});
    return;
  }
  MusicSlot& now = music_[current_];
  MusicSlot& other = music_[current_ ^ 1];
  // The piece playing, or still fading out (a stop and a start in the same moment), goes on.
  if (now.active && now.piece == piece) {
    now.fading = false;
    return;
  }
  FadeOut(now);
  current_ ^= 1;
  if (other.active && other.piece == piece) {
    other.fading = false;  // fading out under the other piece: it comes back
    return;
  }
  // Any other piece carries on from the bar where it last stopped.
  MusicSlot& m = other;
  m.active = true;
  m.fading = false;
  m.piece = piece;
  m.gain = lib_.files[piece] ? 0.0f : 1.0f;  // a file may start loud: a short fade-in
  m.file_at = 0;
  if (lib_.files[piece]) {
    m.file_at = resume_at_[piece];
  } else {
    m.sequencers[piece].StartAtBarOf(resume_at_[piece]);
  }
}

void Mixer::RenderEffects(float* out, int frames) {
  auto play = [&](Voice& v) {
    if (v.entry == 0) return;
    v.fresh = false;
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
      out[2 * i] += x * v.left;
      out[2 * i + 1] += x * v.right;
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
    m.sequencers[m.piece].Render(buf, frames, Composition(static_cast<Piece>(m.piece)).level);
  }
  for (int i = 0; i < frames; ++i) {
    m.gain = m.fading ? std::max(0.0f, m.gain - fade_step) : std::min(1.0f, m.gain + in_step);
    out[2 * i] += buf[2 * i] * m.gain;
    out[2 * i + 1] += buf[2 * i + 1] * m.gain;
  }
  if (m.fading && m.gain <= 0.0f) m.active = false;
}

void Mixer::MixFloat(float* out, int frames) {
  while (frames > 0) {
    const int n = std::min(frames, kChunk);
    float fx[2 * kChunk] = {}, mu[2 * kChunk] = {};
    RenderEffects(fx, n);
    for (MusicSlot& m : music_) RenderMusic(m, mu, n);
    const float keep_e = keep_effects_ ? kEffectsGain : 0.0f, keep_m = keep_music_ ? kMusicGain : 0.0f;
    for (int i = 0; i < n; ++i) {
      sfx_gain_ = Toward(sfx_gain_, sfx_target_, kVolumeStep);
      music_gain_ = Toward(music_gain_, music_target_, kVolumeStep);
      // Pulse waves and the effects' sweeps carry a slow offset; a 5 Hz high-pass on each part
      // takes it off the whole mix and leaves the limiter the full range. It comes before the
      // volumes, so a volume of 0 is true silence at once.
      for (int k = 0; k < 4; ++k) {
        float& x = k < 2 ? fx[2 * i + k] : mu[2 * i + k - 2];
        dc_out_[k] = x - dc_in_[k] + kDcPole * dc_out_[k];
        dc_in_[k] = x;
        x = dc_out_[k];
      }
      float e = sfx_gain_ * keep_e;
      const float m = music_gain_ * keep_m;
      // The effects' level, followed quickly up and slowly down: in the thick of a fight the
      // effects are held down above the threshold (2.5 : 1), so the music is still heard.
      const float power = (fx[2 * i] * fx[2 * i] + fx[2 * i + 1] * fx[2 * i + 1]) * e * e;
      fx_level_ += (power > fx_level_ ? kLevelAttack : kLevelRelease) * (power - fx_level_);
      if (fx_level_ > kCompressAbove) e *= std::pow(fx_level_ / kCompressAbove, kCompressPower);
      for (int c = 0; c < 2; ++c) out[2 * i + c] = fx[2 * i + c] * e + mu[2 * i + c] * m;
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
