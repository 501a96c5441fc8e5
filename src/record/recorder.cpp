#include "record/recorder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "files/files.h"
#include "files/folders.h"
#include "files/printable.h"
#include "input/key_events.h"
#include "input/key_stream.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "record/held_frames.h"

namespace record {
namespace {

struct Output {
  std::FILE* file = nullptr;
  std::string path;
  bool last_game = false;  // data/last.rec: a keepsake, not something the player asked for
};
std::vector<Output> files;
std::string record_path;  // --record's file
int record_error = 0;     // errno of --record's first failed write; 0 while all went well
bool recording = false;
std::string so_far;  // everything written, for a guest that joins the game
// The program clock at the wait that is ending and at the wait before it that moved the clock:
// an event's time is written between the two, so a replay applies it at the same wait.
double this_wait = -1;
double last_wait = -1;
double last_line = 0;
// Nothing written for this long: a "clock" line tells how far the run went.
constexpr double kClockLineSeconds = 1;

void NoteWait(double now) {
  if (now == this_wait) return;
  last_wait = this_wait;
  this_wait = now;
}

// The last game's recording that cannot be written stops, with one line; the game plays on.
void DropLastGame(Output& out, int error) {
  std::fprintf(stderr,
               "quellmar: cannot write the last game's recording %s: %s; the rest of this game is not kept\n",
               files::Printable(out.path).c_str(), files::OutputFailureText(error).c_str());
  std::fclose(out.file);
  out.file = nullptr;
}

// A file that cannot be written: the last game's stops with one line; --record's ends the run at
// this wait's end (a recording cut short is no record of the run), and the shutdown reports it.
void Fail(Output& out, int error) {
  if (out.last_game) {
    DropLastGame(out, error);
    return;
  }
  record_error = error;
  std::fclose(out.file);
  out.file = nullptr;
}

void WriteLine(const std::string& line) {
  if (!files.empty()) so_far += line;
  for (Output& out : files) {
    if (!out.file) continue;
    errno = 0;
    const bool written = std::fputs(line.c_str(), out.file) >= 0 && std::fflush(out.file) == 0;
    if (written && !std::ferror(out.file)) continue;
    Fail(out, errno ? errno : EIO);
  }
}

void WriteTimed(double now, const std::string& what) {
  NoteWait(now);
  const std::string line = TimeText(now, last_wait) + " " + what + "\n";
  if (HoldingFrameLines())
    HoldRecordingLine(line);
  else
    WriteLine(line);
  last_line = now;
}

void OnKeyEvent(const input::KeyEvent& event) {
  for (const std::string& line : EventLines(event)) WriteTimed(platform::Now(), line);
}

bool OnWaitEnd(double now) {
  NoteWait(now);
  if (now - last_line >= kClockLineSeconds) WriteTimed(now, "clock");
  return record_error != 0;
}

// Every applied key event, and the end of every wait (after the quit-after limit): a failed write
// to --record's file ends the run there.
class RecorderHooks : public input::KeyObserver, public platform::ClockObserver {
 public:
  void KeyApplied(const input::KeyEvent& event) override { OnKeyEvent(event); }
  void WaitEnded(double now) override {
    if (OnWaitEnd(now)) platform::RequestQuit();
  }
};
RecorderHooks hooks;

bool Open(const std::string& path, bool last_game, bool fresh) {
  std::FILE* f = files::OpenOutputFile(path, fresh);
  if (!f) return false;
  files.push_back({f, path, last_game});
  return true;
}

}  // namespace

bool OpenRecordingFile(const std::string& path) {
  if (!Open(path, false, false)) return false;
  record_path = path;
  return true;
}

void OpenLastGameRecording() {
  // In the data folder, which for an installed copy is the XDG one, as the high-score table.
  const std::string last = files::GamePath("data/last.rec");
  const std::string before = files::GamePath("data/last-1.rec");
  // --record data/last.rec already writes it.
  std::error_code ec;
  if (!record_path.empty() && std::filesystem::equivalent(record_path, last, ec)) return;
  const auto not_kept = [&](const std::string& why) {
    std::fprintf(stderr, "quellmar: this game is not kept in %s: %s\n", files::Printable(last).c_str(),
                 why.c_str());
  };
  struct stat info {};
  if (::lstat(last.c_str(), &info) == 0) {
    // Only a regular file of ours is moved on; a link, a FIFO or a folder there is left alone.
    if (!S_ISREG(info.st_mode)) return not_kept("it is not a regular file, so it is left as it is");
    if (std::rename(last.c_str(), before.c_str()) != 0)
      return not_kept("the last game's recording cannot move to " + files::Printable(before) + " (" +
                      std::strerror(errno) + "), so it stays as it was");
  } else if (errno != ENOENT) {
    return not_kept(std::strerror(errno));
  }
  // Moved away just now: made anew, never opened through anything planted meanwhile.
  if (!Open(last, true, true)) not_kept(files::OutputFailureText(errno));
}

RecorderClock CurrentRecorderClock() { return {this_wait, last_wait, last_line}; }

void RestoreRecorderClock(const RecorderClock& clock) {
  this_wait = clock.this_wait;
  last_wait = clock.last_wait;
  last_line = clock.last_line;
}

void RecorderWaitEnded(double now) {
  if (recording) OnWaitEnd(now);
}

void WriteRecordingLines(const std::string& lines) {
  if (!lines.empty()) WriteLine(lines);
}

const std::string& RecordingSoFar() { return so_far; }

void TakeUpRecording(const std::string& text) {
  if (files.empty()) return;
  for (Output& out : files) {
    if (!out.file) continue;
    // Emptied and written from the start; a file that cannot be emptied fails as a write would.
    errno = 0;
    if (std::fflush(out.file) == 0 && ::ftruncate(::fileno(out.file), 0) == 0 &&
        std::fseek(out.file, 0, SEEK_SET) == 0)
      continue;
    Fail(out, errno ? errno : EIO);
  }
  so_far.clear();
  WriteLine(text);
}

void StartRecording(const RecordingHeader& header) {
  if (files.empty()) return;
  recording = true;
  this_wait = last_wait = -1;
  last_line = platform::Now();
  WriteLine("# Quellmar recording: play it back with quellmar --play FILE\n" + HeaderText(header));
  input::AddKeyObserver(&hooks);
  platform::AddClockObserver(&hooks, platform::WaitEndStep::kRecording);
}

int FinishRecording(bool at_wait_end) {
  if (recording) {
    recording = false;
    input::RemoveKeyObserver(&hooks);
    platform::RemoveClockObserver(&hooks);
    WriteTimed(platform::Now(), at_wait_end ? "end" : "exit");
  }
  for (Output& out : files) {
    if (out.file && std::fclose(out.file) != 0) {
      if (out.last_game) {
        out.file = nullptr;
        std::fprintf(stderr, "quellmar: cannot write the last game's recording %s: %s\n",
                     files::Printable(out.path).c_str(), std::strerror(errno));
      } else if (record_error == 0) {
        record_error = errno ? errno : EIO;
      }
    }
    out.file = nullptr;
  }
  files.clear();
  return record_error;
}

}  // namespace record
