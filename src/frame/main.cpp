// Quellmar: start-up, the logo screen, the main menu; EXIT (or a closed window) shuts down.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "frame/command_line.h"
#include "frame/run.h"
#include "frame/version.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  frame::CommandLine cl;
  std::string error;
  if (!frame::ParseCommandLine(args, cl, error)) {
    std::fprintf(stderr, "quellmar: %s\n", error.c_str());
    return 2;
  }
  if (cl.help) {
    std::fputs(frame::UsageText(), stdout);
    return 0;
  }
  if (cl.version) {
    std::printf("quellmar %s\n", frame::VersionText());
    return 0;
  }
  return frame::RunProgram(cl);
}
