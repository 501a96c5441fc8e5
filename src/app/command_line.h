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
  std::string simd_path;     // forces pixel-loop paths (platform::ForcePaths); empty: measure
  std::string audio_out;     // --audio-out FILE.wav: the mix written to a file
  bool audio_parts = false;  // --audio-parts: the music and the effects alone beside it
  bool help = false;
  std::string record_file;  // --record: the run written as a recording
  std::string play_file;    // --play: a recording played back
  bool version = false;
  bool print_controls = false;
  int display = -1;      // --window 0, --fullscreen 1; -1: as data/setup.dat says
  std::string data_dir;  // --data-dir: the folder for the table, controls.cfg and screenshots
  // Network play: --host [PORT] waits for a guest, --join HOST[:PORT] joins a host.
  bool host = false;
  std::string join_host;
  uint16_t port = 0;
  double net_delay = -1;  // --net-delay MS, in seconds; < 0: chosen from the round trip
};

// Parses argv. On a mistake returns false with a one-line message naming the problem.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error);
// Refuses (false, a one-line message) an output (--trace, --snapshot) that names an input
// (--script, --replay-from), the other output, or the high-score table table_file: one would
// overwrite the other. Names are compared as files (links and ".." resolved); a device such as
// /dev/null may serve as both outputs.
bool CheckFileRoles(const CommandLine& cl, const std::string& table_file, std::string& error);
// text fit for a one-line message on a terminal: control bytes, NUL, DEL and bytes that are not
// UTF-8 become \xNN, and a backslash becomes "\\"; printable text and UTF-8 stay as they are.
std::string Printable(const std::string& text);
// The usage text for --help.
const char* UsageText();

}  // namespace app
