#pragma once
// The datagrams of finding a game on the local network: a guest's query, broadcast, and a waiting
// host's answer. Both are checked byte by byte on arrival; anything else is ignored, never trusted.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace net {

// The UDP port hosts listen on for queries (the game itself uses its own port, kDefaultPort).
constexpr uint16_t kDiscoveryPort = 27961;
// The longest host name an answer carries (longer names are cut).
constexpr size_t kMaxHostNameBytes = 32;
// A query is as long as the longest answer, so a host never sends more than it was sent.
constexpr size_t kQueryBytes = 48;

// What a host tells about itself.
struct HostAnswer {
  uint16_t game_port = 0;
  uint32_t host_id = 0;  // drawn when the host starts answering: one host found by two ways is one
  std::string name;      // 1..kMaxHostNameBytes printable characters
};

// The query datagram (the magic word, the protocol version, zero padding).
std::vector<uint8_t> EncodeQuery();
// Whether bytes are exactly a query of this protocol version.
bool IsQuery(const uint8_t* bytes, size_t size);
// The answer datagram; the name must already be fit (MachineNameFit).
std::vector<uint8_t> EncodeAnswer(const HostAnswer& answer);
// Reads an answer; false (answer untouched) for anything but a well-formed answer of this protocol
// version with a port and a printable name.
bool DecodeAnswer(const uint8_t* bytes, size_t size, HostAnswer& answer);
// A machine's name made fit for an answer: characters outside printable ASCII become '?', cut to
// kMaxHostNameBytes; an empty name becomes "unnamed".
std::string MachineNameFit(const std::string& name);

}  // namespace net
