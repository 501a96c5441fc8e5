#pragma once
// Shared set-up of the fuzz targets: a headless platform to draw on.
#include <cstdint>
#include <vector>

#include "input/key_stream.h"
#include "platform/platform.h"

inline void FuzzInitOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  platform::InitPlatform({.headless = true, .quit_after = -1});
  input::ResetInput();
}
