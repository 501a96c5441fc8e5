/*
 * Writes lines to one file and flushes after each; the first failure closes the file, keeps its
 * errno for Close and asks the program to quit.
 */
#include "record/line_file.h"

#include <cerrno>

#include "files/files.h"
#include "platform/platform.h"

namespace record {

bool LineFile::Open(const std::string& path) {
  Close();
  file_ = files::OpenOutputFile(path);
  error_ = 0;
  return file_ != nullptr;
}

int LineFile::Close() {
  // Only the first error is kept: a failed close after an earlier write fault leaves error_ as it
  // was.
  if (file_ && std::fclose(file_) != 0 && error_ == 0) error_ = errno ? errno : EIO;
  file_ = nullptr;
  return error_;
}

void LineFile::LineWritten() {
  if (!file_) return;
  if (std::fflush(file_) != 0 || std::ferror(file_)) {
    error_ = errno ? errno : EIO;
    Close();
    platform::RequestQuit();
  }
}

void LineFile::WriteLine(std::string_view text) {
  if (!file_) return;
  std::fwrite(text.data(), 1, text.size(), file_);
  std::fputc('\n', file_);
  LineWritten();
}

}  // namespace record
