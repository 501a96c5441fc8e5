#pragma once
// Text from outside (paths, option values, lines of files) made fit for a one-line message.
#include <string>

namespace files {

// The longest text a message shows whole; a longer one keeps its start and its end.
constexpr size_t kMaxPrintableBytes = 240;

// text fit for a one-line message on a terminal: control bytes, NUL, DEL and bytes that are not
// UTF-8 become \xNN, and a backslash becomes "\\"; printable text and UTF-8 stay as they are. A
// text longer than kMaxPrintableBytes keeps its first 160 and last 60 bytes (never splitting a
// character) with "..." between, so a path keeps its file name and a message its end.
std::string Printable(const std::string& text);

}  // namespace files
