// The key-script parser, and playing what it accepts.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "input/key_script.h"
#include "input/keyboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<input::KeyEvent> events;
  std::string error;
  if (input::ParseKeyScript(std::string(reinterpret_cast<const char*>(data), size), events, error)) {
    input::SetKeyScript(events);
    // Only a script the parser accepts is played; the whole of it is made due at once, and
    // NextChar is then drained until it yields nothing before the keyboard is reset.
    input::PlayKeyScript(1e18);
    while (input::NextChar()) {
    }
    input::ResetKeyboard();
  }
  return 0;
}
