// The mixer: volumes, merging, caps and ranks of the voices, stereo, the music's switches, resumes
// and fades, the offset of the whole mix, the command ring, the limiter's ceiling.
#include "sound/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "sound/compositions.h"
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
  for (int v = 2; v <= 3; ++v) EXPECT_NEAR(level[v] / level[v - 1], 2.0, 0.02) << v;
  // At full volume the mix runs hot enough for the limiter to hold its peaks: louder still, by
  // less than the doubling.
  EXPECT_GT(level[4] / level[3], 1.4);
  EXPECT_LE(level[4] / level[3], 2.0 + 0.02);
  // A change is heard at once: within 10 ms the new volume holds.
  sound::Mixer m(Lib());
  m.Apply({Kind::kMusic, static_cast<int>(sound::Piece::kBattle)});
  Mix(m, 48000);
  m.Apply({Kind::kVolumes, 3, 0});
  Mix(m, 480 + sound::Limiter::kLatencyFrames);
  EXPECT_TRUE(Silent(m, 4800));
}

int VoicesOf(const sound::Mixer& m, int entry) {
  int n = 0;
  for (int v = 0; v < sound::kVoices; ++v) n += m.VoiceEntry(v) == entry;
  return n;
}

// The voice playing entry that started as the serial-th sound, or -1.
int VoiceWith(const sound::Mixer& m, int entry, uint64_t serial) {
  for (int v = 0; v < sound::kVoices; ++v)
    if (m.VoiceEntry(v) == entry && m.VoiceSerial(v) == serial) return v;
  return -1;
}

TEST(SoundMixer, StartsOfOneEffectInOneMomentMergeAndEachEffectKeepsToItsCap) {
  // Sixteen large explosions in one frame: one voice, at most 3 dB louder than one alone.
  sound::Mixer one(Lib()), many(Lib());
  for (sound::Mixer* m : {&one, &many}) m->Apply({Kind::kVolumes, 2, 0});
  one.Apply({Kind::kEffect, 3});
  for (int i = 0; i < 16; ++i) many.Apply({Kind::kEffect, 3, 0, i % 2 ? 0.5f : -0.5f});
  EXPECT_EQ(VoicesOf(many, 3), 1);
  const double ratio = Rms(Mix(many, 24000)) / Rms(Mix(one, 24000));
  EXPECT_GT(ratio, 1.1);
  EXPECT_LE(ratio, std::pow(10.0, 3.0 / 20.0) + 1e-3);
  // Sixteen in sixteen frames: never more voices than the cap, the newest kept.
  sound::Mixer m(Lib());
  for (int i = 0; i < 16; ++i) {
    m.Apply({Kind::kEffect, 3});
    m.Apply({Kind::kEffect, 1});
    Mix(m, 800);
    EXPECT_LE(VoicesOf(m, 3), 3);
    EXPECT_LE(VoicesOf(m, 1), 2);
  }
  EXPECT_EQ(VoicesOf(m, 3), 3);
  EXPECT_GE(VoiceWith(m, 3, 31), 0);  // the last explosion started is playing
  EXPECT_EQ(sound::VoiceCap(3), 3);
  EXPECT_EQ(sound::VoiceCap(1), 2);
  // The stolen sounds die away instead of stopping dead: no jump in the wave.
  const std::vector<float> out = Mix(m, 4800);
  float jump = 0;
  for (size_t i = 2; i < out.size(); i += 2) jump = std::max(jump, std::fabs(out[i] - out[i - 2]));
  EXPECT_LT(jump, 0.2f);
  // Voices free themselves when their sound ends.
  Mix(m, 2 * 48000);
  for (int v = 0; v < sound::kVoices; ++v) EXPECT_EQ(m.VoiceEntry(v), 0) << v;
}

