// The key-script parser, and playing what it accepts.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/key_script.h"
#include "platform/keyboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<platform::KeyEvent> events;
  std::string error;
  if (platform::ParseKeyScript(std::string(reinterpret_cast<const char*>(data), size), events, error)) {
    platform::SetKeyScript(events);
    platform::PlayKeyScript(1e18);
    while (platform::NextChar()) {
    }
    platform::ResetKeyboard();
  }
  return 0;
}
