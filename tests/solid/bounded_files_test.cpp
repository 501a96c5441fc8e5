// The pieces under the rule for outside files, one by one: the printable text every message
// uses, the bounded music decoder, and the XDG rule for $HOME.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "files/folders.h"
#include "files/printable.h"
#include "sound/format.h"
#include "sound/music_file.h"

namespace solid_test {
namespace {

TEST(BoundedFiles, APrintableTextEscapesControlBytesAndCutsALongOneInItsMiddle) {
  struct Case {
    std::string text, printed;
  };
  const std::string digits(5000, '7');
  const std::string accents = std::string(159, 'a') + "\xC3\xA9" + std::string(200, 'b');  // é across the cut
  const Case cases[] = {
      {"data/hs.dat", "data/hs.dat"},
      {"a\x1b]0;owned\x07z", "a\\x1b]0;owned\\x07z"},
      {std::string("nul\0here", 8), "nul\\x00here"},
      {"back\\slash", "back\\\\slash"},
      {"caf\xC3\xA9 \xFF", "caf\xC3\xA9 \\xff"},
      {"--seed got \"" + digits + "\"",
       "--seed got \"" + std::string(148, '7') + "..." + std::string(59, '7') + "\""},
      {accents, std::string(159, 'a') + "..." + std::string(60, 'b')},
  };
  for (const Case& c : cases) EXPECT_EQ(files::Printable(c.text), c.printed);
  EXPECT_EQ(files::Printable(std::string(files::kMaxPrintableBytes, 'x')).size(), files::kMaxPrintableBytes);
}

// A mono 16-bit WAV of a constant value, seconds long at rate.
std::string LevelWav(int rate, double seconds, int16_t level) {
  const uint32_t n = static_cast<uint32_t>(rate * seconds);
  std::string b = "RIFF";
  const auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b += static_cast<char>(v >> (8 * i));
  };
  put(36 + 2 * n, 4);
  b += "WAVEfmt ";
  put(16, 4), put(1, 2), put(1, 2), put(rate, 4), put(rate * 2, 4), put(2, 2), put(16, 2);
  b += "data";
  put(2 * n, 4);
  for (uint32_t i = 0; i < n; ++i) put(static_cast<uint16_t>(level), 2);
  return b;
}

// The length limit: a piece up to it is decoded whole at 48 kHz, a longer one refused, never cut.
TEST(BoundedFiles, AMusicFileLongerThanTheLimitIsRefusedAndOneWithinItDecodedWhole) {
  struct Case {
    int rate;
    double seconds, limit;
    bool taken;
  };
  const Case cases[] = {{44100, 2.0, 3.0, true},  {44100, 2.0, 1.0, false}, {96000, 1.0, 1.0, true},
                        {96000, 1.5, 1.0, false}, {8000, 0.5, 0.6, true},   {192000, 0.7, 0.5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.seconds) + " s, limit " +
                 std::to_string(c.limit) + " s");
    const std::string wav = LevelWav(c.rate, c.seconds, 16384);
    sound::DecodedMusic out;
    std::string error;
    const bool taken = sound::DecodeMusicBytes(reinterpret_cast<const unsigned char*>(wav.data()), wav.size(),
                                               out, error, c.limit);
    EXPECT_EQ(taken, c.taken) << error;
    if (taken) {
      EXPECT_NEAR(static_cast<double>(out.stereo.size() / 2), c.seconds * sound::kSampleRate, 2.0);
      EXPECT_NEAR(out.stereo[out.stereo.size() / 2], 16384, 2);  // the level, resampled and back
    } else {
      EXPECT_NE(error.find("longer than"), std::string::npos) << error;
      EXPECT_TRUE(out.stereo.empty());
    }
  }
}

// A relative or empty $HOME is no home: an installed copy keeps its files as if it were unset.
TEST(BoundedFiles, ARelativeOrEmptyHomeIsTreatedAsUnset) {
  files::FolderEnvironment env;
  env.exe_dir = "/opt/q/bin";
  env.share_has_art = true;
  for (const char* home : {"", "relhome", "./home"}) {
    env.home = home;
    EXPECT_EQ(files::ChooseFolders(env).data, "data") << home;
  }
  env.home = "/home/p";
  EXPECT_EQ(files::ChooseFolders(env).data, "/home/p/.local/share/quellmar");
}

}  // namespace
}  // namespace solid_test