TEST(SoundMixer, ABurstNeverCutsTheAlarmTheVortexOrAPurchase) {
  using platform::Sound;
  for (Sound kept :
       {Sound::kLowShieldAlarm, Sound::kVortexCapture, Sound::kShieldRepairBought, Sound::kEquipmentBought}) {
    sound::Mixer m(Lib());
    const int entry = static_cast<int>(kept);
    m.Apply({Kind::kEffect, entry});
    // Every frame of a heavy fight, for as long as the sound lasts: every other effect, twice.
    const int frames = static_cast<int>(Lib().effects[entry].size()) / 960 - 1;
    for (int frame = 0; frame < frames; ++frame) {
      for (int e = 1; e <= platform::kSoundCount; ++e)
        if (e != entry) m.Apply({Kind::kEffect, e, 0, frame % 2 ? 0.7f : -0.7f});
      Mix(m, 480);
      EXPECT_GE(VoiceWith(m, entry, 1), 0) << entry << " frame " << frame;
      for (int e = 1; e <= platform::kSoundCount; ++e)
        if (e != entry) m.Apply({Kind::kEffect, e});
      Mix(m, 480);
      EXPECT_GE(VoiceWith(m, entry, 1), 0) << entry << " frame " << frame;
    }
  }
  // The lowest ranks give way first: a gun for a purchase, never the other way round.
  EXPECT_LT(sound::VoiceRank(static_cast<int>(Sound::kLightEnemyGun)),
            sound::VoiceRank(static_cast<int>(Sound::kEquipmentBought)));
}

TEST(SoundMixer, APannedEffectIsLouderOnItsSideAndTheCentreIsEqual) {
  const struct {
    float pan;
    double low, high;  // right over left, in RMS
  } kCases[] = {{0, 1, 1}, {0.7f, 4, 5}, {1, 4, 5}, {-0.7f, 0.2, 0.25}};
  for (const auto& c : kCases) {
    sound::Mixer m(Lib());
    m.Apply({Kind::kVolumes, 2, 0});
    m.Apply({Kind::kEffect, 9, 0, c.pan});
    const std::vector<float> out = Mix(m, 24000);
    double l = 0, r = 0;
    for (size_t i = 0; i < out.size(); i += 2) {
      l += out[i] * out[i];
      r += out[i + 1] * out[i + 1];
    }
    const double ratio = std::sqrt(r / l);
    EXPECT_GE(ratio, c.low - 1e-6) << c.pan;
    EXPECT_LE(ratio, c.high + 1e-6) << c.pan;
  }
}

TEST(SoundMixer, TheWholeMixCarriesNoOffset) {
  // The alarm's pulse wave, the cannon and the explosions over the battle music, as in play.
  sound::Mixer m(Lib());
  m.Apply({Kind::kMusic, static_cast<int>(sound::Piece::kBattle)});
  double sum[2] = {0, 0};
  int64_t frames = 0;
  for (int k = 0; k < 40; ++k) {
    m.Apply({Kind::kEffect, static_cast<int>(platform::Sound::kLowShieldAlarm), 0, 0.35f});
    if (k % 2 == 0) m.Apply({Kind::kEffect, static_cast<int>(platform::Sound::kPlayerCannon), 0, -0.35f});
    if (k % 5 == 0) m.Apply({Kind::kEffect, static_cast<int>(platform::Sound::kLargeExplosion), 0, 0.2f});
    const std::vector<float> out = Mix(m, 12000);
    if (k < 4) continue;  // the high-pass settles in the first second
    for (size_t i = 0; i < out.size(); i += 2) {
      sum[0] += out[i];
      sum[1] += out[i + 1];
    }
    frames += 12000;
  }
  EXPECT_LT(std::fabs(sum[0] / static_cast<double>(frames)), 0.0005);
  EXPECT_LT(std::fabs(sum[1] / static_cast<double>(frames)), 0.0005);
}

