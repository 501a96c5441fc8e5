#include "record/recorder.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/key_events.h"
#include "platform/platform.h"

namespace record {
namespace {

std::vector<std::FILE*> files;
std::string record_path;  // the first file opened
bool recording = false;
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

void WriteLine(const std::string& line) {
  for (std::FILE* f : files) {
    std::fputs(line.c_str(), f);
    std::fflush(f);
  }
}

void WriteTimed(double now, const std::string& what) {
  NoteWait(now);
  WriteLine(TimeText(now, last_wait) + " " + what + "\n");
  last_line = now;
}

void OnKeyEvent(const platform::KeyEvent& event) {
  for (const std::string& line : EventLines(event)) WriteTimed(platform::Now(), line);
}

bool OnWaitEnd(double now) {
  NoteWait(now);
  if (now - last_line >= kClockLineSeconds) WriteTimed(now, "clock");
  return false;
}

}  // namespace

bool OpenRecordingFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return false;
  files.push_back(f);
  if (record_path.empty()) record_path = path;
  return true;
}

void OpenLastGameRecording() {
  // --record data/last.rec already writes it.
  // In the data folder, which for an installed copy is the XDG one, as the high-score table.
  const std::string last = platform::GamePath("data/last.rec");
  std::error_code ec;
  if (!record_path.empty() && std::filesystem::equivalent(record_path, last, ec)) return;
  if (platform::FileExists(last)) std::rename(last.c_str(), platform::GamePath("data/last-1.rec").c_str());
  OpenRecordingFile(last);
}

void StartRecording(const RecordingHeader& header) {
  if (files.empty()) return;
  recording = true;
  this_wait = last_wait = -1;
  last_line = platform::Now();
  WriteLine("# Quellmar recording: play it back with quellmar --play FILE\n" + HeaderText(header));
  platform::SetKeyEventListener(OnKeyEvent);
  platform::SetWaitEndHook(OnWaitEnd);
}

void FinishRecording(bool at_wait_end) {
  if (!recording) return;
  recording = false;
  platform::SetKeyEventListener(nullptr);
  platform::SetWaitEndHook(nullptr);
  WriteTimed(platform::Now(), at_wait_end ? "end" : "exit");
  for (std::FILE* f : files) std::fclose(f);
  files.clear();
}

bool IsRecording() { return recording; }

}  // namespace record
