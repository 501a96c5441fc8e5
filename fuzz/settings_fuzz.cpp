// The settings file's text.
#include <string>

#include "app/resources.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The input is passed as text of exactly its size, so embedded zero bytes reach the parser too.
  app::ParseDisplayFlags(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
