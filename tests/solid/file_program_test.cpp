// Files that never betray, seen from the whole program: odd files in place of every input, file
// mistakes on the command line, a full disk under every output, and two games saving at once.
// QUELLMAR_TEST_BINARY, when set, names another build of the game to hold to the same tests.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/files.h"
#include "support/game_run.h"

namespace solid_test {
namespace {

namespace fs = std::filesystem;

std::string Binary() {
  const char* other = std::getenv("QUELLMAR_TEST_BINARY");
  return other ? other : QUELLMAR_GAME_BINARY;
}

using test_support::ReadFile;
using test_support::WriteFile;

// The game in a folder of its own: data/setup.dat, and Graphics/ as one link per art file so
// that a test can put something else in place of any one of them.
class FileProgram : public ::testing::Test {
 protected:
  // Runs the game headless in dir (dir_ when not given) with args; a run longer than 60 s of real
  // time is killed (a blocked open or an endless read).
  test_support::GameRun RunGame(const std::string& args, const fs::path& dir = {}) {
    return test_support::RunGameBinary(folder_.Binary(), dir.empty() ? dir_ : dir, "--headless " + args, "",
                                       60);
  }

  const test_support::GameFolder folder_{test_support::Art::kLinkedFiles, Binary()};
  const fs::path dir_ = folder_.Path();
};

// Puts a folder, a FIFO, a link to /dev/zero or a file over the cap (sparse, so it costs nothing)
// in place of path.
enum class Odd { kFolder, kFifo, kZero, kHuge };
const char* OddName(Odd odd) {
  const char* names[] = {"a folder", "a FIFO", "a link to /dev/zero", "a file over the cap"};
  return names[static_cast<int>(odd)];
}
void PlantOdd(const fs::path& path, Odd odd) {
  std::error_code ec;
  fs::remove_all(path, ec);
  switch (odd) {
    case Odd::kFolder:
      fs::create_directory(path);
      break;
    case Odd::kFifo:
      mkfifo(path.c_str(), 0600);
      break;
    case Odd::kZero:
      fs::create_symlink("/dev/zero", path);
      break;
    case Odd::kHuge:
      WriteFile(path, "");
      fs::resize_file(path, files::kMaxScriptBytes + 1);  // the largest cap of all
      break;
  }
}

// The menu, the options screen (the palette line twice: bright.pal, normal.pal), the top scores
// (hs.dat) and EXIT; the logo and the menu read the art and setup.dat on the way.
const char* kMenuTour =
    "12500 down Down\n12600 up Down\n"
    "12700 down Down\n12800 up Down\n"
    "13000 down Enter\n13100 up Enter\n"
    "15000 down Down\n15100 up Down\n"
    "15200 down Down\n15300 up Down\n"
    "15500 down Enter\n15600 up Enter\n"
    "15800 down Enter\n15900 up Enter\n"
    "16100 down Down\n16200 up Down\n"
    "16300 down Down\n16400 up Down\n"
    "16500 down Down\n16600 up Down\n"
    "17500 down Enter\n17600 up Enter\n"
    "20000 down Down\n20100 up Down\n"
    "20500 down Enter\n20600 up Enter\n"
    "23000 down Enter\n23100 up Enter\n"
    "26000 down Down\n26100 up Down\n"
    "26200 down Down\n26300 up Down\n"
    "27000 down Enter\n27100 up Enter\n";

TEST_F(FileProgram, OddFilesInPlaceOfEachInputNeverStopTheGame) {
  WriteFile(dir_ / "tour.txt", kMenuTour);
  const char* game_inputs[] = {"data/setup.dat",       "data/hs.dat",         "Graphics/main.spr",
                               "Graphics/LOGO.BMP",    "Graphics/normal.pal", "Graphics/bright.pal",
                               "Graphics/QUELLMAR.BGR"};
  for (Odd odd : {Odd::kFolder, Odd::kFifo, Odd::kZero, Odd::kHuge}) {
    for (const char* input : game_inputs) {
      SCOPED_TRACE(std::string(OddName(odd)) + " in place of " + input);
      const fs::path path = dir_ / input;
      const bool had_link = fs::is_symlink(path);
      const fs::path was = had_link ? fs::read_symlink(path) : fs::path();
      PlantOdd(path, odd);
      const test_support::GameRun run = RunGame("--seed 1 --script tour.txt --quit-after 60 --stats");
      EXPECT_EQ(run.exit_code, 0) << run.err;
      // EXIT was chosen: the whole tour ran, not the time limit.
      const std::string& stats = run.out;
      const size_t clock = stats.find("clock=");
      EXPECT_NE(clock, std::string::npos) << stats;
      if (clock != std::string::npos) {
        EXPECT_LT(std::stod(stats.substr(clock + 6)), 40.0) << stats;
      }
      std::error_code ec;
      fs::remove_all(path, ec);
      if (had_link) fs::create_symlink(was, path);
      if (std::string(input) == "data/setup.dat") WriteFile(path, "0\n0\n");
    }
    // The command-line inputs: one line, code 2.
    for (const char* option : {"--script", "--replay-from"}) {
      SCOPED_TRACE(std::string(OddName(odd)) + " given to " + option);
      PlantOdd(dir_ / "input", odd);
      const test_support::GameRun run = RunGame(std::string(option) + " input --quit-after 1");
      EXPECT_EQ(run.exit_code, 2);
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
      EXPECT_NE(run.err.find("cannot read the"), std::string::npos) << run.err;
    }
  }
}

TEST_F(FileProgram, FileMistakesOnTheCommandLineExitTwoWithOneLine) {
  WriteFile(dir_ / "keys.txt", "100 down Enter\n");
  WriteFile(dir_ / "line.json", "{}\n");
  fs::create_symlink(dir_ / "keys.txt", dir_ / "keys-link.txt");
  static const char kBadKey[] = "100 down \x1b]0;owned\x07\n200 up A\0B\n";
  WriteFile(dir_ / "bad-key.txt", std::string(kBadKey, sizeof kBadKey - 1));
  struct Case {
    std::string args;
    std::string says;
  };
  const Case cases[] = {
      {"--script ''", "--script needs a file name, got an empty one"},
      {"--trace ''", "--trace needs a file name, got an empty one"},
      {"--snapshot ''", "--snapshot needs a file name, got an empty one"},
      {"--replay-from ''", "--replay-from needs a file name, got an empty one"},
      {"--trace t.jsonl --snapshot t.jsonl", "--trace t.jsonl names the same file as --snapshot"},
      {"--script keys.txt --trace keys.txt", "--trace keys.txt names the same file as --script"},
      {"--script keys-link.txt --snapshot ./data/../keys.txt", "names the same file as --script"},
      {"--replay-from line.json --snapshot line.json", "names the same file as --replay-from"},
      {"--trace data/hs.dat", "names the same file as the high-score table"},
      {"--snapshot ./data/hs.dat", "names the same file as the high-score table"},
      {"--script no-such-file.txt", "cannot read the script no-such-file.txt: no such file"},
      {"--replay-from no-such-file.json",
       "cannot read the snapshot line to resume from no-such-file.json: no such file"},
      {"--script bad-key.txt", "\\x1b]0;owned\\x07"},
      {"--seed $(printf '1\\033[2J')", "\"1\\x1b[2J\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const test_support::GameRun run = RunGame(c.args + " --quit-after 1");
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find_first_of(std::string("\x1b\x07\0", 3)), std::string::npos) << run.err;
  }
  EXPECT_EQ(ReadFile(dir_ / "keys.txt"), "100 down Enter\n");
  EXPECT_FALSE(fs::exists(dir_ / "data/hs.dat"));
  // Two outputs on one device are fine.
  EXPECT_EQ(RunGame("--trace /dev/null --snapshot /dev/null --quit-after 1").exit_code, 0);
}

// A full disk under each output: /dev/full everywhere, and a small tmpfs filled up where mounting
// is permitted. Code 2 and one line naming the output.
TEST_F(FileProgram, AFullDiskUnderAnyOutputEndsWithCodeTwoAndOneLine) {
  WriteFile(
      dir_ / "fly.txt",
      "10000 down Enter\n10100 up Enter\n13000 down Enter\n13100 up Enter\n16000 down Esc\n16100 up Esc\n");
  const std::string play = "--seed 1 --script fly.txt --quit-after 40 ";
  struct Case {
    std::string args;
    std::string says;
  };
  std::vector<Case> cases = {
      {play + "--trace /dev/full", "cannot write the trace /dev/full: No space left on device"},
      {play + "--snapshot /dev/full", "cannot write the snapshot /dev/full: No space left on device"},
      {play + "--stats > /dev/full", "cannot write the --stats line to the standard output: No space left"},
  };
  const fs::path small = dir_ / "small";
  fs::create_directory(small);
  const bool mounted = mount("tmpfs", small.c_str(), "tmpfs", 0, "size=256k") == 0;
  if (mounted) {
    cases.push_back({play + "--trace small/t.jsonl", "cannot write the trace small/t.jsonl: No space left"});
    cases.push_back(
        {play + "--snapshot small/s.jsonl", "cannot write the snapshot small/s.jsonl: No space left"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // The --stats case sends stdout to /dev/full itself, which wins over RunGame's own.
    const test_support::GameRun run = RunGame(c.args);
    const std::string& err = run.err;
    EXPECT_EQ(run.exit_code, 2) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    for (const auto& e : fs::directory_iterator(small)) fs::remove(e.path());
  }
  if (mounted) {
    umount(small.c_str());
  } else {
    std::printf("(no tmpfs: mounting is not permitted here; /dev/full only)\n");
  }
}

// A head-on-head game started before any story game has stage 0, and its lines resume.
TEST_F(FileProgram, AHeadOnHeadLineFromBeforeAnyStoryGameResumes) {
  WriteFile(dir_ / "duel.txt", "12000 down Down\n12100 up Down\n12500 down Enter\n12600 up Enter\n");
  ASSERT_EQ(RunGame("--seed 1 --script duel.txt --quit-after 18 --snapshot duel.jsonl").exit_code, 0);
  std::ifstream in(dir_ / "duel.jsonl");
  std::string line, last;
  while (std::getline(in, line)) last = line;
  ASSERT_NE(last.find("\"game_mode\": 2,"), std::string::npos) << last.substr(0, 300);
  ASSERT_NE(last.find("\"stage\": 0,"), std::string::npos) << last.substr(0, 300);
  WriteFile(dir_ / "from.json", last + "\n");
  const test_support::GameRun run = RunGame("--seed 1 --replay-from from.json --quit-after 25");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // Stage 0 in a story game is still damage.
  const size_t mode = last.find("\"game_mode\": 2,");
  WriteFile(dir_ / "from.json", last.replace(mode, 15, "\"game_mode\": 1,") + "\n");
  const test_support::GameRun story = RunGame("--replay-from from.json --quit-after 25");
  EXPECT_EQ(story.exit_code, 2);
  EXPECT_NE(story.err.find("0 only in a head-on-head game"), std::string::npos) << story.err;
}

// A line with a huge object or array is refused at once, not after a quadratic search.
TEST_F(FileProgram, AHugeReplayLineIsRefusedAtOnce) {
  struct Case {
    std::string line;
    const char* says;
  };
  std::string keys = "{", items = "{\"frame\": [";
  for (int i = 0; i < 200000; ++i) keys += (i ? ", \"k" : "\"k") + std::to_string(i) + "\": 1";
  for (int i = 0; i < 200000; ++i) items += i ? ", 1" : "1";
  std::string twice = "{";
  for (int i = 0; i < 1000; ++i) twice += "\"k" + std::to_string(i) + "\": 1, ";
  const Case cases[] = {{keys + "}", "too many keys in an object"},
                        {items + "]}", "too many items in an array"},
                        {twice + "\"k999\": 2}", "a key appears twice"}};
  for (const Case& c : cases) {
    WriteFile(dir_ / "huge.json", c.line + "\n");
    const test_support::GameRun run = RunGame("--replay-from huge.json");
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace solid_test
