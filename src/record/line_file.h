#pragma once
// The output of one line per frame that --trace and --snapshot share: opened through
// files::OpenOutputFile, flushed after every line, given up at the first failure.
#include <cstdio>
#include <string>
#include <string_view>

namespace record {

class LineFile {
 public:
  // Closes any file still open, then opens (and empties) path and forgets the last error; false
  // when it cannot be written.
  bool Open(const std::string& path);
  // Closes the file. Returns the errno of the first write, flush or close that failed since Open,
  // or 0.
  int Close();
  // The open file, for a line written piece by piece; null when none is open.
  std::FILE* Stream() const { return file_; }
  // Called after a whole line (its newline included) went to Stream(): flushes it, so that each
  // line reaches the file even if the program is stopped from outside. A line cut short is no
  // record of the run: on a failure the file is closed and the run ends through the normal
  // shutdown (platform::RequestQuit), where Close's error is reported.
  void LineWritten();
  // Writes text and a newline, then as LineWritten; nothing when no file is open.
  void WriteLine(std::string_view text);

 private:
  std::FILE* file_ = nullptr;
  int error_ = 0;
};

}  // namespace record
