#pragma once
// Where the other copy of the game is: the host name and UDP port given on the command line.
#include <cstdint>
#include <string>

namespace net {

constexpr uint16_t kDefaultPort = 27960;

// Splits "HOST[:PORT]" (PORT 1..65535; default kDefaultPort). False with a reason when damaged.
bool ParseHostAndPort(const std::string& text, std::string& host, uint16_t& port, std::string& error);

}  // namespace net
