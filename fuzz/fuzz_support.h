#pragma once
// Shared set-up of the fuzz targets: a headless platform and a scratch file for readers that take
// a file name.
#include <cstdint>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/files.h"
#include "platform/platform.h"

inline void FuzzInitOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  platform::InitPlatform({.headless = true, .quit_after = -1});
}

// Writes the input to a per-process scratch file and returns its name.
inline std::string FuzzFile(const uint8_t* data, size_t size, const char* suffix) {
  static const std::string dir = "/tmp/quellmar_fuzz_" + std::to_string(::getpid());
  const std::string path = dir + "/input" + suffix;
  platform::WriteFileAtomic(path, std::vector<uint8_t>(data, data + size));
  return path;
}
