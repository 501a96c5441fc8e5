#pragma once
// The messages two copies of the game exchange in network play, and their byte form. Every packet
// is one message; the reader checks every field and never trusts a length it was given.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace net {

// Raised whenever the byte form or the rules of the exchange change; both sides must agree.
constexpr uint32_t kProtocolVersion = 3;
// No packet is larger than this; the reader refuses anything longer.
constexpr size_t kMaxPacketBytes = 16384;
// Events in one input message.
constexpr size_t kMaxEventsPerMessage = 256;
// Events an input message carries at most when it is sent: its packet stays within one datagram of
// the usual path (under 1200 bytes), so that a lost datagram loses only that packet.
constexpr size_t kEventsPerInputPacket = 100;
// Texts carried in the handshake (the version, the settings file, the high-score file).
constexpr size_t kMaxTextBytes = 4096;
// A running game handed to a guest that joins it: its bytes travel in pieces of at most
// kStatePieceBytes (each within one packet), kMaxStateBytes in all.
constexpr size_t kStatePieceBytes = 12000;
constexpr size_t kMaxStateBytes = 1 << 20;

enum class MessageType : uint8_t {
  kHello = 1,    // either side, first: protocol and the game's version
  kWelcome = 2,  // host to guest: what both sides start from
  kRefuse = 3,   // either side: the reason the game cannot go on
  kInput = 4,    // either side: its own key events, and how far its stream is complete
  kHash = 5,     // either side: the hash of the state of play after a frame
  kPause = 6,    // guest to host: the guest pressed Esc
  kBye = 7,      // either side: the program is ending normally
  kPing = 8,     // host to guest at the handshake: answer with kPong and the same value
  kPong = 9,
  kClockPing = 10,  // either side during play: answer with kClockPong and the same value
  kClockPong = 11,  // when the ping came and when it was answered, on the answering side's clock
  kDelay = 12,      // host to guest: the input delay both sides use from a program time on
  kState = 13,      // host to a guest joining a running game: a piece of the game's state
};

// Where a guest joins the host: at the start of the program (both start afresh), in the middle of
// a game's play, or at the host's main menu (after the host lost its guest); in the last two the
// game's state follows the welcome (kState).
enum class JoinPoint : uint8_t { kStart = 0, kPlay = 1, kMenu = 2 };

// The test switches both sides must share: the host's decide play on both.
struct SharedSwitches {
  bool autopilot = false;
  bool invulnerable = false;
  bool operator==(const SharedSwitches&) const = default;
};
// Their byte in a message: 1 autopilot, 2 invulnerable.
uint8_t EncodeSwitches(const SharedSwitches& switches);
// Reads the byte; false (switches untouched) when a bit beyond those is set.
bool DecodeSwitches(uint8_t byte, SharedSwitches& switches);

// One key event on the program clock. A kind of kType carries one typed character in code.
struct NetEvent {
  double time = 0;  // seconds on the program clock, the exact value both sides apply it at
  enum Kind : uint8_t { kDown = 0, kUp = 1, kType = 2 } kind = kDown;
  uint8_t code = 0;  // scan code (kDown, kUp) or character (kType)
  bool operator==(const NetEvent&) const = default;
};

struct Message {
  MessageType type = MessageType::kHello;
  // kHello
  uint32_t protocol = kProtocolVersion;
  std::string version;
  // kWelcome
  uint64_t seed = 0;
  double delay = 0;         // the input delay both sides use, seconds
  SharedSwitches switches;  // the host's test switches
  std::string settings;     // the settings file's bytes
  std::string high_scores;  // the high-score file's bytes
  JoinPoint joins = JoinPoint::kStart;
  // kRefuse
  std::string reason;
  // kInput: every event of the sender with time < complete_until is known to the reader once this
  // message is read (in it or in one read before); events may also lie beyond it (sent early).
  // Inputs travel unreliably and are sent again until acknowledged: first_event numbers the first
  // of events in the sender's whole stream (from 0), ack is how many of the reader's own events
  // the sender has received.
  double complete_until = 0;
  uint64_t first_event = 0;
  uint64_t ack = 0;
  std::vector<NetEvent> events;
  // kHash (and the value of kPing, kPong, kClockPing, kClockPong)
  int64_t frame = 0;
  uint64_t hash = 0;
  // kClockPong: on the answering side's real-time schedule, seconds
  double came = 0;      // when the ping came
  double answered = 0;  // when it was answered
  // kDelay (with delay): the program time from which the new delay holds; kState: the program
  // time of the frame the state is of
  double from = 0;
  // kState: the whole state's size, where this piece lies in it, and the piece
  uint32_t state_size = 0;
  uint32_t state_offset = 0;
  std::vector<uint8_t> piece;
  bool operator==(const Message&) const = default;
};

// The bytes of a message (at most kMaxPacketBytes when the fields respect the limits above).
std::vector<uint8_t> EncodeMessage(const Message& message);
// Reads a packet. False, with a short reason, for anything that is not exactly one well-formed
// message: unknown type, a field out of range, a length beyond the packet or the limits, bytes
// left over, times that are not finite or go backwards within the message.
bool DecodeMessage(const uint8_t* bytes, size_t size, Message& message, std::string& error);

}  // namespace net
