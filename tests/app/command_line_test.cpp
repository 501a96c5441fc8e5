// The command line, and the whole program run headless from start to exit.
#include "app/command_line.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/simd.h"
#include "support/game_run.h"

namespace {

TEST(CommandLineTest, ParsesOptionsAndNamesMistakes) {
  app::CommandLine cl;
  std::string error;
  ASSERT_TRUE(app::ParseCommandLine({"--headless", "--seed", "18446744073709551615", "--script", "s.txt",
                                     "--quit-after", "2.5", "--stats", "--autopilot"},
                                    cl, error));
  EXPECT_TRUE(cl.headless);
  EXPECT_EQ(cl.seed, 18446744073709551615ull);
  EXPECT_EQ(cl.script_file, "s.txt");
  EXPECT_DOUBLE_EQ(cl.quit_after, 2.5);
  EXPECT_TRUE(cl.stats && cl.autopilot && !cl.invulnerable);
  ASSERT_TRUE(app::ParseCommandLine({"--record", "r.rec", "--seed", "3"}, cl, error));
  EXPECT_EQ(cl.record_file, "r.rec");
  ASSERT_TRUE(app::ParseCommandLine({"--play", "r.rec", "--trace", "t.jsonl", "--headless"}, cl, error));
  EXPECT_EQ(cl.play_file, "r.rec");

  const std::vector<std::vector<std::string>> bad = {
      {"--no-such-flag"},
      {"--seed"},
      {"--seed", "-1"},
      {"--seed", "18446744073709551616"},
      {"--seed", "12x"},
      {"--quit-after", "soon"},
      {"--quit-after", "-3"},
      {"--script"},
      {"--record"},
      {"--play"},
      // A recording brings its own keys, seed and switches, and starts from the logo.
      {"--play", "a.rec", "--record", "b.rec"},
      {"--play", "a.rec", "--script", "k.txt"},
      {"--play", "a.rec", "--seed", "1"},
      {"--play", "a.rec", "--autopilot"},
      {"--replay-from", "f.json", "--record", "b.rec"}};
  for (const auto& args : bad) {
    error.clear();
    EXPECT_FALSE(app::ParseCommandLine(args, cl, error)) << args[0];
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

TEST(ProgramTest, HeadlessRunEndsWithStatsAndExitCodeZero) {
  std::string out;
  EXPECT_EQ(test_support::RunGameInBuildFolder("--headless --seed 1 --stats --quit-after 30", &out), 0);
  EXPECT_NE(out.find("frames="), std::string::npos) << out;
  EXPECT_NE(out.find(" clock="), std::string::npos) << out;
}

TEST(ProgramTest, MistakesEndWithExitCodeTwoBeforeAnythingStarts) {
  std::string out;
  EXPECT_EQ(test_support::RunGameInBuildFolder("--no-such-flag", &out), 2);
  EXPECT_NE(out.find("--no-such-flag"), std::string::npos);
  const std::string script =
      std::filesystem::temp_directory_path() / ("quellmar_bad_script_" + std::to_string(::getpid()) + ".txt");
  std::ofstream(script) << "100 down Enter\n200 dance\n";
  EXPECT_EQ(test_support::RunGameInBuildFolder("--headless --script '" + script + "'", &out), 2);
  EXPECT_NE(out.find("line 2"), std::string::npos) << out;
  EXPECT_EQ(test_support::RunGameInBuildFolder("--headless --script /no/such/file", &out), 2);
}

TEST(ProgramTest, PixelLoopPathsAreTimedOrForcedAndShownInStats) {
  std::string out;
  // Timed at start-up: each loop on one of its paths.
  EXPECT_EQ(test_support::RunGameInBuildFolder("--headless --seed 1 --stats --quit-after 2", &out), 0);
  EXPECT_NE(out.find(" paths=scale2x="), std::string::npos) << out;
  // Forced, by the option and by the environment (the option wins).
  EXPECT_EQ(test_support::RunGameInBuildFolder(
                "--headless --seed 1 --stats --quit-after 2 --simd-path rotate=scalar,palette=sse2", &out),
            0);
  EXPECT_NE(out.find(",rotate=scalar,palette=sse2\n"), std::string::npos) << out;
  EXPECT_EQ(test_support::RunGameInBuildFolder(
                "--headless --seed 1 --stats --quit-after 2 --simd-path scalar", &out),
            0);
  EXPECT_NE(out.find(" paths=scale2x=sse2,rotate=scalar,palette=sse2\n"), std::string::npos) << out;
  EXPECT_EQ(
      test_support::RunGameInBuildFolder("--headless --seed 1 --stats --quit-after 2 --simd-path sse2", &out),
      0);
  EXPECT_NE(out.find(" paths=scale2x=sse2,rotate=sse2,palette=sse2\n"), std::string::npos) << out;
  EXPECT_EQ(test_support::RunGameInBuildFolder("--headless --seed 1 --stats --quit-after 2", &out,
                                               "QUELLMAR_SIMD_PATH=rotate=scalar"),
            0);
  EXPECT_NE(out.find(",rotate=scalar,"), std::string::npos) << out;
  EXPECT_EQ(
      test_support::RunGameInBuildFolder("--headless --seed 1 --stats --quit-after 2 --simd-path rotate=sse2",
                                         &out, "QUELLMAR_SIMD_PATH=rotate=scalar"),
      0);
  EXPECT_NE(out.find(",rotate=sse2,"), std::string::npos) << out;
  if (platform::ProcessorRuns(platform::Path::kAvx2)) {
    EXPECT_EQ(test_support::RunGameInBuildFolder(
                  "--headless --seed 1 --stats --quit-after 2 --simd-path avx2", &out),
              0);
    EXPECT_NE(out.find(" paths=scale2x=avx2,rotate=avx2,palette=avx2\n"), std::string::npos) << out;
  }
  // Names the game does not know, a path a loop does not have, a path this processor cannot run:
  // one line and code 2.
  std::vector<std::string> bad = {"--simd-path fastest",      "--simd-path rotate=quick",
                                  "--simd-path blur=sse2",    "--simd-path scale2x=scalar",
                                  "--simd-path rotate=sse2,", "--simd-path ''"};
  if (!platform::ProcessorRuns(platform::Path::kAvx512)) bad.push_back("--simd-path avx512");
  for (const std::string& args : bad) {
    EXPECT_EQ(test_support::RunGameInBuildFolder("--headless --quit-after 1 " + args, &out), 2) << args;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << args << ": " << out;
  }
  EXPECT_EQ(
      test_support::RunGameInBuildFolder("--headless --quit-after 1", &out, "QUELLMAR_SIMD_PATH=nonsense"),
      2);
  EXPECT_NE(out.find("QUELLMAR_SIMD_PATH"), std::string::npos) << out;
}

}  // namespace
