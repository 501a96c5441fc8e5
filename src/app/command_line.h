#pragma once
// The command line.
#include <cstdint>
#include <string>
#include <vector>

#include "net/discovery_message.h"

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
  std::string simd_path;     // forces pixel-loop paths (render::ForcePaths); empty: measure
  std::string audio_out;     // --audio-out FILE.wav: the mix written to a file
  bool audio_parts = false;  // --audio-parts: the music and the effects alone beside it
  bool help = false;
  std::string record_file;   // --record: the run written as a recording
  std::string play_file;     // --play: a recording played back
  bool screenshots = false;  // --screenshots: a replay writes the pictures its F1 presses take
  bool version = false;
  bool print_controls = false;
  int display = -1;      // --window 0, --fullscreen 1; -1: as data/setup.dat says
  std::string data_dir;  // --data-dir: the folder for the table, controls.cfg and screenshots
  // Network play: --host [PORT] waits for a guest, --join HOST[:PORT] joins a host, --join alone
  // looks for hosts on the local network first (join_search).
  bool host = false;
  std::string join_host;
  bool join_search = false;
  uint16_t port = 0;
  uint16_t discovery_port = net::kDiscoveryPort;  // --discovery-port: where hosts answer searches
  // A guest, by address or by search.
  bool Joining() const { return join_search || !join_host.empty(); }
  double net_delay = -1;  // --net-delay MS, in seconds; < 0: chosen from the round trip
  bool has_net_rollback = false;
  int net_rollback = 8;  // --net-rollback FRAMES: how far play runs ahead of the other side's keys
};

// Parses argv. On a mistake returns false with a one-line message naming the problem.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error);
// text fit for a one-line message on a terminal (files::Printable: control bytes escaped, a
// long text cut in its middle with "...").
std::string Printable(const std::string& text);
// The usage text for --help.
const char* UsageText();

}  // namespace app
