#include "app/run.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "app/resources.h"
#include "app/startup.h"
#include "frontend/autopilot_answers.h"
#include "frontend/hs_file.h"
#include "frontend/screens.h"
#include "frontend/story_session.h"
#include "game/game.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/key_script.h"
#include "platform/platform.h"
#include "platform/simd.h"
#include "record/playback.h"
#include "record/recorder.h"
#include "record/snapshot.h"
#include "record/trace.h"
#include "render/fastest_paths.h"
#include "state/switches.h"
#include "state/world.h"

namespace app {
namespace {

bool print_stats = false;
std::chrono::steady_clock::time_point wall_start;

// The game's version as a recording names it.
#ifdef QUELLMAR_VERSION
constexpr const char* kGameVersion = QUELLMAR_VERSION;
#else
constexpr const char* kGameVersion = "dev";
#endif

void PrintStats() {
  if (!print_stats) return;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
  const double cpu = static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
  // A window run names the stalls its clock gave up (stretches the machine fell behind).
  const std::string stalls =
      platform::ClockIsVirtual() ? "" : " stalls=" + std::to_string(platform::ClockStalls());
  std::printf("frames=%lld clock=%.3f wall=%.3f cpu=%.3f gap=%.3f%s paths=%s%s\n", platform::FramesShown(),
              platform::Now(), wall, cpu, platform::LongestFrameGap(),
              state::switches.invulnerable ? " invulnerable=1" : "", platform::DescribePaths().c_str(),
              stalls.c_str());
  std::fflush(stdout);
}

// The title says when the game is not quite a person's: the pilot flies, or the ships cannot die.
bool playing_back = false;

const char* WindowTitle() {
  if (playing_back) return "Quellmar (replay: Esc twice to stop)";
  const state::Switches& s = state::switches;
  if (s.autopilot && s.invulnerable) return "Quellmar (autopilot, invulnerable)";
  if (s.autopilot) return "Quellmar (autopilot)";
  if (s.invulnerable) return "Quellmar (invulnerable)";
  return "Quellmar";
}

// The one snapshot line of a --replay-from file, checked; false with a message naming the problem.
bool ReadResumeLine(const std::string& file, std::string& line, std::string& error) {
  const std::vector<uint8_t> bytes = platform::ReadFileBytes(file);
  if (bytes.empty() && !platform::FileExists(file)) {
    error = "cannot read it";
    return false;
  }
  line.assign(bytes.begin(), bytes.end());
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
  if (line.find('\n') != std::string::npos) {
    error = "it holds more than one line; give it the one line to resume from";
    return false;
  }
  return record::CheckSnapshot(line, error);
}

// Play resumed at the recorded moment: the state from the line, then the key script with its
// times counted from the restored clock, then the game loop; the program ends when it returns.
[[noreturn]] void ResumePlay(const std::string& line, std::vector<platform::KeyEvent> events) {
  std::string error;
  record::RestoreSnapshot(line, error);  // checked at start
  platform::SetKeyScript(std::move(events));
  platform::ShiftKeyScript(platform::Now());
  platform::PlayKeyScript(platform::Now());
  frontend::ContinueGame();
  Shutdown();
}

// At shutdown: the recording's last line, then the --stats line.
void ReportExit() {
  record::FinishRecording(platform::InWaitEnd());
  PrintStats();
}

// The recording of a --play run, read and checked; false with a message naming the problem.
bool ReadRecording(const std::string& file, record::Recording& recording, std::string& error) {
  const std::vector<uint8_t> bytes = platform::ReadFileBytes(file);
  if (bytes.empty() && !platform::FileExists(file)) {
    error = "cannot read it";
    return false;
  }
  return record::ParseRecording(std::string(bytes.begin(), bytes.end()), recording, error);
}

uint64_t ClockSeed() {
  return static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

}  // namespace

int RunProgram(const CommandLine& cl) {
  wall_start = std::chrono::steady_clock::now();
  // The pixel loops' forced paths: the command line's before the environment's.
  const char* env_paths = std::getenv("QUELLMAR_SIMD_PATH");
  const std::string paths = !cl.simd_path.empty() ? cl.simd_path : env_paths ? env_paths : "";
  if (std::string error; !platform::ForcePaths(paths, error)) {
    std::fprintf(stderr, "quellmar: %s: %s\n", cl.simd_path.empty() ? "QUELLMAR_SIMD_PATH" : "--simd-path",
                 error.c_str());
    return 2;
  }
  std::vector<platform::KeyEvent> events;
  if (!cl.script_file.empty()) {
    const std::vector<uint8_t> bytes = platform::ReadFileBytes(cl.script_file);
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
  record::Recording recording;
  const bool playing = !cl.play_file.empty();
  std::string play_error;
  if (playing && !ReadRecording(cl.play_file, recording, play_error)) {
    std::fprintf(stderr, "quellmar: cannot play %s: %s\n", cl.play_file.c_str(), play_error.c_str());
    return 2;
  }
  if (!cl.record_file.empty() && !record::OpenRecordingFile(cl.record_file)) {
    std::fprintf(stderr, "quellmar: cannot write the recording %s\n", cl.record_file.c_str());
    return 2;
  }
  // Read before the snapshot file is opened: the two may be the same file.
  const bool resuming = !cl.replay_from.empty();
  std::string resume_line, error;
  if (resuming && !ReadResumeLine(cl.replay_from, resume_line, error)) {
    std::fprintf(stderr, "quellmar: cannot resume from %s: %s\n", cl.replay_from.c_str(), error.c_str());
    return 2;
  }
  if (!cl.trace_file.empty() && !record::OpenTrace(cl.trace_file)) {
    std::fprintf(stderr, "quellmar: cannot write the trace %s\n", cl.trace_file.c_str());
    return 2;
  }
  if (!cl.snapshot_file.empty() && !record::OpenSnapshot(cl.snapshot_file)) {
    std::fprintf(stderr, "quellmar: cannot write the snapshot %s\n", cl.snapshot_file.c_str());
    return 2;
  }
  // The pixel loops not forced are timed now, before the program clock starts.
  render::ChooseFastestPaths();
  print_stats = cl.stats;
  platform::PlatformOptions options;
  options.headless = cl.headless;
  options.quit_after = cl.quit_after;
  platform::InitPlatform(options);
  // A resumed run installs its script once the clock is restored.
  if (!resuming) platform::SetKeyScript(std::move(events));
  platform::SetQuitHandler([] { Shutdown(); });
  SetExitReporter(ReportExit);
  state::switches.autopilot = playing ? recording.header.autopilot : cl.autopilot;
  state::switches.invulnerable = playing ? recording.header.invulnerable : cl.invulnerable;
  if (state::switches.autopilot) platform::SetKeyHook(frontend::AutopilotTick);
  uint64_t seed = cl.has_seed ? cl.seed : ClockSeed();
  if (playing) {
    playing_back = true;
    seed = recording.header.seed;
    UseRecordedSettings(recording.header.display_flags);
    frontend::KeepHighScoresInMemory(recording.header.high_scores);
    record::StartPlayback(recording);
  }
  // Every window game is kept, so a player who met a fault can send it; a replay is not.
  if (!cl.headless && !playing && !resuming) record::OpenLastGameRecording();

  Startup(seed);
  if (!playing && !resuming) {
    record::RecordingHeader header;
    header.game_version = kGameVersion;
    header.seed = seed;
    header.display_flags = state::settings.display_flags;
    header.autopilot = state::switches.autopilot;
    header.invulnerable = state::switches.invulnerable;
    header.high_scores = frontend::HighScoreFileBytes();
    record::StartRecording(header);
  }
  platform::SetWindowTitle(WindowTitle());
  if (resuming) ResumePlay(resume_line, std::move(events));
  RunLogoScreen();
  frontend::RunMainMenu();  // never returns: EXIT ends the program through the shutdown
}

}  // namespace app
