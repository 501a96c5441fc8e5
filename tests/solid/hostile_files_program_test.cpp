// Every output of the program under one rule, seen from the whole program: an output never names
// an input or another output (compared as files, whatever the folders), an odd file in an
// output's place never hangs the game nor is written through, every failed write ends the run
// with code 2 and one line, and the last game's recording is kept or left as it was.
// QUELLMAR_TEST_BINARY, when set, names another build of the game to hold to the same tests.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/game_run.h"

namespace solid_test {
namespace {

namespace fs = std::filesystem;

std::string Binary() {
  const char* other = std::getenv("QUELLMAR_TEST_BINARY");
  return other ? other : QUELLMAR_GAME_BINARY;
}

using test_support::WriteFile;

size_t Lines(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The game in a folder of its own, laid out as a build's game folder: the program (which keeps its
// data beside itself), data/setup.dat, the art linked in file by file, and a few files each option
// may name.
class OutputsProgram : public ::testing::Test {
 protected:
  // Runs the game in dir_ (headless unless the arguments open a window through the dummy video
  // driver); a run longer than 60 s of real time is killed: a blocked open or an endless replay.
  test_support::GameRun Run(const std::string& args, const std::string& env = "", bool headless = true) {
    return test_support::RunGame(dir_, (headless ? "--headless " : "") + args, env, 60);
  }

  const test_support::GameFolder folder_{test_support::Art::kLinkedFiles, Binary()};
  const fs::path dir_ = folder_.Path();
};

// Outputs x the files they may not replace: each pair refused before anything starts, with one
// line naming both, and the file left whole. The names differ in spelling (./, ../, a link, the
// data folder given by --data-dir) but not in the file they lead to.
TEST_F(OutputsProgram, AnOutputNamingAnyInputOrAnotherOutputIsRefusedAndNothingIsTouched) {
  fs::create_directories(dir_ / "keep" / "data");
  fs::create_directories(dir_ / "Sound");
  // The art file named is a copy of its own: a build that fails this test must not write into
  // the build's art through the link.
  const fs::path art_file = dir_ / "Graphics/main.spr";
  const fs::path original = fs::read_symlink(art_file);
  fs::remove(art_file);
  fs::copy_file(original, art_file);
  struct Named {
    std::string file;    // relative to dir_
    std::string option;  // what makes it an input or output of the run ("" for the game's own)
  };
  const Named targets[] = {
      {"s.txt", "--script s.txt"},
      {"r.rec", "--play r.rec"},
      {"line.json", "--replay-from line.json"},
      {"data/hs.dat", ""},
      {"data/setup.dat", ""},
      {"data/controls.cfg", ""},
      {"Graphics/main.spr", ""},
      {"Sound/battle.wav", ""},
      {"keep/hs.dat", "--data-dir keep"},
      {"keep/controls.cfg", "--data-dir keep"},
      {"other.out", "--trace other.out"},
      {"other.out", "--audio-out other.out"},
  };
  // The ways a file may be spelt, taken in turn.
  int turn = 0;
  const auto spelling = [&](const std::string& file) -> std::string {
    switch (turn++ % 4) {
      case 0:
        return file;
      case 1:
        return "./" + file;
      case 2:
        return "../" + dir_.filename().string() + "/" + file;
      default:
        std::error_code ec;
        fs::remove(dir_ / "alias", ec);
        fs::create_symlink(dir_ / file, dir_ / "alias");
        return "alias";
    }
  };
  for (const char* output : {"--trace", "--snapshot", "--record", "--audio-out"}) {
    for (const Named& t : targets) {
      if (t.option.rfind(output, 0) == 0) continue;  // the option itself
      if (std::string(output) == "--record" &&
          (t.option.rfind("--play", 0) == 0 || t.option.rfind("--replay-from", 0) == 0))
        continue;  // the command line refuses these together anyway
      {
        const std::string name = spelling(t.file);
        SCOPED_TRACE(std::string(output) + " " + name + " with " + t.option + " (" + t.file + ")");
        const bool art = t.file.rfind("Graphics/", 0) == 0;
        if (!art) WriteFile(dir_ / t.file, "precious " + t.file + "\n");
        const std::string before = test_support::ReadFile(dir_ / t.file);
        const test_support::GameRun run = Run(t.option + " " + output + " " + name + " --quit-after 1");
        EXPECT_EQ(run.exit_code, 2) << run.err;
        EXPECT_EQ(Lines(run.err), 1u) << run.err;
        EXPECT_NE(run.err.find("names the same file as"), std::string::npos) << run.err;
        EXPECT_EQ(test_support::ReadFile(dir_ / t.file), before);
      }
    }
  }
  // Two outputs on one device are fine, and so is a file of one's own.
  EXPECT_EQ(
      Run("--trace /dev/null --snapshot /dev/null --record /dev/null --audio-out /dev/null --quit-after 1")
          .exit_code,
      0);
  const test_support::GameRun own =
      Run("--data-dir keep --record keep/r.rec --audio-out keep/a.wav --quit-after 1");
  EXPECT_EQ(own.exit_code, 0) << own.err;
}

// An installed copy keeps its table in the XDG data folder: an output naming it there is refused,
// and a relative $HOME is no home (its files stay in the working folder's data/).
TEST_F(OutputsProgram, TheInstalledCopysFilesAreKnownByTheirXdgPlaces) {
  const fs::path root = dir_ / "inst";
  fs::create_directories(root / "bin");
  fs::create_directories(root / "share/quellmar");
  fs::create_directory_symlink(fs::path(QUELLMAR_GAME_DIR) / "Graphics", root / "share/quellmar/Graphics");
  fs::copy_file(Binary(), root / "bin/quellmar");
  fs::permissions(root / "bin/quellmar", fs::perms::owner_all);
  fs::create_directories(dir_ / "xdg/quellmar");
  WriteFile(dir_ / "xdg/quellmar/hs.dat", "precious\n");
  const std::string game = (root / "bin/quellmar").string();
  test_support::GameRun last;
  const auto run = [&](const std::string& env, const std::string& args) {
    last =
        test_support::RunGameBinary(game, dir_, "--headless " + args, "-u XDG_DATA_HOME -u HOME " + env, 60);
    return last.exit_code;
  };

  const std::string xdg = "XDG_DATA_HOME=" + (dir_ / "xdg").string();
  for (const char* output : {"--trace", "--snapshot", "--record", "--audio-out"}) {
    SCOPED_TRACE(output);
    EXPECT_EQ(run(xdg, std::string(output) + " xdg/quellmar/hs.dat --quit-after 1"), 2) << last.err;
    EXPECT_NE(last.err.find("names the same file as the high-score table"), std::string::npos) << last.err;
    EXPECT_EQ(test_support::ReadFile(dir_ / "xdg/quellmar/hs.dat"), "precious\n");
  }
  EXPECT_EQ(run("HOME=relhome", "--quit-after 1"), 0) << last.err;
  EXPECT_FALSE(fs::exists(dir_ / "relhome"));
  EXPECT_EQ(run("HOME=", "--quit-after 1"), 0) << last.err;
  EXPECT_FALSE(fs::exists(dir_ / ".local"));
}

// Odd files x outputs: a FIFO nobody reads, a link (dangling or to a file), a folder and a full
// disk in an output's place. The game never waits, never writes through the link, and ends with
// code 2 and one line naming the output and the reason.
TEST_F(OutputsProgram, AnOddFileInAnOutputsPlaceEndsTheRunWithOneLineAndIsNeverWrittenThrough) {
  WriteFile(
      dir_ / "fly.txt",
      "10000 down Enter\n10100 up Enter\n13000 down Enter\n13100 up Enter\n16000 down Esc\n16100 up Esc\n");
  struct Odd {
    const char* what;
    std::string says;
  };
  const Odd odds[] = {{"fifo", "nobody reads from it"},
                      {"dangling", "it is a link"},
                      {"link", "it is a link"},
                      {"folder", "Is a directory"},
                      {"full", "No space left on device"}};
  const std::pair<const char*, const char*> outputs[] = {{"--trace", "trace"},
                                                         {"--snapshot", "snapshot"},
                                                         {"--record", "recording"},
                                                         {"--audio-out", "sound file"}};
  for (const auto& [option, noun] : outputs) {
    for (const Odd& odd : odds) {
      SCOPED_TRACE(std::string(option) + " to " + odd.what);
      std::error_code ec;
      fs::remove_all(dir_ / "out", ec);
      fs::remove(dir_ / "victim", ec);
      const std::string what = odd.what;
      std::string name = "out";
      if (what == "fifo") mkfifo((dir_ / "out").c_str(), 0600);
      if (what == "dangling") fs::create_symlink(dir_ / "victim", dir_ / "out");
      if (what == "link") {
        WriteFile(dir_ / "victim", "precious\n");
        fs::create_symlink(dir_ / "victim", dir_ / "out");
      }
      if (what == "folder") fs::create_directory(dir_ / "out");
      if (what == "full") name = "/dev/full";
      const test_support::GameRun run =
          Run("--seed 1 --script fly.txt --quit-after 40 " + std::string(option) + " " + name);
      EXPECT_EQ(run.exit_code, 2) << run.err;
      EXPECT_EQ(Lines(run.err), 1u) << run.err;
      EXPECT_NE(run.err.find(std::string("cannot write the ") + noun + " " + name + ": " + odd.says),
                std::string::npos)
          << run.err;
      if (what == "dangling") {
        EXPECT_FALSE(fs::exists(dir_ / "victim"));
      }
      if (what == "link") {
        EXPECT_EQ(test_support::ReadFile(dir_ / "victim"), "precious\n");
      }
    }
  }
}

// A window game (the dummy video driver: no display needed) keeps data/last.rec; when the one
// before cannot be moved to data/last-1.rec, or something odd stands at last.rec, it stays as it
// was, one line says so, and the game plays on.
TEST_F(OutputsProgram, TheLastGamesRecordingIsKeptOrLeftAsItWasWithOneLine) {
  const std::string env = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0";
  const std::string window = "--window --quit-after 1";
  const fs::path last = dir_ / "data/last.rec", before = dir_ / "data/last-1.rec";
  // The usual case: the one before moves on.
  WriteFile(last, "the game before\n");
  test_support::GameRun run = Run(window, env, false);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(test_support::ReadFile(before), "the game before\n");
  EXPECT_NE(test_support::ReadFile(last).find("quellmar-recording"), std::string::npos);
  struct Case {
    const char* what;
    const char* says;
  };
  for (const Case c :
       {Case{"last-1.rec a folder", "cannot move to"}, Case{"last.rec a FIFO", "not a regular file"},
        Case{"last.rec a dangling link", "not a regular file"},
        Case{"last.rec a link to a file", "not a regular file"}}) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    fs::remove_all(last, ec);
    fs::remove_all(before, ec);
    fs::remove(dir_ / "elsewhere", ec);
    const std::string what = c.what;
    if (what == "last-1.rec a folder") {
      WriteFile(last, "the game before\n");
      fs::create_directory(before);
    }
    if (what == "last.rec a FIFO") mkfifo(last.c_str(), 0600);
    if (what == "last.rec a dangling link") fs::create_symlink(dir_ / "elsewhere", last);
    if (what == "last.rec a link to a file") {
      WriteFile(dir_ / "elsewhere", "precious\n");
      fs::create_symlink(dir_ / "elsewhere", last);
    }
    run = Run(window, env, false);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(Lines(run.err), 1u) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    if (what == "last-1.rec a folder") {
      EXPECT_EQ(test_support::ReadFile(last), "the game before\n");
    }
    if (what == "last.rec a dangling link") {
      EXPECT_FALSE(fs::exists(dir_ / "elsewhere"));
    }
    if (what == "last.rec a link to a file") {
      EXPECT_EQ(test_support::ReadFile(dir_ / "elsewhere"), "precious\n");
    }
  }
}

// The header of a 16-bit PCM WAV file holding data_bytes of samples.
std::string WavHeader(int rate, int channels, uint32_t data_bytes) {
  std::string b = "RIFF";
  const auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b += static_cast<char>(v >> (8 * i));
  };
  put(36 + data_bytes, 4);
  b += "WAVEfmt ";
  put(16, 4), put(1, 2), put(channels, 2), put(rate, 4), put(rate * channels * 2, 4), put(channels * 2, 2);
  put(16, 2);
  b += "data";
  put(data_bytes, 4);
  return b;
}

// A WAV file of silence, sparse: its size costs nothing on disk.
void SilentWav(const fs::path& path, int rate, int channels, uint64_t data_bytes) {
  WriteFile(path,
            WavHeader(rate, channels, static_cast<uint32_t>(std::min<uint64_t>(data_bytes, 0xFFFFFF00u))));
  fs::resize_file(path, 44 + data_bytes);
}

// Hostile music files in place of the battle music: each gives one line and our own piece (or
// none, for what is no file at all), at once, and the game plays on.
TEST_F(OutputsProgram, HostileMusicFilesGiveOneLineAndOurOwnPiece) {
  fs::create_directories(dir_ / "Sound");
  const fs::path music = dir_ / "Sound/battle.wav";
  struct Case {
    const char* what;
    const char* says;  // nullptr: no line at all
  };
  const Case cases[] = {{"a file over the cap", "(larger than 67108864 bytes); playing our own"},
                        {"eleven minutes", "(longer than 10 minutes); playing our own"},
                        {"no sound at all", "; playing our own"},
                        {"a FIFO", nullptr},
                        {"two seconds of silence", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    fs::remove(music, ec);
    const std::string what = c.what;
    if (what == "a file over the cap") SilentWav(music, 48000, 2, (uint64_t{65} << 20));
    if (what == "eleven minutes") SilentWav(music, 8000, 1, 660ull * 8000 * 2);
    if (what == "no sound at all") WriteFile(music, "RIFF this is no music at all");
    if (what == "a FIFO") mkfifo(music.c_str(), 0600);
    if (what == "two seconds of silence") SilentWav(music, 44100, 2, 2ull * 44100 * 4);
    const test_support::GameRun run = Run("--seed 1 --quit-after 1 --audio-out /dev/null");
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(Lines(run.err), c.says ? 1u : 0u) << run.err;
    if (c.says) {
      EXPECT_NE(run.err.find("cannot play the music " + music.string()), std::string::npos) << run.err;
      EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
  }
}

// The text of a file with its lines (the first is 1) and the number of its last line.
size_t LastLineNumber(const std::string& text) { return Lines(text.substr(0, text.size() - 1)) + 1; }

// Hostile recordings: times no game reaches are refused with their line, a byte order mark is no
// fault, another version's recording plays with one line saying so, and the recording's F1 presses
// write pictures only when --screenshots asks.
TEST_F(OutputsProgram, HostileRecordingsAreRefusedWithTheirLineOrPlayedAsTheyWere) {
  WriteFile(dir_ / "tour.txt", "11000 down F1\n11100 up F1\n12000 down F1\n12100 up F1\n");
  ASSERT_EQ(Run("--seed 1 --script tour.txt --record base.rec --quit-after 13").exit_code, 0);
  const std::string base = test_support::ReadFile(dir_ / "base.rec");
  ASSERT_NE(base.find("down F1"), std::string::npos) << base;
  const size_t last_line = base.rfind('\n', base.size() - 2) + 1;  // "13000 end"
  const std::string body = base.substr(0, last_line);
  const size_t version_at = base.find("\nversion ") + 9;
  const std::string other_version =
      base.substr(0, version_at) + "0.0.1 (git 1234567)" + base.substr(base.find('\n', version_at));
  const std::string end_line = "line " + std::to_string(LastLineNumber(base)) + ":";
  struct Case {
    const char* what;
    std::string text;
    std::string args;
    int code;
    std::string says;  // "": no line at all
    bool pictures;
  };
  const Case cases[] = {
      {"as recorded", base, "", 0, "", false},
      {"as recorded, with --screenshots", base, "--screenshots", 0, "", true},
      {"a byte order mark first", "\xEF\xBB\xBF" + base, "", 0, "", false},
      {"another version's", other_version, "", 0, "was recorded by version 0.0.1 (git 1234567)", false},
      {"a time of 24 digits", body + "999999999999999999999999 end\n", "", 2, end_line, false},
      {"a time just past 10^7 s", body + "10000000001 end\n", "", 2, end_line, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().rfind("screenshot", 0) == 0) fs::remove(e.path());
    WriteFile(dir_ / "r.rec", c.text);
    const test_support::GameRun run = Run("--play r.rec " + c.args);
    EXPECT_EQ(run.exit_code, c.code) << run.err;
    EXPECT_EQ(Lines(run.err), c.says.empty() ? 0u : 1u) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(fs::exists(dir_ / "screenshot1.bmp"), c.pictures);
  }
}

}  // namespace
}  // namespace solid_test
