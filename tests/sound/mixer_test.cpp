// The mixer: volumes, voice stealing, the music's switches and fades, the limiter's ceiling.
#include "sound/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "sound/library.h"

namespace sound_test {
namespace {

using sound::Command;
using Kind = sound::Command::Kind;

// The effects and our own music, no files.
const sound::Library& Lib() {
  static const sound::Library lib = [] {
    std::vector<std::string> warnings;
    return sound::BuildLibrary("/nonexistent-folder", warnings);
  }();
  return lib;
}

// What is heard: the 16-bit frames; true when every one is 0.
bool Silent(sound::Mixer& m, int frames) {
  std::vector<int16_t> out(2 * static_cast<size_t>(frames));
  m.Mix(out.data(), frames);
  for (int16_t v : out)
    if (v != 0) return false;
  return true;
}

std::vector<float> Mix(sound::Mixer& m, int frames) {
  std::vector<float> out(2 * static_cast<size_t>(frames));
  m.MixFloat(out.data(), frames);
  return out;
}

double Rms(const std::vector<float>& x, size_t from = 0, size_t to = SIZE_MAX) {
  to = std::min(to, x.size());
  double e = 0;
  for (size_t i = from; i < to; ++i) e += x[i] * x[i];
  return to > from ? std::sqrt(e / static_cast<double>(to - from)) : 0;
}

float Peak(const std::vector<float>& x) {
  float p = 0;
  for (float v : x) p = std::max(p, std::fabs(v));
  return p;
}

TEST(SoundMixer, VolumeCurveRunsFromSilenceToFullScaleInEvenSteps) {
  EXPECT_EQ(sound::VolumeGain(0), 0.0f);
  EXPECT_FLOAT_EQ(sound::VolumeGain(1), 0.125f);
  EXPECT_FLOAT_EQ(sound::VolumeGain(2), 0.25f);
  EXPECT_FLOAT_EQ(sound::VolumeGain(3), 0.5f);
  EXPECT_FLOAT_EQ(sound::VolumeGain(4), 1.0f);
}

TEST(SoundMixer, VolumeZeroIsSilenceAndEachStepUpDoublesTheLevel) {
  // The same small scene at each volume: music and a few effects.
  std::vector<double> level;
  for (int v = 0; v <= 4; ++v) {
    sound::Mixer m(Lib());
    m.Apply({Kind::kVolumes, v, v});
    Mix(m, 4800);  // the glide to the new volume is over
    m.Apply({Kind::kMusic, static_cast<int>(sound::Piece::kAtmosphere)});
    m.Apply({Kind::kEffect, 6});
    m.Apply({Kind::kEffect, 13});
    const std::vector<float> out = Mix(m, 48000);
    if (v == 0) {
      EXPECT_EQ(Peak(out), 0.0f);
    }
    level.push_back(Rms(out));
  }
  for (int v = 2; v <= 4; ++v) EXPECT_NEAR(level[v] / level[v - 1], 2.0, 0.02) << v;
  // A change is heard at once: within 10 ms the new volume holds.
  sound::Mixer m(Lib());
  m.Apply({Kind::kMusic, static_cast<int>(sound::Piece::kBattle)});
  Mix(m, 48000);
  m.Apply({Kind::kVolumes, 3, 0});
  Mix(m, 480 + sound::Limiter::kLatencyFrames);
  EXPECT_TRUE(Silent(m, 4800));
}

TEST(SoundMixer, ANewEffectTakesAFreeVoiceThenTheOldestOfItsEntryThenTheOldest) {
  sound::Mixer m(Lib());
  // Voice 0 plays entry 2; the others entry 3 (long explosions, so nothing ends meanwhile).
  m.Apply({Kind::kEffect, 2});
  for (int i = 1; i < sound::kVoices; ++i) m.Apply({Kind::kEffect, 3});
  for (int v = 0; v < sound::kVoices; ++v) EXPECT_EQ(m.VoiceEntry(v), v == 0 ? 2 : 3);
  Mix(m, 100);
  // A third: the oldest entry-3 voice (voice 1), not the oldest of all (voice 0).
  m.Apply({Kind::kEffect, 3});
  EXPECT_EQ(m.VoiceEntry(0), 2);
  EXPECT_EQ(m.VoiceSerial(1), 17u);
  // An entry with no voice of its own takes the oldest of all: voice 0.
  m.Apply({Kind::kEffect, 9});
  EXPECT_EQ(m.VoiceEntry(0), 9);
  EXPECT_EQ(m.VoiceSerial(0), 18u);
  // The stolen sounds die away instead of stopping dead: no jump in the wave.
  const std::vector<float> out = Mix(m, 4800);
  float jump = 0;
  for (size_t i = 2; i < out.size(); i += 2) jump = std::max(jump, std::fabs(out[i] - out[i - 2]));
  EXPECT_LT(jump, 0.2f);
  // Voices free themselves when their sound ends.
  Mix(m, 2 * 48000);
  for (int v = 0; v < sound::kVoices; ++v) EXPECT_EQ(m.VoiceEntry(v), 0) << v;
}

TEST(SoundMixer, MusicRestartsOnlyWhenTheNameChangesAndFadesOutQuickly) {
  sound::Mixer m(Lib());
  const int battle = static_cast<int>(sound::Piece::kBattle);
  const int calm = static_cast<int>(sound::Piece::kAtmosphere);
  EXPECT_EQ(m.MusicPiece(), -1);
  m.Apply({Kind::kMusic, battle});
  Mix(m, 24000);
  EXPECT_EQ(m.MusicPosition(), 24000);
  m.Apply({Kind::kMusic, battle});  // the same name: it goes on
  Mix(m, 24000);
  EXPECT_EQ(m.MusicPosition(), 48000);
  m.Apply({Kind::kMusic, calm});  // another: from its start
  EXPECT_EQ(m.MusicPiece(), calm);
  EXPECT_EQ(m.MusicPosition(), 0);
  Mix(m, 24000);
  // Stop: the same name afterwards starts from the beginning again.
  m.Apply({Kind::kStopMusic});
  EXPECT_EQ(m.MusicPiece(), -1);
  m.Apply({Kind::kMusic, calm});
  EXPECT_EQ(m.MusicPosition(), 0);
  Mix(m, 48000);
  // The stop fades: still heard at first, silent within 0.3 s.
  m.Apply({Kind::kStopMusic});
  const std::vector<float> fade = Mix(m, 14400);
  EXPECT_GT(Rms(fade, 0, 2 * 2400), 0.001);
  EXPECT_TRUE(Silent(m, 4800));
  // An unknown piece is silence.
  m.Apply({Kind::kMusic, 7});
  EXPECT_EQ(m.MusicPiece(), -1);
}

TEST(SoundMixer, ACrowdedSceneStaysBelowMinusOneDecibelWithoutHardClipping) {
  sound::Mixer m(Lib());
  m.Apply({Kind::kVolumes, 4, 4});
  m.Apply({Kind::kMusic, static_cast<int>(sound::Piece::kBattle)});
  std::vector<float> all;
  for (int k = 0; k < 20; ++k) {
    for (int v = 0; v < sound::kVoices; ++v) m.Apply({Kind::kEffect, 1 + (v + k) % 3});
    const std::vector<float> out = Mix(m, 4800);
    all.insert(all.end(), out.begin(), out.end());
  }
  EXPECT_LE(Peak(all), sound::kCeiling);
  EXPECT_GT(Peak(all), 0.5f);  // loud enough to have needed the limiter
  // Hard clipping would hold the ceiling for runs of samples; the limiter bends the gain instead.
  int run = 0, longest = 0;
  for (size_t i = 0; i < all.size(); i += 2) {
    run = std::fabs(all[i]) >= sound::kCeiling * 0.9999f ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  EXPECT_LE(longest, 2);
}

TEST(SoundMixer, TheSixteenBitMixIsTheFloatMixRounded) {
  sound::Mixer a(Lib()), b(Lib());
  for (sound::Mixer* m : {&a, &b}) {
    m->Apply({Kind::kMusic, static_cast<int>(sound::Piece::kEndgame)});
    m->Apply({Kind::kEffect, 12});
  }
  std::vector<int16_t> pcm(2 * 4800);
  a.Mix(pcm.data(), 4800);
  const std::vector<float> f = Mix(b, 4800);
  for (size_t i = 0; i < pcm.size(); ++i) ASSERT_EQ(pcm[i], std::lrint(f[i] * 32767.0f)) << i;
}

}  // namespace
}  // namespace sound_test
