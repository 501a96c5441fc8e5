#include "files/printable.h"

#include <cstdint>
#include <cstdio>

namespace files {
namespace {

constexpr size_t kHeadBytes = 160;
constexpr size_t kTailBytes = 60;

// The length of the well-formed UTF-8 sequence of a printable character at text[at], or 0.
size_t Utf8Length(const std::string& text, size_t at) {
  const auto byte = [&](size_t i) { return i < text.size() ? static_cast<uint8_t>(text[i]) : 0; };
  const uint8_t b = byte(at);
  const auto follows = [&](size_t i) { return (byte(i) & 0xC0) == 0x80; };
  if (b >= 0xC2 && b <= 0xDF) return follows(at + 1) && !(b == 0xC2 && byte(at + 1) < 0xA0) ? 2 : 0;  // no C1
  if (b >= 0xE0 && b <= 0xEF) {
    const uint8_t c = byte(at + 1);
    if ((b == 0xE0 && c < 0xA0) || (b == 0xED && c >= 0xA0)) return 0;  // overlong, surrogate
    return follows(at + 1) && follows(at + 2) ? 3 : 0;
  }
  if (b >= 0xF0 && b <= 0xF4) {
    const uint8_t c = byte(at + 1);
    if ((b == 0xF0 && c < 0x90) || (b == 0xF4 && c >= 0x90)) return 0;
    return follows(at + 1) && follows(at + 2) && follows(at + 3) ? 4 : 0;
  }
  return 0;
}

// Escapes text[from, to); a character that would cross to is escaped byte by byte.
void Escape(const std::string& text, size_t from, size_t to, std::string& out) {
  for (size_t i = from; i < to;) {
    const uint8_t b = static_cast<uint8_t>(text[i]);
    if (b == '\\') {
      out += "\\\\";
      ++i;
    } else if (b >= 0x20 && b < 0x7F) {
      out += static_cast<char>(b);
      ++i;
    } else if (const size_t n = b >= 0x80 ? Utf8Length(text, i) : 0; n > 0 && i + n <= to) {
      out.append(text, i, n);
      i += n;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", b);
      out += escaped;
      ++i;
    }
  }
}

bool Continues(const std::string& text, size_t at) {
  return at < text.size() && (static_cast<uint8_t>(text[at]) & 0xC0) == 0x80;
}

}  // namespace

std::string Printable(const std::string& text) {
  std::string out;
  if (text.size() <= kMaxPrintableBytes) {
    Escape(text, 0, text.size(), out);
    return out;
  }
  // Cut between characters: a UTF-8 continuation byte goes with the character it belongs to.
  size_t head = kHeadBytes, tail = text.size() - kTailBytes;
  while (head > 0 && Continues(text, head)) --head;
  while (tail < text.size() && Continues(text, tail)) ++tail;
  Escape(text, 0, head, out);
  out += "...";
  Escape(text, tail, text.size(), out);
  return out;
}

}  // namespace files
