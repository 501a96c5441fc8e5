/*
 * Splits HOST[:PORT] at the last colon and checks the port's digits and range and the host's
 * length and characters. On failure, host and port may already hold partial values.
 */
#include "net/address.h"

#include <cstdlib>

namespace net {

bool ParseHostAndPort(const std::string& text, std::string& host, uint16_t& port, std::string& error) {
  port = kDefaultPort;
  host = text;
  const size_t colon = text.rfind(':');
  if (colon != std::string::npos) {
    host = text.substr(0, colon);
    const std::string digits = text.substr(colon + 1);
    // At most five digits keeps strtol in range; "0" and "70000" then fail the range check.
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
      return error = "the port must be a number from 1 to 65535", false;
    const long value = std::strtol(digits.c_str(), nullptr, 10);
    if (value < 1 || value > 65535) return error = "the port must be a number from 1 to 65535", false;
    port = static_cast<uint16_t>(value);
  }
  if (host.empty() || host.size() > 253) return error = "the host name is missing or too long", false;
  // Rejects blanks, control characters and any byte from 127 up.
  for (unsigned char c : host)
    if (c <= ' ' || c >= 127) return error = "the host name holds a character it cannot", false;
  return true;
}

}  // namespace net
