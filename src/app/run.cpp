#include "app/run.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "app/audio.h"
#include "app/net_play.h"
#include "app/output_roles.h"
#include "app/resources.h"
#include "app/startup.h"
#include "app/version.h"
#include "files/files.h"
#include "files/folders.h"
#include "files/printable.h"
#include "frontend/autopilot_answers.h"
#include "frontend/hs_file.h"
#include "frontend/screens.h"
#include "frontend/story_session.h"
#include "game/game.h"
#include "input/controls.h"
#include "input/key_script.h"
#include "input/key_stream.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "record/playback.h"
#include "record/recorder.h"
#include "record/snapshot.h"
#include "record/trace.h"
#include "render/fastest_paths.h"
#include "render/present.h"
#include "render/simd.h"
#include "state/switches.h"
#include "state/world.h"

namespace app {
namespace {

bool print_stats = false;
std::chrono::steady_clock::time_point wall_start;
std::string trace_name, snapshot_name, record_name;  // for the message when one cannot be written

// Prints one line naming an output that could not be written; true when there was one.
bool ReportOutputError(const char* what, const std::string& file, int error) {
  if (error == 0) return false;
  std::fprintf(stderr, "quellmar: cannot write the %s %s: %s\n", what, Printable(file).c_str(),
               files::OutputFailureText(error).c_str());
  return true;
}

// At exit: the --stats line, then every output closed and checked; 2 when one could not be written.
int FinishOutputs() {
  bool failed = false;
  if (print_stats) {
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    const double cpu = static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
    // A window run names the stalls its clock gave up (stretches the machine fell behind).
    const std::string stalls =
        platform::ClockIsVirtual() ? "" : " stalls=" + std::to_string(platform::ClockStalls());
    std::printf("frames=%lld clock=%.3f wall=%.3f cpu=%.3f gap=%.3f%s paths=%s%s%s%s\n",
                platform::FramesShown(), platform::Now(), wall, cpu, platform::LongestFrameGap(),
                state::switches.invulnerable ? " invulnerable=1" : "", render::DescribePaths().c_str(),
                stalls.c_str(), NetworkStats().c_str(), AudioStats().c_str());
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
      failed = ReportOutputError("--stats line to", "the standard output", errno ? errno : EIO) || failed;
  }
  failed = ReportOutputError("trace", trace_name, record::CloseTrace()) || failed;
  failed = ReportOutputError("snapshot", snapshot_name, record::CloseSnapshot()) || failed;
  std::string sound_file;
  const int sound_error = SoundFileError(sound_file);
  failed = ReportOutputError("sound file", sound_file, sound_error) || failed;
  return failed ? 2 : 0;
}

// An input named on the command line: its bytes, or false with one line on stderr.
bool ReadInput(const char* what, const std::string& file, size_t max_bytes, std::vector<uint8_t>& bytes) {
  files::FileRead read = files::ReadFile(file, max_bytes);
  if (read.status != files::ReadStatus::kOk) {
    std::fprintf(stderr, "quellmar: cannot read the %s %s: %s\n", what, Printable(file).c_str(),
                 files::ReadFailureText(read, max_bytes).c_str());
    return false;
  }
  bytes = std::move(read.bytes);
  return true;
}

// The title says when the game is not quite a person's: the pilot flies, or the ships cannot die.
bool playing_back = false;

std::string WindowTitle() {
  if (playing_back) return "Quellmar (replay: Esc twice to stop)";
  const state::Switches& s = state::switches;
  if (s.autopilot && s.invulnerable) return "Quellmar (autopilot, invulnerable)";
  if (s.autopilot) return "Quellmar (autopilot)";
  if (s.invulnerable) return "Quellmar (invulnerable)";
  return "Quellmar";
}

// The one snapshot line of a --replay-from file's bytes, checked; false with a message naming the
// problem.
bool TakeResumeLine(const std::vector<uint8_t>& bytes, std::string& line, std::string& error) {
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
[[noreturn]] void ResumePlay(const std::string& line, std::vector<input::KeyEvent> events) {
  std::string error;
  record::RestoreSnapshot(line, error);  // checked at start
  AlignAudioWithClock();
  input::SetKeyScript(std::move(events));
  input::ShiftKeyScript(platform::Now());
  input::PlayKeyScript(platform::Now());
  frontend::ContinueGame();
  Shutdown();
}

// At shutdown: the recording's last line, then the --stats line and the outputs checked.
int ReportExit() {
  const int record_error = record::FinishRecording(platform::InWaitEnd());
  int code = FinishOutputs();
  if (ReportOutputError("recording", record_name, record_error)) code = 2;
  EndNetworkPlay();
  return code;
}

uint64_t ClockSeed() {
  return static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

// Chooses where the files live (the build folder, or the XDG folders of an installed copy) and
// makes the data folder when needed; false with a message when --data-dir cannot be made.
bool SetUpFolders(const CommandLine& cl) {
  const files::FolderEnvironment environment = files::ReadFolderEnvironment(cl.data_dir);
  files::folders = files::ChooseFolders(environment);
  if (files::folders.art_missing) {
    // Nothing made, no window: without its art the game would show only black screens.
    std::fprintf(stderr, "quellmar: cannot find the game's art: no Graphics folder at %s\n",
                 Printable(files::ArtPlaces(environment)).c_str());
    return false;
  }
  std::string error;
  if (files::PrepareDataFolder(files::folders, error)) return true;
  std::fprintf(stderr, "quellmar: %s\n", Printable(error).c_str());
  // Without its XDG folder an installed copy still plays; it keeps nothing.
  return cl.data_dir.empty();
}

}  // namespace

int RunProgram(const CommandLine& cl) {
  wall_start = std::chrono::steady_clock::now();
  // The pixel loops' forced paths: the command line's before the environment's.
  const char* env_paths = std::getenv("QUELLMAR_SIMD_PATH");
  const std::string paths = !cl.simd_path.empty() ? cl.simd_path : env_paths ? env_paths : "";
  if (std::string error; !render::ForcePaths(paths, error)) {
    std::fprintf(stderr, "quellmar: %s: %s\n", cl.simd_path.empty() ? "QUELLMAR_SIMD_PATH" : "--simd-path",
                 Printable(error).c_str());
    return 2;
  }
  if (!SetUpFolders(cl)) return 2;
  if (cl.print_controls) {
    input::LoadControlsFile(false);
    std::fputs(input::ControlsSettings(input::controls).c_str(), stdout);
    // A refused file: the defaults printed are not what the player wrote (the reason is on stderr).
    return input::ControlsFileProblem().empty() ? 0 : 2;
  }
  std::vector<input::KeyEvent> events;
  std::string error;
  if (!CheckOutputRoles(cl, error)) {
    std::fprintf(stderr, "quellmar: %s\n", error.c_str());
    return 2;
  }
  if (!cl.script_file.empty()) {
    std::vector<uint8_t> bytes;
    if (!ReadInput("script", cl.script_file, files::kMaxScriptBytes, bytes)) return 2;
    if (!input::ParseKeyScript(std::string(bytes.begin(), bytes.end()), events, error)) {
      std::fprintf(stderr, "quellmar: script %s: %s\n", Printable(cl.script_file).c_str(),
                   Printable(error).c_str());
      return 2;
    }
  }
  record::Recording recording;
  const bool playing = !cl.play_file.empty();
  if (playing) {
    std::vector<uint8_t> bytes;
    if (!ReadInput("recording", cl.play_file, files::kMaxScriptBytes, bytes)) return 2;
    if (!record::ParseRecording(std::string(bytes.begin(), bytes.end()), recording, error)) {
      std::fprintf(stderr, "quellmar: cannot play %s: %s\n", Printable(cl.play_file).c_str(),
                   Printable(error).c_str());
      return 2;
    }
    if (recording.header.game_version != VersionText())
      std::fprintf(stderr, "quellmar: %s was recorded by version %s, this is %s: it may play differently\n",
                   Printable(cl.play_file).c_str(), Printable(recording.header.game_version).c_str(),
                   VersionText());
  }
  record_name = cl.record_file;
  if (!cl.record_file.empty() && !record::OpenRecordingFile(cl.record_file)) {
    ReportOutputError("recording", cl.record_file, errno);
    return 2;
  }
  const bool resuming = !cl.replay_from.empty();
  std::string resume_line;
  if (resuming) {
    std::vector<uint8_t> bytes;
    if (!ReadInput("snapshot line to resume from", cl.replay_from, files::kMaxSnapshotBytes, bytes)) return 2;
    if (!TakeResumeLine(bytes, resume_line, error)) {
      std::fprintf(stderr, "quellmar: cannot resume from %s: %s\n", Printable(cl.replay_from).c_str(),
                   Printable(error).c_str());
      return 2;
    }
  }
  trace_name = cl.trace_file;
  snapshot_name = cl.snapshot_file;
  if (!cl.trace_file.empty() && !record::OpenTrace(cl.trace_file)) {
    ReportOutputError("trace", cl.trace_file, errno);
    return 2;
  }
  if (!cl.snapshot_file.empty() && !record::OpenSnapshot(cl.snapshot_file)) {
    ReportOutputError("snapshot", cl.snapshot_file, errno);
    return 2;
  }
  // The pixel loops not forced are timed now, before the program clock starts.
  render::ChooseFastestPaths();
  uint64_t seed = cl.has_seed ? cl.seed : ClockSeed();
  print_stats = cl.stats;
  platform::PlatformOptions options;
  options.headless = cl.headless;
  options.quit_after = cl.quit_after;
  platform::InitPlatform(options);
  input::ResetInput();
  platform::SetQuitHandler([] { ShutdownAfterNetworkPlay(); });
  SetExitReporter(ReportExit);
  if (!cl.Joining()) {  // a guest plays with the host's switches
    state::switches.autopilot = playing ? recording.header.autopilot : cl.autopilot;
    state::switches.invulnerable = playing ? recording.header.invulnerable : cl.invulnerable;
  }
  if (playing) {
    playing_back = true;
    render::SetScreenshotsWritten(cl.screenshots);  // F1 in a recording is a key, not a picture
    seed = recording.header.seed;
    UseRecordedSettings(recording.header.display_flags);
    frontend::KeepHighScoresInMemory(recording.header.high_scores);
  }
  input::LoadControlsFile(true);
  SetDisplayOverride(cl.display);
  // The sound is made and the music files decoded before the window opens.
  AudioOptions audio;
  audio.speakers = !cl.headless;
  audio.wav_file = cl.audio_out;
  audio.parts = cl.audio_parts;
  PrepareAudio(audio);
  // Without a window the program would run unseen: stop with the backend's line naming the cause.
  if (!OpenGame()) return 2;
  // Network play agrees on the seed, the table and the switches before the clock starts (the
  // window, open now, shows the wait).
  switch (ConnectForNetworkPlay(cl, seed, error)) {
    case Connection::kReady:
      break;
    case Connection::kFailed:
      std::fprintf(stderr, "quellmar: network play: %s\n", Printable(error).c_str());
      return 2;
    case Connection::kWindowClosed:
      return 0;
  }
  UseGameKeysInNetworkPlay();
  // The controls file's start values (none in network play: both sides start alike), or the
  // recording's.
  UseStartSettings(playing ? recording.header.start : input::controls.start);
  // Every window game is kept, so a player who met a fault can send it; a replay is not (nor a
  // network game that never started: the last game's recording stays where it was).
  if (!cl.headless && !playing && !resuming) record::OpenLastGameRecording();
  // A resumed run installs its script once the clock is restored.
  if (!resuming) StartKeys(std::move(events));
  if (playing) record::StartPlayback(recording);  // its keys take the script's place
  if (state::switches.autopilot) input::AddKeySource(&frontend::AutopilotKeys(), input::KeySlot::kPilot);
  SeedGame(seed);
  // The sound starts once the window is open: a program that cannot show itself says only that.
  if (!StartAudio(audio, error)) {
    std::fprintf(stderr, "quellmar: %s\n", error.c_str());
    return 2;
  }
  if (!playing && !resuming) {
    record::RecordingHeader header;
    header.game_version = VersionText();
    header.seed = seed;
    header.display_flags = state::settings.display_flags;
    header.autopilot = state::switches.autopilot;
    header.invulnerable = state::switches.invulnerable;
    header.start = StartSettingsInEffect();
    header.high_scores = frontend::HighScoreFileBytes();
    record::StartRecording(header);
  }
  platform::SetWindowTitle((WindowTitle() + NetworkTitle()).c_str());
  if (resuming) ResumePlay(resume_line, std::move(events));
  RunLogoAndMainMenu();  // never returns: EXIT ends the program through the shutdown
}

}  // namespace app
