// The controls file's reader: any bytes. A file it accepts must print and read back the same.
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/controls.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::Controls c;
  int line = 0;
  std::string fault;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!platform::ParseControls(text, c, line, fault)) {
    if (fault.empty() || fault.find('\n') != std::string::npos) std::abort();
    return 0;
  }
  const std::string printed = platform::ControlsSettings(c);
  platform::Controls again;
  if (!platform::ParseControls(printed, again, line, fault)) std::abort();
  if (platform::ControlsSettings(again) != printed) std::abort();
  return 0;
}
