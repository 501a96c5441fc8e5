// The command line: the input split at zero bytes into arguments. A refusal is one printable line;
// an accepted line never took an option for a value, nor an empty file name.
#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args;
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current.push_back(static_cast<char>(data[i]));
    }
  }
  args.push_back(current);
  app::CommandLine cl;
  std::string error;
  if (!app::ParseCommandLine(args, cl, error)) {
    const std::string line = app::Printable(error);
    if (line.empty() || line.find('\n') != std::string::npos) std::abort();
    return 0;
  }
  for (const std::string* value :
       {&cl.script_file, &cl.trace_file, &cl.snapshot_file, &cl.replay_from, &cl.record_file, &cl.play_file,
        &cl.data_dir, &cl.audio_out, &cl.simd_path, &cl.join_host})
    if (value->rfind("--", 0) == 0) std::abort();
  // A file option given is never given empty: each empty name above means "not given", so an
  // argument list naming one with a value must have kept it.
  for (size_t i = 0; i + 1 < args.size(); ++i)
    if ((args[i] == "--play" && cl.play_file.empty()) || (args[i] == "--record" && cl.record_file.empty()))
      std::abort();
  return 0;
}
