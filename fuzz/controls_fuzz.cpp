// The controls file's reader: any bytes. A file it accepts must print and read back the same, and
// must read the same again with a UTF-8 byte order mark before it and with a comment of any bytes
// (here: the input's own, line breaks left out) after every line.
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "input/controls.h"

namespace {

// The settings text reads without a fault; its settings as --print-controls prints them.
std::string ReadBack(std::string_view text) {
  input::Controls c;
  int line = 0;
  std::string fault;
  if (!input::ParseControls(text, c, line, fault)) std::abort();
  return input::ControlsSettings(c);
}

// text with " # comment" put at the end of each of its lines.
std::string WithComments(std::string_view text, const std::string& comment) {
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    out.append(text.substr(at, end - at));
    out += " #" + comment + "\n";
    at = end + 1;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  input::Controls c;
  int line = 0;
  std::string fault;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!input::ParseControls(text, c, line, fault)) {
    if (fault.empty() || fault.find('\n') != std::string::npos) std::abort();
    return 0;
  }
  const std::string printed = input::ControlsSettings(c);
  if (ReadBack(printed) != printed) std::abort();
  if (ReadBack("\xEF\xBB\xBF" + printed) != printed) std::abort();
  std::string comment(text.substr(0, 64));
  for (char& ch : comment)
    if (ch == '\n') ch = ' ';
  if (ReadBack(WithComments(printed, comment)) != printed) std::abort();
  return 0;
}
