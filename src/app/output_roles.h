#pragma once
// The files a run writes and the files it reads, checked against each other before anything
// starts: no output may replace an input or another output.
#include <string>
#include <vector>

#include "app/command_line.h"

namespace app {

// A file with the part it plays in the run ("--trace", "the high-score table"...).
struct RoleFile {
  std::string role;
  std::string path;
};

// What the run reads: the command line's inputs and, in the folders chosen (call after they are
// set), the table, setup.dat, the controls file, the art and the player's music files.
std::vector<RoleFile> RunInputs(const CommandLine& cl);
// What the run writes: the command line's outputs and, for a window game that is kept, the last
// game's recording and the one before it.
std::vector<RoleFile> RunOutputs(const CommandLine& cl);
// True when a and b name the same file: the same device and inode when both exist, else the same
// place once made absolute and with links and ".." resolved. A character device (/dev/null) is
// never the same as anything, so it may take several outputs.
bool SameFile(const std::string& a, const std::string& b);
// Refuses (false, one line in error, every path made printable) an output that names an input or
// another output. --record naming the last game's recording is the one file written once.
bool CheckOutputRoles(const CommandLine& cl, std::string& error);

}  // namespace app
