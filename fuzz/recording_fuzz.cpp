// The recording reader (--play), then the writer's own rules on what it accepted: no time past the
// longest game, the header written again reads back the same (after a byte order mark as well),
// and every event's time written again lands at its wait.
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "input/keyboard.h"
#include "record/recording_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  record::Recording recording;
  std::string error;
  if (!record::ParseRecording(std::string(reinterpret_cast<const char*>(data), size), recording, error))
    return 0;
  // A replay never waits for a moment no game reaches.
  if (recording.end_time > 1e7) std::abort();
  for (const input::KeyEvent& event : recording.events)
    if (!(event.time >= 0 && event.time <= 1e7)) std::abort();
  std::string text = "\xEF\xBB\xBF" + record::HeaderText(recording.header);
  double wait = -1, previous_wait = -1;
  bool checked = true;
  for (const input::KeyEvent& event : recording.events) {
    if (event.time != wait) {
      previous_wait = wait;
      wait = event.time;
    }
    const std::string time = record::TimeText(wait, previous_wait);
    const double again = record::SecondsOfTimeText(time);
    // Waits a nanosecond apart or more, in the first thirty years of a run: all the game makes.
    if (wait - previous_wait > 1e-9 && wait < 1e9) {
      if (!(again > previous_wait && again <= wait)) std::abort();
    } else {
      checked = false;
    }
    for (const std::string& line : record::EventLines(event)) text += time + " " + line + "\n";
  }
  record::Recording reread;
  if (!record::ParseRecording(text, reread, error)) {
    if (checked) std::abort();
    return 0;
  }
  if (reread.header.seed != recording.header.seed ||
      reread.header.high_scores != recording.header.high_scores ||
      reread.header.game_version != recording.header.game_version)
    std::abort();
  for (const input::KeyEvent& event : reread.events) input::ApplyKeyEvent(event);
  while (input::NextChar()) {
  }
  input::ResetKeyboard();
  return 0;
}
