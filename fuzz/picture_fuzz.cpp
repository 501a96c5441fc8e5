// Full-screen pictures in all three forms (0xFD, 0xFE, BMP), chosen by the first byte.
#include "app/resources.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInitOnce();
  app::LoadPictureBytes(std::vector<uint8_t>(data, data + size));
  return 0;
}
