#include <cstdio>
#include <string>
#include <vector>

#include "input/controls.h"
#include "platform/files.h"
#include "platform/folders.h"

namespace input {

namespace {
std::string controls_file_problem;
}  // namespace

const std::string& ControlsFileProblem() { return controls_file_problem; }

std::string ControlsFilePath() { return platform::GamePath("data/controls.cfg"); }

void LoadControlsFile(bool write_default) {
  const std::string path = ControlsFilePath();
  controls.Reset();
  controls_file_problem.clear();
  const platform::FileRead read = platform::ReadFile(path, platform::kMaxSettingsBytes);
  if (read.status == platform::ReadStatus::kMissing) {
    if (write_default) {
      const std::string text = ControlsFileText(controls);
      platform::WriteFileAtomic(
          path, std::vector<uint8_t>(text.begin(), text.end()));  // a read-only folder: no file
    }
    return;
  }
  if (read.status != platform::ReadStatus::kOk) {
    controls_file_problem = "cannot be read: " + platform::ReadFailureText(read, platform::kMaxSettingsBytes);
    std::fprintf(stderr, "quellmar: %s %s; playing with the default keys\n", path.c_str(),
                 controls_file_problem.c_str());
    return;
  }
  int line = 0;
  std::string fault;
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
