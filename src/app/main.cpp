// Quellmar: start-up, the logo screen, the main menu; EXIT (or a closed window) shuts down.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/run.h"
#include "app/version.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::CommandLine cl;
  std::string error;
  if (!app::ParseCommandLine(args, cl, error)) {
    std::fprintf(stderr, "quellmar: %s\n", app::Printable(error).c_str());
    return 2;
  }
  if (cl.help) {
    std::fputs(app::UsageText(), stdout);
    return 0;
  }
  if (cl.version) {
    std::printf("quellmar %s\n", app::VersionText());
    return 0;
  }
  return app::RunProgram(cl);
}
