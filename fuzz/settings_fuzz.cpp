// The settings file's text.
#include <string>

#include "frame/resources.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  frame::ParseDisplayFlags(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
