/*
 * Runs the game once its options are parsed. It loads the key script and opens the trace,
 * returning 2 with a message on stderr if either fails. It then starts the platform, hooks up
 * quitting, stats and the autopilot, and copies the switches into game::switches. Finally it seeds
 * the game and hands control to the logo screen and the main menu.
 */
#include "frame/run.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

#include "frame/startup.h"
#include "frontend/autopilot_answers.h"
#include "frontend/screens.h"
#include "game/switches.h"
#include "game/trace.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/key_script.h"
#include "platform/platform.h"

namespace frame {
namespace {

// Set by RunProgram and read by PrintStats, which runs as the exit reporter.
bool print_stats = false;
std::chrono::steady_clock::time_point wall_start;

void PrintStats() {
  if (!print_stats) return;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
  // std::clock counts processor time, so cpu against wall shows how much of the run was spent
  // waiting.
  const double cpu = static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
  std::printf("frames=%lld clock=%.3f wall=%.3f cpu=%.3f%s\n", platform::FramesShown(), platform::Now(), wall,
              cpu, game::switches.invulnerable ? " invulnerable=1" : "");
  std::fflush(stdout);
}

// The title says when the game is not quite a person's: the pilot flies, or the ships cannot die.
const char* WindowTitle() {
  const game::Switches& s = game::switches;
  if (s.autopilot && s.invulnerable) return "Quellmar (autopilot, invulnerable)";
  if (s.autopilot) return "Quellmar (autopilot)";
  if (s.invulnerable) return "Quellmar (invulnerable)";
  return "Quellmar";
}

uint64_t ClockSeed() {
  // The clock's tick count differs from run to run; --seed gives a repeatable run instead.
  return static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

}  // namespace

int RunProgram(const CommandLine& cl) {
  wall_start = std::chrono::steady_clock::now();
  std::vector<platform::KeyEvent> events;
  if (!cl.script_file.empty()) {
    const std::vector<uint8_t> bytes = platform::ReadFileBytes(cl.script_file);
    // An empty result is an error only when the file is missing, so an empty script file is
    // accepted and gives no events.
    if (bytes.empty() && !platform::FileExists(cl.script_file)) {
      std::fprintf(stderr, "quellmar: cannot read the script %s\n", cl.script_file.c_str());
      return 2;
    }
    std::string error;
    if (!platform::ParseKeyScript(std::string(bytes.begin(), bytes.end()), events, error)) {
      std::fprintf(stderr, "quellmar: script %s: %s\n", cl.script_file.c_str(), error.c_str());
      return 2;
    }
  }
  if (!cl.trace_file.empty() && !game::OpenTrace(cl.trace_file)) {
    std::fprintf(stderr, "quellmar: cannot write the trace %s\n", cl.trace_file.c_str());
    return 2;
  }
  print_stats = cl.stats;
  platform::PlatformOptions options;
  options.headless = cl.headless;
  options.quit_after = cl.quit_after;
  platform::InitPlatform(options);
  platform::SetKeyScript(std::move(events));
  // Closing the window goes through Shutdown, as EXIT does.
  platform::SetQuitHandler([] { Shutdown(); });
  SetExitReporter(PrintStats);
  game::switches.autopilot = cl.autopilot;
  game::switches.invulnerable = cl.invulnerable;
  if (cl.autopilot) platform::SetKeyHook(frontend::AutopilotTick);

  Startup(cl.has_seed ? cl.seed : ClockSeed());
  // Set after the switches because WindowTitle reads them.
  platform::SetWindowTitle(WindowTitle());
  RunLogoScreen();
  frontend::RunMainMenu();  // never returns: EXIT ends the program through the shutdown
}

}  // namespace frame
