// The game's own sound file: a scripted two-player game written with --audio-out has its sounds
// where the trace has the shots and explosions, and stays under -1 dBFS.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/game_run.h"

namespace sound_test {
namespace {

// The sum of the numbers after every occurrence of key in line.
double SumOf(const std::string& line, const std::string& key) {
  double sum = 0;
  for (size_t at = line.find(key); at != std::string::npos; at = line.find(key, at + 1))
    sum += std::atof(line.c_str() + at + key.size());
  return sum;
}

struct Frame {
  double clock;
  double shots_fired, explosions;
};

class ProgramSound : public ::testing::Test {
 protected:
  int Run(const std::string& script, const std::string& options) {
    folder.Write("keys.txt", script);
    run = test_support::RunGame(folder.Path(), "--headless --seed 5 --script keys.txt " + options);
    return run.exit_code;
  }
  std::string ReadText(const std::string& name) { return folder.Read(name); }
  test_support::GameFolder folder;
  test_support::GameRun run;
};

// RMS of the file (both channels) between two clock times.
double Rms(const std::string& wav, double from, double to) {
  const size_t frames = (wav.size() - 44) / 4;
  const size_t a = std::min(frames, static_cast<size_t>(from * 48000)),
               b = std::min(frames, static_cast<size_t>(to * 48000));
  double e = 0;
  for (size_t i = a; i < b; ++i)
    for (size_t c = 0; c < 2; ++c) {  // both speakers: a sound may sit to one side
      const int16_t v = static_cast<int16_t>(static_cast<uint8_t>(wav[44 + 4 * i + 2 * c]) |
                                             static_cast<uint8_t>(wav[45 + 4 * i + 2 * c]) << 8);
      e += static_cast<double>(v) * v;
    }
  return b > a ? std::sqrt(e / static_cast<double>(2 * (b - a))) / 32768.0 : 0;
}

TEST_F(ProgramSound, TheFileSoundsWhereTheTraceShowsShotsAndExplosions) {
  // A two-player story game flown by the pilot (ships that cannot die), the battle music playing.
  const std::string script =
      "10000 down Enter\n10100 up Enter\n12500 down Down\n12600 up Down\n13000 down Enter\n13100 up Enter\n";
  ASSERT_EQ(Run(script,
                "--autopilot --invulnerable --trace trace.jsonl --audio-out game.wav --audio-parts "
                "--quit-after 60"),
            0)
      << run.err;
  EXPECT_EQ(run.err, "");
  const std::string wav = ReadText("game.wav");
  ASSERT_GE(wav.size(), 44u + 60u * 48000u * 4u);  // to the clock's last moment, just past 60 s
  // The effects alone (the same mixer leaving the music out), where each sound's start stands out
  // however loud the music is at that moment; the whole mix is their sum with the music.
  const std::string effects = ReadText("game.effects.wav");
  ASSERT_EQ(effects.size(), wav.size());
  ASSERT_EQ(ReadText("game.music.wav").size(), wav.size());
  std::vector<Frame> frames;
  std::istringstream trace(ReadText("trace.jsonl"));
  for (std::string line; std::getline(trace, line);)
    frames.push_back({SumOf(line, "\"clock\": "), SumOf(line, "\"shots_fired\": "),
                      SumOf(line, "\"explosions_active\": ")});
  ASSERT_GT(frames.size(), 1000u);
  // A frame's sounds start at the clock it began with (the line before's). An explosion after a
  // quiet moment, or a ship's first shot after a pause, makes the next moments louder than the
  // last ones.
  auto louder = [&](double t, double window) {
    return Rms(effects, t, t + window) / Rms(effects, t - window, t);
  };
  std::vector<double> blasts, shots;
  double last_blast = -10, last_shot = -10;
  for (size_t i = 1; i < frames.size(); ++i) {
    const double t = frames[i - 1].clock;
    if (frames[i].explosions > frames[i - 1].explosions) {
      if (t - last_blast > 0.3) blasts.push_back(louder(t, 0.1));
      last_blast = t;
    }
    if (frames[i].shots_fired > frames[i - 1].shots_fired) {
      if (t - last_shot > 0.5) shots.push_back(louder(t, 0.06));
      last_shot = t;
    }
  }
  ASSERT_GE(blasts.size(), 8u);
  for (double r : blasts) EXPECT_GT(r, 1.5);
  ASSERT_GE(shots.size(), 6u);
  int clear = 0;
  for (double r : shots) clear += r > 1.3;
  EXPECT_GE(clear, static_cast<int>(shots.size() * 3 / 4)) << "of " << shots.size() << " shots";
  // Nothing at or above -1 dBFS.
  int peak = 0;
  for (size_t i = 44; i + 1 < wav.size(); i += 2) {
    const int16_t v =
        static_cast<int16_t>(static_cast<uint8_t>(wav[i]) | static_cast<uint8_t>(wav[i + 1]) << 8);
    peak = std::max(peak, std::abs(static_cast<int>(v)));
  }
  EXPECT_LE(peak, 29205);  // 10^(-1/20) of full scale
  EXPECT_GT(peak, 3000);
}

TEST_F(ProgramSound, AFileThatCannotBeWrittenStopsTheStartWithCodeTwo) {
  EXPECT_EQ(Run("", "--audio-out no-such-folder/x.wav --quit-after 1"), 2);
  const std::string err = run.err;
  EXPECT_NE(err.find("cannot write the sound file no-such-folder/x.wav"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}

}  // namespace
}  // namespace sound_test
