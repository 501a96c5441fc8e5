// The command line as the game reads it: options, values and mistakes.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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
      {"--data-dir", "--headless"}, {"--discovery-port", "--seed"}, {"--seed", "--headless"},
      {"--script", "--stats"},      {"--quit-after", "--stats"},    {"--trace", "-h"},
      {"--snapshot", "--trace"},    {"--replay-from", "--play"},    {"--record", "--window"},
      {"--play", "--fullscreen"},   {"--audio-out", "--stats"},     {"--simd-path", "--version"},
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

}  // namespace
