#pragma once
// The command line.
#include <cstdint>
#include <string>
#include <vector>

namespace app {

struct CommandLine {
  bool headless = false;
  bool has_seed = false;
  uint64_t seed = 0;
  std::string script_file;
  double quit_after = -1;
  bool stats = false;
  std::string trace_file;
  std::string snapshot_file;
  std::string replay_from;
  bool autopilot = false;
  bool invulnerable = false;
  std::string simd_path;  // forces pixel-loop paths (platform::ForcePaths); empty: measure
  bool help = false;
  bool version = false;
  bool print_controls = false;
  int display = -1;      // --window 0, --fullscreen 1; -1: as data/setup.dat says
  std::string data_dir;  // --data-dir: the folder for the table, controls.cfg and screenshots
};

// Parses argv. On a mistake returns false with a one-line message naming the problem.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error);
// The usage text for --help.
const char* UsageText();

}  // namespace app
