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

#include "render/simd.h"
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
      // An empty file name is a mistake, not "no recording".
      {"--play", ""},
      {"--record", ""},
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

// A forgotten value: the next option is not taken as the value, whatever the option.
TEST(CommandLineTest, AValueThatLooksLikeAnOptionIsRefused) {
  const std::vector<std::vector<std::string>> forgotten = {
      {"--data-dir", "--headless"}, {"--join", "--seed"},        {"--seed", "--headless"},
      {"--script", "--stats"},      {"--quit-after", "--stats"}, {"--trace", "-h"},
      {"--snapshot", "--trace"},    {"--replay-from", "--play"}, {"--record", "--window"},
      {"--play", "--fullscreen"},   {"--audio-out", "--stats"},  {"--simd-path", "--version"},
      {"--net-delay", "--host"}};
  for (const auto& args : forgotten) {
    app::CommandLine cl;
    std::string error;
    EXPECT_FALSE(app::ParseCommandLine(args, cl, error)) << args[0];
    EXPECT_EQ(error, args[0] + " needs a value, got the option \"" + args[1] + "\"");
  }
  // A lone "-" and negative numbers are values, judged by the option itself.
  app::CommandLine cl;
  std::string error;
  EXPECT_TRUE(app::ParseCommandLine({"--trace", "-"}, cl, error)) << error;
  EXPECT_EQ(cl.trace_file, "-");
  EXPECT_FALSE(app::ParseCommandLine({"--quit-after", "-3"}, cl, error));
  EXPECT_NE(error.find("number of seconds"), std::string::npos) << error;
  // --host takes an optional port: an option after it is the next option, a word is the port.
  EXPECT_TRUE(app::ParseCommandLine({"--host", "--window"}, cl, error)) << error;
  EXPECT_EQ(cl.display, 0);
  for (const std::string port : {"abc", "12ab", "", "-5"}) {
    EXPECT_FALSE(app::ParseCommandLine({"--host", port}, cl, error)) << port;
    EXPECT_NE(error.find("the port must be a number"), std::string::npos) << port << ": " << error;
  }
}

// --help: what the game is, the player's options, then the test and developer switches under
// their own heading, and where to read more.
TEST(ProgramTest, HelpPutsThePlayersOptionsFirst) {
  std::string out;
  ASSERT_EQ(test_support::RunGameInBuildFolder("--help", &out), 0);
  EXPECT_EQ(out.rfind("Quellmar: a top-down space shooter", 0), 0u) << out;
  const size_t playing = out.find("\nPlaying:\n"), developers = out.find("\nTest and developer switches:\n");
  ASSERT_NE(playing, std::string::npos) << out;
  ASSERT_NE(developers, std::string::npos) << out;
  ASSERT_LT(playing, developers);
  const auto section_of = [&](const std::string& option) {
    const size_t at = out.find("\n  " + option + " ");
    return at == std::string::npos ? "none" : at < developers ? "player" : "developer";
  };
  for (const std::string option :
       {"--window", "--fullscreen", "--data-dir", "--host", "--join", "--record", "--play", "--version"})
    EXPECT_STREQ(section_of(option), "player") << option;
  for (const std::string option :
       {"--headless", "--seed", "--script", "--quit-after", "--stats", "--trace", "--snapshot",
        "--replay-from", "--autopilot", "--invulnerable", "--audio-out", "--simd-path"})
    EXPECT_STREQ(section_of(option), "developer") << option;
  const size_t more = out.rfind("More:");
  ASSERT_NE(more, std::string::npos) << out;
  EXPECT_EQ(out.find('\n', more), out.size() - 1) << "the pointer to more is the last line";
  for (size_t at = 0, end; at < out.size(); at = end + 1) {
    end = out.find('\n', at);
    EXPECT_LE(end - at, 100u) << out.substr(at, end - at);
  }
}

// Mistakes on the program's own command line: one line, code 2, nothing started.
TEST(ProgramTest, OptionValueMistakesAreOneLineAndCodeTwo) {
  const struct {
    const char* args;
    const char* says;
  } cases[] = {
      {"--data-dir --headless", "--data-dir needs a value, got the option \"--headless\""},
      {"--join --seed 3", "--join needs a value, got the option \"--seed\""},
      {"--host abc", "--host: the port must be a number"},
      {"--play '' --headless", "--play needs a file name"},
      {"--record '' --headless", "--record needs a file name"},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(test_support::RunGameInBuildFolder(c.args, &out), 2) << c.args;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << c.args << ": " << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << c.args << ": " << out;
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
  // A damaged file: one line naming it, the default keys, and code 2 (the keys printed are not the
  // file's).
  std::ofstream(dir / "controls.cfg") << "player1_fire = Space\n\nplayer2_fire = Space\n";
  EXPECT_EQ(RunGame("--data-dir '" + dir.string() + "' --print-controls", &out), 2);
  EXPECT_NE(
      out.find("controls.cfg line 3: Space is bound to both player 1's fire and player 2's fire; playing "
               "with the default keys\n"),
      std::string::npos)
      << out;
  EXPECT_NE(out.find("player1_fire = Enter\n"), std::string::npos) << out;
  // A file that is there but cannot be read (a folder in its place, a file over the size cap): the
  // same, with the reason.
  std::filesystem::remove(dir / "controls.cfg");
  std::filesystem::create_directory(dir / "controls.cfg");
  EXPECT_EQ(RunGame("--data-dir '" + dir.string() + "' --print-controls", &out), 2);
  EXPECT_NE(out.find("controls.cfg cannot be read: not a regular file; playing with the default keys\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("player2_fire = Q\n"), std::string::npos) << out;
  std::filesystem::remove(dir / "controls.cfg");
  std::ofstream(dir / "controls.cfg") << "# a comment that runs on\n" << std::string(70000, '#') << "\n";
  EXPECT_EQ(RunGame("--data-dir '" + dir.string() + "' --print-controls", &out), 2);
  EXPECT_NE(out.find("controls.cfg cannot be read: larger than 65536 bytes"), std::string::npos) << out;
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
  if (render::ProcessorRuns(render::Path::kAvx2)) {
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
  if (!render::ProcessorRuns(render::Path::kAvx512)) bad.push_back("--simd-path avx512");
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