TEST(SoundMixer, AFullRingDropsOnlyEffectsAndCountsThem) {
  auto queue = std::make_unique<sound::CommandQueue>();
  int pushed = 0;
  while (queue->Push({Kind::kEffect, 1})) ++pushed;  // the first refused is counted
  EXPECT_EQ(queue->Dropped(), 1u);
  EXPECT_TRUE(queue->Push({Kind::kVolumes, 1, 2}));
  EXPECT_TRUE(queue->Push({Kind::kStopMusic}));
  EXPECT_TRUE(queue->Push({Kind::kMusic, 2}));
  EXPECT_FALSE(queue->Push({Kind::kEffect, 3}));
  EXPECT_EQ(queue->Dropped(), 2u);
  // The reader takes one; the next music change still goes after the waiting one.
  sound::Command c;
  ASSERT_TRUE(queue->Pop(c));
  EXPECT_TRUE(queue->Push({Kind::kMusic, 1}));
  int effects = 0;
  std::vector<Command> rest;
  while (queue->Pop(c)) {
    if (c.kind == Kind::kEffect) {
      ++effects;
      EXPECT_TRUE(rest.empty());  // the ring's effects come first
    } else {
      rest.push_back(c);
    }
  }
  EXPECT_EQ(effects, pushed - 1);
  ASSERT_EQ(rest.size(), 2u);
  EXPECT_EQ(rest[0].kind, Kind::kMusic);
  EXPECT_EQ(rest[0].a, 1);  // the newest music
  EXPECT_EQ(rest[1].kind, Kind::kVolumes);
  EXPECT_EQ(rest[1].a, 1);
  EXPECT_EQ(rest[1].b, 2);
  // Then the ring is used again.
  EXPECT_TRUE(queue->Push({Kind::kMusic, 0}));
  ASSERT_TRUE(queue->Pop(c));
  EXPECT_EQ(c.kind, Kind::kMusic);
  EXPECT_FALSE(queue->Pop(c));
}

TEST(SoundMixer, MusicGoesOnWhileItsNameStaysAndAPieceIsTakenUpAtTheBarItLeft) {
  sound::Mixer m(Lib());
  const int battle = static_cast<int>(sound::Piece::kBattle);
  const int calm = static_cast<int>(sound::Piece::kAtmosphere);
  const sound::Song& battle_song = sound::Composition(sound::Piece::kBattle);
  EXPECT_EQ(m.MusicPiece(), -1);
  m.Apply({Kind::kMusic, battle});
  Mix(m, 24000);
  EXPECT_EQ(m.MusicPosition(), 24000);
  m.Apply({Kind::kMusic, battle});  // the same name: it goes on
  Mix(m, 24000);
  EXPECT_EQ(m.MusicPosition(), 48000);
  // A stop and the same name in one moment (a new stage): it goes on.
  m.Apply({Kind::kStopMusic});
  m.Apply({Kind::kMusic, battle});
  Mix(m, 200000);
  EXPECT_EQ(m.MusicPosition(), 248000);
  m.Apply({Kind::kMusic, calm});  // another: from its start, the first time
  EXPECT_EQ(m.MusicPiece(), calm);
  EXPECT_EQ(m.MusicPosition(), 0);
  Mix(m, 100000);
  // The battle again: from the start of the bar where it was left (bar 2 holds sample 248000).
  m.Apply({Kind::kMusic, battle});
  ASSERT_LE(sound::StepSample(battle_song, 32), 248000);
  ASSERT_GT(sound::StepSample(battle_song, 48), 248000);
  EXPECT_EQ(m.MusicPosition(), sound::StepSample(battle_song, 32));
  // The calm piece again while it still fades out: it comes back where it is.
  m.Apply({Kind::kStopMusic});
  EXPECT_EQ(m.MusicPiece(), -1);
  m.Apply({Kind::kMusic, calm});
  EXPECT_EQ(m.MusicPiece(), calm);
  EXPECT_EQ(m.MusicPosition(), 100000);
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
