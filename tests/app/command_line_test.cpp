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

TEST(CommandLineTest, TheComfortOptions) {
  app::CommandLine cl;
  std::string error;
  ASSERT_TRUE(app::ParseCommandLine({"--data-dir", "/tmp/q", "--fullscreen", "--print-controls", "--version"},
                                    cl, error));
  EXPECT_EQ(cl.data_dir, "/tmp/q");
  EXPECT_EQ(cl.display, 1);
  EXPECT_TRUE(cl.print_controls && cl.version);
  ASSERT_TRUE(app::ParseCommandLine({"--window", "--window"}, cl, error));
  EXPECT_EQ(cl.display, 0);
  EXPECT_EQ(cl.data_dir, "");
  ASSERT_TRUE(app::ParseCommandLine({}, cl, error));
  EXPECT_EQ(cl.display, -1);  // as setup.dat says
  const std::vector<std::vector<std::string>> bad = {
      {"--window", "--fullscreen"}, {"--data-dir"}, {"--data-dir", ""}};
  for (const auto& args : bad) {
    error.clear();
    EXPECT_FALSE(app::ParseCommandLine(args, cl, error)) << args[0];
    EXPECT_FALSE(error.empty());
  }
}

// Runs the game in its folder with args (and environment settings "NAME=value ..." before it).
int RunGame(const std::string& args, std::string* out = nullptr, const std::string& env = "") {
  const std::string out_file =
      std::filesystem::temp_directory_path() / ("quellmar_cli_out_" + std::to_string(::getpid()) + ".txt");
  const std::string cmd = std::string("cd '") + QUELLMAR_GAME_DIR + "' && " + env + " '" +
                          QUELLMAR_GAME_BINARY + "' " + args + " > '" + out_file + "' 2>&1";
  const int status = std::system(cmd.c_str());
  if (out) {
    std::ifstream in(out_file);
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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

TEST(ProgramTest, VersionAndTheControlsInEffect) {
  std::string out;
  EXPECT_EQ(RunGame("--version", &out), 0);
  EXPECT_EQ(out.rfind("quellmar 1.", 0), 0u) << out;
  EXPECT_EQ(out.find('\n'), out.size() - 1) << out;

  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("quellmar_controls_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "controls.cfg") << "# mine\nplayer1_fire = Space\npad1 = 2\n";
  EXPECT_EQ(RunGame("--data-dir '" + dir.string() + "' --print-controls", &out), 0);
  EXPECT_NE(out.find("player1_fire = Space\n"), std::string::npos) << out;
  EXPECT_NE(out.find("player2_fire = Q\n"), std::string::npos) << out;
  EXPECT_NE(out.find("pad1 = 2\n"), std::string::npos) << out;
  // A damaged file: one line naming it, and the default keys.
  std::ofstream(dir / "controls.cfg") << "player1_fire = Space\n\nplayer2_fire = Space\n";
  EXPECT_EQ(RunGame("--data-dir '" + dir.string() + "' --print-controls", &out), 0);
  EXPECT_NE(
      out.find("controls.cfg line 3: Space is bound to both player 1's fire and player 2's fire; playing "
               "with the default keys\n"),
      std::string::npos)
      << out;
  EXPECT_NE(out.find("player1_fire = Enter\n"), std::string::npos) << out;
  // A missing file: a headless run writes the commented default, which reads back as the defaults.
  std::filesystem::remove(dir / "controls.cfg");
  EXPECT_EQ(RunGame("--data-dir '" + dir.string() + "' --headless --quit-after 1", &out), 0) << out;
  std::ifstream written(dir / "controls.cfg");
  const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.rfind("# ", 0), 0u) << text;
  EXPECT_NE(text.find("player2_left = S\n"), std::string::npos) << text;
  std::filesystem::remove_all(dir);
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
