// The program's own command line: --help, --version, the controls in effect, mistakes, and the
// pixel loops' paths, seen from the whole program.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "render/simd.h"
#include "support/game_run.h"

namespace {

// --help: what the game is, the player's options, then the test and developer switches under
// their own heading, and where to read more.
TEST(ProgramTest, HelpPutsThePlayersOptionsFirst) {
  // RunGameInBuildFolder runs the game with the given argument string and puts its output in out;
  // its result is checked as the program's exit code.
  std::string out;
  ASSERT_EQ(test_support::RunGameInBuildFolder("--help", &out), 0);
  // rfind with start position 0 can only match at the very beginning, so this requires the help
  // text to start with the game's description line, not just contain it.
  EXPECT_EQ(out.rfind("Quellmar: a top-down space shooter", 0), 0u) << out;
  // Both headings are searched with a newline on each side, so each must be a line of its own; the
  // player section must then come before the developer section.
  const size_t playing = out.find("\nPlaying:\n"), developers = out.find("\nTest and developer switches:\n");
  ASSERT_NE(playing, std::string::npos) << out;
  ASSERT_NE(developers, std::string::npos) << out;
  ASSERT_LT(playing, developers);
  // An option counts as listed only where a line starts with two spaces, the option and a space.
  // Its section is decided by whether that line lies before the developer heading: "--seed" found
  // after it gives "developer", and an option missing from the text gives "none", which fails both
  // loops below.
  const auto section_of = [&](const std::string& option) {
    // The trailing space stops an option from matching a longer option name that starts with the
    // same letters.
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
  // rfind takes the last "More:", and the first newline after it must be the final character, so
  // that line is the last one and the text ends with a newline.
  const size_t more = out.rfind("More:");
  ASSERT_NE(more, std::string::npos) << out;
  EXPECT_EQ(out.find('\n', more), out.size() - 1) << "the pointer to more is the last line";
  // Each pass measures one line, from at up to the next newline, and holds every line to at most
  // 100 characters.
  for (size_t at = 0, end; at < out.size(); at = end + 1) {
    end = out.find('\n', at);
    EXPECT_LE(end - at, 100u) << out.substr(at, end - at);
  }
}

// Mistakes on the program's own command line: one line, code 2, nothing started.
TEST(ProgramTest, OptionValueMistakesAreOneLineAndCodeTwo) {
  // Each case pairs an argument string with text that its single error line must contain.
  const struct {
    const char* args;
    const char* says;
  } cases[] = {
      {"--data-dir --headless", "--data-dir needs a value, got the option \"--headless\""},
      {"--join --seed 3", "--seed cannot go with --join"},
      {"--host abc", "--host: the port must be a number"},
      {"--play '' --headless", "--play needs a file name"},
      {"--record '' --headless", "--record needs a file name"},
  };
  // Every mistake must give exit code 2 and exactly one newline in the output, so the error is one
  // line; the message is matched as a substring.
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(test_support::RunGameInBuildFolder(c.args, &out), 2) << c.args;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << c.args << ": " << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << c.args << ": " << out;
  }
}

// --quit-after ends the headless run by itself; --stats must then print the frames= and clock=
// fields, and the run must exit with 0.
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
  // The quotes around the path keep it a single argument even if the temporary folder's path holds
  // spaces.
  const test_support::TempFolder folder("quellmar-bad-script");
  const std::string script = folder.Path() / "bad.txt";
  test_support::WriteFile(script, "100 down Enter\n200 dance\n");
  EXPECT_EQ(test_support::RunGameInBuildFolder("--headless --script '" + script + "'", &out), 2);
  EXPECT_NE(out.find("line 2"), std::string::npos) << out;
  EXPECT_EQ(test_support::RunGameInBuildFolder("--headless --script /no/such/file", &out), 2);
}

