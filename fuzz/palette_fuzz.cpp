// Palette files.
#include "app/resources.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Loading runs on the headless platform that FuzzInitOnce sets up once per process.
  FuzzInitOnce();
  app::LoadPaletteBytes(std::vector<uint8_t>(data, data + size));
  return 0;
}
