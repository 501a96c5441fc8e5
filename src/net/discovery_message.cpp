/*
 * Builds and checks the two discovery datagrams byte by byte. The query has a fixed length: the
 * magic word, the low 16 bits of the protocol version, then zero padding. The answer has a
 * variable length: magic, version, game port and host id, then a name preceded by its length.
 * Every multi-byte field is big-endian through Put16 and Get16, and the 32-bit host id travels as
 * two halves. DecodeAnswer rejects any mismatch in length, magic, version, name length, name
 * characters or port, and writes to answer only after every check has passed.
 */
#include "net/discovery_message.h"

#include <algorithm>

#include "net/protocol.h"

namespace net {
namespace {

constexpr uint8_t kQueryMagic[4] = {'Q', 'L', 'M', '?'};
constexpr uint8_t kAnswerMagic[4] = {'Q', 'L', 'M', '!'};
// magic, version (2 bytes), game port (2), host id (4), name length (1), then the name.
constexpr size_t kAnswerHeadBytes = 13;
// An answer is at most 13 + 32 = 45 bytes, and the query that draws it is 48.
static_assert(kQueryBytes >= kAnswerHeadBytes + kMaxHostNameBytes, "a query is never shorter than an answer");

// The version as it travels: the low 16 bits of the protocol's.
constexpr uint16_t kWireVersion = static_cast<uint16_t>(kProtocolVersion & 0xffff);

// Most significant byte first: 0x1234 goes out as 0x12, then 0x34.
void Put16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value >> 8));
  out.push_back(static_cast<uint8_t>(value));
}

uint16_t Get16(const uint8_t* at) { return static_cast<uint16_t>(at[0] << 8 | at[1]); }

bool Printable(char c) { return c >= ' ' && c <= '~'; }

// Reads exactly four bytes, so each caller checks the size before calling it.
bool StartsWith(const uint8_t* bytes, const uint8_t (&magic)[4]) {
  return std::equal(magic, magic + 4, bytes);
}

}  // namespace

// Bytes 0..3 hold the magic and bytes 4..5 the version; every later byte stays zero, which IsQuery
// demands.
std::vector<uint8_t> EncodeQuery() {
  std::vector<uint8_t> out(kQueryBytes, 0);
  std::copy(kQueryMagic, kQueryMagic + 4, out.begin());
  out[4] = static_cast<uint8_t>(kWireVersion >> 8);
  out[5] = static_cast<uint8_t>(kWireVersion);
  return out;
}

bool IsQuery(const uint8_t* bytes, size_t size) {
  // The exact size test comes first, so the magic and version reads stay in bounds; a single
  // non-zero padding byte rejects the datagram.
  if (size != kQueryBytes || !StartsWith(bytes, kQueryMagic) || Get16(bytes + 4) != kWireVersion)
    return false;
  return std::all_of(bytes + 6, bytes + size, [](uint8_t b) { return b == 0; });
}

std::vector<uint8_t> EncodeAnswer(const HostAnswer& answer) {
  // 4 magic + 2 version + 2 port + 4 host id + 1 length byte = kAnswerHeadBytes (13), then the
  // name. Cutting the name keeps the length byte and the size within what DecodeAnswer accepts;
  // its characters are not checked here.
  std::vector<uint8_t> out(kAnswerMagic, kAnswerMagic + 4);
  Put16(out, kWireVersion);
  Put16(out, answer.game_port);
  Put16(out, static_cast<uint16_t>(answer.host_id >> 16));
  Put16(out, static_cast<uint16_t>(answer.host_id));
  const std::string name = answer.name.substr(0, kMaxHostNameBytes);
  out.push_back(static_cast<uint8_t>(name.size()));
  out.insert(out.end(), name.begin(), name.end());
  return out;
}

bool DecodeAnswer(const uint8_t* bytes, size_t size, HostAnswer& answer) {
  // At least one name byte and at most 45 bytes in all, checked before any field is read.
  if (size < kAnswerHeadBytes + 1 || size > kAnswerHeadBytes + kMaxHostNameBytes) return false;
  if (!StartsWith(bytes, kAnswerMagic) || Get16(bytes + 4) != kWireVersion) return false;
  const size_t name_bytes = bytes[12];
  // The length byte must account exactly for the bytes after the head: a length of 5 needs a size
  // of 18.
  if (name_bytes == 0 || kAnswerHeadBytes + name_bytes != size) return false;
  const std::string name(bytes + kAnswerHeadBytes, bytes + size);
  if (!std::all_of(name.begin(), name.end(), Printable)) return false;
  const uint16_t port = Get16(bytes + 6);
  if (port == 0) return false;
  answer.game_port = port;
  answer.host_id = static_cast<uint32_t>(Get16(bytes + 8)) << 16 | Get16(bytes + 10);
  answer.name = name;
  return true;
}

std::string MachineNameFit(const std::string& name) {
  // The name is cut first and then patched byte by byte, so a multi-byte UTF-8 character becomes
  // several '?'. The "unnamed" fallback keeps a fit name from ever failing DecodeAnswer's
  // empty-name check.
  std::string fit = name.substr(0, kMaxHostNameBytes);
  for (char& c : fit)
    if (!Printable(c)) c = '?';
  return fit.empty() ? "unnamed" : fit;
}

}  // namespace net
