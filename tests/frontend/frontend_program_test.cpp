// The whole program, headless, driven by a key script: start-up, logo, main menu, the screens
// reached from it, a story game left at the pause prompt, and EXIT.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "frontend/hs_file.h"
#include "support/game_run.h"

namespace {

namespace fs = std::filesystem;

struct RunResult {
  int exit_code = -1;
  double clock = -1;  // program clock at exit, from --stats
};

class FrontendProgram : public ::testing::Test {
 protected:
  RunResult Run(const std::string& script, double quit_after) {
    folder_.Write("keys.txt", script);
    const test_support::GameRun run =
        test_support::RunGame(dir_, "--headless --seed 1 --script keys.txt --quit-after " +
                                        std::to_string(quit_after) + " --stats");
    RunResult result;
    result.exit_code = run.exit_code;
    const size_t at = run.out.find("clock=");
    if (at != std::string::npos) result.clock = std::stod(run.out.substr(at + 6));
    return result;
  }

  const test_support::GameFolder folder_;
  const fs::path dir_ = folder_.Path();
};

// Pixels of a saved 8-bit BMP that are not colour 0.
int LitPixels(const fs::path& file) {
  const std::string bytes = test_support::ReadFile(file);
  if (bytes.size() < 14) return -1;
  const size_t offset = static_cast<uint8_t>(bytes[10]) | static_cast<uint8_t>(bytes[11]) << 8 |
                        static_cast<uint8_t>(bytes[12]) << 16;
  int lit = 0;
  for (size_t i = offset; i < bytes.size(); ++i) lit += bytes[i] != 0;
  return lit;
}

// Builds a script from (time in ms, key) presses, each released 100 ms later.
std::string Presses(std::initializer_list<std::pair<int, const char*>> presses) {
  std::ostringstream out;
  for (const auto& [ms, key] : presses)
    out << ms << " down " << key << "\n" << ms + 100 << " up " << key << "\n";
  return out.str();
}

// The menu takes keys from 12 s on (the logo and the slide-in come first).
TEST_F(FrontendProgram, ExitEndsTheProgramWithCodeZero) {
  const RunResult r = Run(Presses({{12000, "Down"},
                                   {12200, "Down"},
                                   {12400, "Down"},
                                   {12600, "Down"},
                                   {12800, "Down"},
                                   {13000, "Down"},
                                   {13500, "Enter"}}),
                          60);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_GT(r.clock, 13.5);
  EXPECT_LT(r.clock, 20.0);  // EXIT, not the time limit
}

TEST_F(FrontendProgram, EveryMenuLineLeadsBackToTheMenu) {
  // A table from an earlier run for the top scores, and a screenshot file an earlier run left.
  std::string lines[8] = {"ZED", "", "", "", "999", "0", "0", "0"};
  std::ofstream table(dir_ / "data/hs.dat", std::ios::binary);
  for (std::string& line : lines) {
    frontend::ScrambleText(line);
    table << line << "\r\n";
  }
  table.close();
  // Screenshots an earlier session left: the new ones take the next free numbers (2, 4, 5).
  std::ofstream(dir_ / "screenshot1.bmp") << "old";
  std::ofstream(dir_ / "screenshot3.bmp") << "older";

  // F1 saves a picture in the menu, the instructions and the intro, but not in the options, the
  // top scores or the mode selection: the files show which screens were reached.
  const std::string script = Presses({
      {12000, "F1"},                                                           // screenshot 2: menu
      {12500, "Down"},  {12700, "Down"},  {13000, "Enter"},                    // OPTIONS
      {15000, "F1"},    {15500, "Enter"}, {16000, "Down"},  {16200, "Down"},   // SFX, then down
      {16400, "Down"},  {16600, "Down"},  {16800, "Down"},  {17500, "Enter"},  // BACK TO MAIN MENU
      {20000, "Down"},  {20200, "Down"},  {20500, "Enter"},                    // INSTRUCTIONS
      {23000, "Right"}, {23300, "Right"}, {23600, "F1"},    {24000, "Esc"},    // screenshot 4
      {26000, "Up"},    {26500, "Enter"}, {28500, "F1"},    {29000, "Enter"},  // TOP SCORES
      {31000, "Up"},    {31200, "Up"},    {31400, "Up"},    {32000, "Enter"},  // START NEW GAME
      {34000, "F1"},    {34500, "Enter"},                                      // SINGLE PLAYER
      {36600, "F1"},    {37000, "Esc"},                                        // intro: 5, skipped
      {40000, "Esc"},   {40500, "Y"},                                          // quit at the pause prompt
      {44000, "Down"},  {44200, "Down"},  {44400, "Down"},  {44600, "Down"},
      {44800, "Down"},  {45500, "Enter"},  // EXIT
  });
  const RunResult r = Run(script, 90);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_GT(r.clock, 45.5);
  EXPECT_LT(r.clock, 50.0);
  auto text_of = [&](const char* name) { return folder_.Read(name); };
  EXPECT_EQ(text_of("screenshot1.bmp"), "old");
  EXPECT_EQ(text_of("screenshot3.bmp"), "older");
  for (int n : {2, 4, 5}) EXPECT_TRUE(fs::exists(dir_ / ("screenshot" + std::to_string(n) + ".bmp"))) << n;
  EXPECT_FALSE(fs::exists(dir_ / "screenshot6.bmp"));
  // The menu stands on its title picture; the instructions are text over stars.
  if (fs::exists(dir_ / "Graphics")) {
    EXPECT_GT(LitPixels(dir_ / "screenshot2.bmp"), 40000);
    EXPECT_LT(LitPixels(dir_ / "screenshot4.bmp"), 40000);
  }
}

}  // namespace
