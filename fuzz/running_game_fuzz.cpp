// A running game handed to a guest that joins it: whatever the bytes, the reader never reads or
// writes outside them or outside a table, and what it takes reads back as a game it takes again.
#include <string>
#include <vector>

#include "app/running_game.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInitOnce();
  const std::vector<uint8_t> bytes(data, data + size);
  std::string error;
  if (!app::EnterRunningGame(bytes, error)) return 0;
  if (!app::EnterRunningGame(app::RunningGameBytes(), error)) __builtin_trap();
  return 0;
}
