/*
 * Loads the controls file into the global controls and keeps the reason for a refusal, for the
 * main menu. Each load and each reset starts from the defaults and clears that reason. A missing
 * file may be replaced by the commented default text, and read or parse faults keep the defaults
 * and print one line on stderr.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "files/files.h"
#include "files/folders.h"
#include "input/controls.h"

namespace input {

namespace {
std::string controls_file_problem;
}  // namespace

const std::string& ControlsFileProblem() { return controls_file_problem; }

std::string ControlsFilePath() { return files::GamePath("data/controls.cfg"); }

void LoadControlsFile(bool write_default) {
  const std::string path = ControlsFilePath();
  // Done first, so every return below leaves at least the defaults.
  controls.Reset();
  controls_file_problem.clear();
  const files::FileRead read = files::ReadFile(path, files::kMaxSettingsBytes);
  if (read.status == files::ReadStatus::kMissing) {
    if (write_default) {
      const std::string text = ControlsFileText(controls);
      // The write's result is not checked; a folder that cannot be written simply leaves no file.
      files::WriteFileAtomic(path,
                             std::vector<uint8_t>(text.begin(), text.end()));  // a read-only folder: no file
    }
    return;
  }
  if (read.status != files::ReadStatus::kOk) {
    controls_file_problem = "cannot be read: " + files::ReadFailureText(read, files::kMaxSettingsBytes);
    std::fprintf(stderr, "quellmar: %s %s; playing with the default keys\n", path.c_str(),
                 controls_file_problem.c_str());
    return;
  }
  int line = 0;
  std::string fault;
  // ParseControls writes into controls itself, leaving the defaults there on a fault.
  if (ParseControls(std::string_view(reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size()),
                    controls, line, fault))
    return;
  controls_file_problem = line > 0 ? "line " + std::to_string(line) + ": " + fault : fault;
  std::fprintf(stderr, "quellmar: %s%s%s; playing with the default keys\n", path.c_str(),
               line > 0 ? " " : ": ", controls_file_problem.c_str());
}

void ResetControls() {
  controls.Reset();
  controls_file_problem.clear();
}

}  // namespace input