// The version output must start with "quellmar 1." and have its only newline at the very end,
// which makes it one line.
TEST(ProgramTest, VersionAndTheControlsInEffect) {
  std::string out;
  EXPECT_EQ(test_support::RunGameInBuildFolder("--version", &out), 0);
  EXPECT_EQ(out.rfind("quellmar 1.", 0), 0u) << out;
  EXPECT_EQ(out.find('\n'), out.size() - 1) << out;

  const test_support::TempFolder folder("quellmar-controls");
  const std::filesystem::path& dir = folder.Path();
  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // game reads it. The file sets player1_fire and pad1 but not player2_fire, so the printed
  // controls must show both the file's values and the default Q.
  std::ofstream(dir / "controls.cfg") << "# mine\nplayer1_fire = Space\npad1 = 2\n";
  EXPECT_EQ(test_support::RunGameInBuildFolder("--data-dir '" + dir.string() + "' --print-controls", &out),
            0);
  EXPECT_NE(out.find("player1_fire = Space\n"), std::string::npos) << out;
  EXPECT_NE(out.find("player2_fire = Q\n"), std::string::npos) << out;
  EXPECT_NE(out.find("pad1 = 2\n"), std::string::npos) << out;
  // A damaged file: one line naming it, the default keys, and code 2 (the keys printed are not the
  // file's).
  std::ofstream(dir / "controls.cfg") << "player1_fire = Space\n\nplayer2_fire = Space\n";
  EXPECT_EQ(test_support::RunGameInBuildFolder("--data-dir '" + dir.string() + "' --print-controls", &out),
            2);
  EXPECT_NE(
      out.find("controls.cfg line 3: Space is bound to both player 1's fire and player 2's fire; playing "
               "with the default keys\n"),
      std::string::npos)
      << out;
  EXPECT_NE(out.find("player1_fire = Enter\n"), std::string::npos) << out;
  // A file that is there but cannot be read (a folder in its place, a file over the size cap): the
  // same, with the reason.
  std::filesystem::remove(dir / "controls.cfg");
  // A folder with the file's name exists but is not a regular file, so reading it fails with that
  // reason and code 2.
  std::filesystem::create_directory(dir / "controls.cfg");
  EXPECT_EQ(test_support::RunGameInBuildFolder("--data-dir '" + dir.string() + "' --print-controls", &out),
            2);
  EXPECT_NE(out.find("controls.cfg cannot be read: not a regular file; playing with the default keys\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("player2_fire = Q\n"), std::string::npos) << out;
  std::filesystem::remove(dir / "controls.cfg");
  // The comment line plus 70000 '#' characters exceeds the 65536-byte cap, so the size check fires
  // even though every line is a comment.
  std::ofstream(dir / "controls.cfg") << "# a comment that runs on\n" << std::string(70000, '#') << "\n";
  EXPECT_EQ(test_support::RunGameInBuildFolder("--data-dir '" + dir.string() + "' --print-controls", &out),
            2);
  EXPECT_NE(out.find("controls.cfg cannot be read: larger than 65536 bytes"), std::string::npos) << out;
  EXPECT_NE(out.find("player1_fire = Enter\n"), std::string::npos) << out;
  // A missing file: a headless run writes the commented default, which reads back as the defaults.
  std::filesystem::remove(dir / "controls.cfg");
  // With no controls file, a short headless run must exit with 0 and leave a new controls.cfg
  // behind, which starts with a comment and holds the default keys such as player2_left = S.
  EXPECT_EQ(
      test_support::RunGameInBuildFolder("--data-dir '" + dir.string() + "' --headless --quit-after 1", &out),
      0)
      << out;
  const std::string text = test_support::ReadFile(dir / "controls.cfg");
  EXPECT_EQ(text.rfind("# ", 0), 0u) << text;
  EXPECT_NE(text.find("player2_left = S\n"), std::string::npos) << text;
}

TEST(ProgramTest, PixelLoopPathsAreTimedOrForcedAndShownInStats) {
  std::string out;
  // Timed at start-up: each loop on one of its paths.
  EXPECT_EQ(test_support::RunGameInBuildFolder("--headless --seed 1 --stats --quit-after 2", &out), 0);
  // With no forcing, each loop's path is chosen at start-up and depends on the processor, so only
  // the start of the paths field is checked.
  EXPECT_NE(out.find(" paths=scale2x="), std::string::npos) << out;
  // Forced, by the option and by the environment (the option wins).
  EXPECT_EQ(test_support::RunGameInBuildFolder(
                "--headless --seed 1 --stats --quit-after 2 --simd-path rotate=scalar,palette=sse2", &out),
            0);
  // Naming loops forces only those loops; scale2x keeps its own choice, so only the text from
  // ",rotate" onwards is checked.
  EXPECT_NE(out.find(",rotate=scalar,palette=sse2\n"), std::string::npos) << out;
  // A bare "scalar" gives the expected rotate=scalar, while scale2x and palette show sse2; the
  // list below shows that scale2x=scalar is refused.
  EXPECT_EQ(test_support::RunGameInBuildFolder(
                "--headless --seed 1 --stats --quit-after 2 --simd-path scalar", &out),
            0);
  EXPECT_NE(out.find(" paths=scale2x=sse2,rotate=scalar,palette=sse2\n"), std::string::npos) << out;
  EXPECT_EQ(
      test_support::RunGameInBuildFolder("--headless --seed 1 --stats --quit-after 2 --simd-path sse2", &out),
      0);
  EXPECT_NE(out.find(" paths=scale2x=sse2,rotate=sse2,palette=sse2\n"), std::string::npos) << out;
  // The third argument sets the QUELLMAR_SIMD_PATH environment variable for the run, which forces
  // rotate the same way the option does.
  EXPECT_EQ(test_support::RunGameInBuildFolder("--headless --seed 1 --stats --quit-after 2", &out,
                                               "QUELLMAR_SIMD_PATH=rotate=scalar"),
            0);
  EXPECT_NE(out.find(",rotate=scalar,"), std::string::npos) << out;
  // The option and the environment variable disagree here, and rotate=sse2 in the output shows
  // that the option wins.
  EXPECT_EQ(
      test_support::RunGameInBuildFolder("--headless --seed 1 --stats --quit-after 2 --simd-path rotate=sse2",
                                         &out, "QUELLMAR_SIMD_PATH=rotate=scalar"),
      0);
  EXPECT_NE(out.find(",rotate=sse2,"), std::string::npos) << out;
  // The avx2 run is only made where this processor can run that path.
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
  // avx512 joins the mistakes only on a processor that cannot run it, because forcing such a path
  // must fail with code 2.
  if (!render::ProcessorRuns(render::Path::kAvx512)) bad.push_back("--simd-path avx512");
  for (const std::string& args : bad) {
    EXPECT_EQ(test_support::RunGameInBuildFolder("--headless --quit-after 1 " + args, &out), 2) << args;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << args << ": " << out;
  }
  // A bad environment value must also give code 2, and its error must name the variable.
  EXPECT_EQ(
      test_support::RunGameInBuildFolder("--headless --quit-after 1", &out, "QUELLMAR_SIMD_PATH=nonsense"),
      2);
  EXPECT_NE(out.find("QUELLMAR_SIMD_PATH"), std::string::npos) << out;
}

}  // namespace
