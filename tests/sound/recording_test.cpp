// --audio-out's pieces: the WAV header, the file in step with the clock's samples, the same bytes
// for the same calls; and a player's own music file, played or, when damaged, passed over.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "sound/library.h"
#include "sound/mixer.h"
#include "sound/recorder.h"
#include "sound/wav_writer.h"
#include "support/temp_folder.h"

namespace sound_test {
namespace {

namespace fs = std::filesystem;
using Kind = sound::Command::Kind;

using test_support::ReadFile;

uint32_t U32(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(b[at + i]);
  return v;
}

int16_t Sample(const std::string& b, size_t frame, int channel) {
  const size_t at = 44 + 4 * frame + 2 * channel;
  return static_cast<int16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

class SoundFiles : public ::testing::Test {
 protected:
  const sound::Library& Lib() {
    static const sound::Library lib = [] {
      std::vector<std::string> w;
      return sound::BuildLibrary("/nonexistent-folder", w);
    }();
    return lib;
  }
  const test_support::TempFolder folder{"quellmar-sound"};
  const fs::path dir = folder.Path();
};

TEST_F(SoundFiles, TheWavHeaderDescribesSixteenBitStereoAndItsLength) {
  sound::WavWriter w;
  ASSERT_TRUE(w.Open((dir / "a.wav").string()));
  const std::vector<int16_t> frames = {1, -1, 32767, -32768, 0, 256};
  w.Write(frames.data(), 3);
  ASSERT_TRUE(w.Close());
  const std::string b = ReadFile(dir / "a.wav");
  ASSERT_EQ(b.size(), 44u + 12u);
  EXPECT_EQ(b.substr(0, 4), "RIFF");
  EXPECT_EQ(U32(b, 4), 36u + 12u);
  EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(U32(b, 16), 16u);
  EXPECT_EQ(U32(b, 20), 1u | 2u << 16);  // PCM, two channels
  EXPECT_EQ(U32(b, 24), 48000u);
  EXPECT_EQ(U32(b, 28), 48000u * 4);
  EXPECT_EQ(U32(b, 32), 4u | 16u << 16);  // 4 bytes a frame, 16 bits
  EXPECT_EQ(b.substr(36, 4), "data");
  EXPECT_EQ(U32(b, 40), 12u);
  for (size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(Sample(b, i / 2, static_cast<int>(i % 2)), frames[i]);
  EXPECT_FALSE(w.Open((dir / "no-such-folder" / "a.wav").string()));
}

TEST_F(SoundFiles, AnEffectStartsAtTheClocksSampleAndTheSameCallsGiveTheSameBytes) {
  for (int run = 0; run < 2; ++run) {
    sound::Recorder r(Lib());
    ASSERT_TRUE(r.Open((dir / ("r" + std::to_string(run) + ".wav")).string(), 1000));
    r.AdvanceTo(5000);
    r.Apply({Kind::kEffect, 13}, 1000 + 12345);
    r.Apply({Kind::kEffect, 3}, 1000 + 30000);
    ASSERT_TRUE(r.Finish(1000 + 96000));
  }
  const std::string a = ReadFile(dir / "r0.wav");
  EXPECT_EQ(a, ReadFile(dir / "r1.wav"));
  ASSERT_EQ(a.size(), 44u + 4u * 96000u);
  size_t first = 0;
  while (first < 96000 && Sample(a, first, 0) == 0) ++first;
  // The score line's first sample is 0 by its fade-in; the sound shows within a few samples.
  EXPECT_GE(first, 12345u);
  EXPECT_LE(first, 12345u + 4u);
}

// A mono 16-bit WAV at rate with a sine of hz, made by hand.
std::string SineWav(int rate, double hz, double seconds) {
  const uint32_t n = static_cast<uint32_t>(rate * seconds);
  std::string b = "RIFF....WAVEfmt ";
  auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b += static_cast<char>(v >> (8 * i));
  };
  put(16, 4), put(1, 2), put(1, 2), put(rate, 4), put(rate * 2, 4), put(2, 2), put(16, 2);
  b += "data";
  put(n * 2, 4);
  for (uint32_t i = 0; i < n; ++i)
    put(static_cast<uint16_t>(static_cast<int16_t>(12000 * std::sin(6.2831853 * hz * i / rate))), 2);
  const uint32_t riff = static_cast<uint32_t>(b.size() - 8);
  for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<char>(riff >> (8 * i));
  return b;
}

TEST_F(SoundFiles, APlayersOwnFileReplacesOurPieceAndADamagedOneIsPassedOver) {
  fs::create_directories(dir / "Sound");
  std::ofstream(dir / "Sound/battle.wav", std::ios::binary) << SineWav(44100, 441, 2.0);
  std::ofstream(dir / "Sound/endgame.mp3", std::ios::binary) << "ID3 this is no music at all";
  std::vector<std::string> warnings;
  const sound::Library lib = sound::BuildLibrary(dir.string(), warnings);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("Sound/endgame.mp3"), std::string::npos) << warnings[0];
  EXPECT_FALSE(lib.files[static_cast<int>(sound::Piece::kAtmosphere)].has_value());  // missing: ours, quietly
  EXPECT_FALSE(lib.files[static_cast<int>(sound::Piece::kEndgame)].has_value());     // damaged: ours
  const auto& battle = lib.files[static_cast<int>(sound::Piece::kBattle)];
  ASSERT_TRUE(battle.has_value());
  // Resampled to 48 kHz: two seconds are 96000 frames, the sine on both sides.
  EXPECT_NEAR(static_cast<double>(battle->stereo.size() / 2), 96000.0, 2.0);
  EXPECT_EQ(battle->stereo[2 * 1000], battle->stereo[2 * 1000 + 1]);
  // The mixer plays it: 441 Hz zero crossings, 882 a second, in a second of the mix.
  sound::Mixer m(lib);
  m.Apply({Kind::kMusic, static_cast<int>(sound::Piece::kBattle)});
  std::vector<float> out(2 * 48000);
  m.MixFloat(out.data(), 48000);
  int crossings = 0;
  for (size_t i = 2 * 4800; i + 2 < out.size(); i += 2) crossings += (out[i] < 0) != (out[i + 2] < 0);
  EXPECT_NEAR(crossings, 882 * 0.9, 6);
  // It loops: after its end it goes on.
  m.MixFloat(out.data(), 48000);
  m.MixFloat(out.data(), 48000);
  float peak = 0;
  for (float v : out) peak = std::max(peak, std::fabs(v));
  EXPECT_GT(peak, 0.05f);
}

TEST_F(SoundFiles, DamagedMusicBytesAreRefusedWithAReason) {
  const std::string good = SineWav(22050, 300, 0.5);
  for (size_t cut : {size_t{0}, size_t{10}, size_t{43}, size_t{44}}) {
    sound::DecodedMusic out;
    std::string error;
    EXPECT_FALSE(
        sound::DecodeMusicBytes(reinterpret_cast<const unsigned char*>(good.data()), cut, out, error))
        << cut;
    EXPECT_FALSE(error.empty());
  }
  sound::DecodedMusic out;
  std::string error;
  EXPECT_TRUE(
      sound::DecodeMusicBytes(reinterpret_cast<const unsigned char*>(good.data()), good.size(), out, error));
}

}  // namespace
}  // namespace sound_test
