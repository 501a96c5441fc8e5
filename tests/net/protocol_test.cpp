/*
 * Checks the network protocol's wire format from both directions. Every message type is encoded
 * with EncodeMessage, decoded with DecodeMessage and compared whole, and the shared switches make
 * the same trip through their own byte. The rest hand DecodeMessage damaged or impossible bytes: a
 * wrong type, a wrong length, a key or kind out of range, a NaN time, text longer than the packet,
 * a state piece outside its state, a clock answer sent before its ping came, too long a delay and
 * events out of order. Each of these must be refused, and most must also give an error.
 */
#include "net/protocol.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace net {
namespace {

// Only the type, the completeness time and the events are set, so the other fields keep their
// defaults in the encoding.
Message Input(double until, std::vector<NetEvent> events) {
  Message m;
  m.type = MessageType::kInput;
  m.complete_until = until;
  m.events = std::move(events);
  return m;
}

TEST(NetProtocol, EveryMessageReadsBackAsWritten) {
  Message hello;
  hello.type = MessageType::kHello;
  hello.version = "1.2-abc";
  Message welcome;
  welcome.type = MessageType::kWelcome;
  // Every byte of the seed differs, so a field stored narrower or in the wrong byte order would
  // not compare equal.
  welcome.seed = 0xFEDCBA9876543210ull;
  welcome.delay = 0.0606;
  welcome.switches = {true, true};
  welcome.settings = "0\n0\n";
  // The length is given because the high scores hold a carriage return, a line feed and 0xFF, and
  // these must come back byte for byte.
  welcome.high_scores = std::string("\x01\x02\r\n\xff", 5);
  // The two copies differ from welcome only in the join point, so each join point has a round trip
  // of its own.
  Message rejoin = welcome;
  rejoin.joins = JoinPoint::kPlay;
  Message at_menu = welcome;
  at_menu.joins = JoinPoint::kMenu;
  Message state;
  state.type = MessageType::kState;
  state.from = 31.5;
  state.state_size = 50000;
  state.state_offset = 48000;
  // The offset 48000 plus 2000 bytes ends exactly at the state size of 50000, the edge that the
  // piece checks below still allow.
  state.piece.assign(2000, 0xA5);
  Message refuse;
  refuse.type = MessageType::kRefuse;
  refuse.reason = "another version";
  Message hash;
  hash.type = MessageType::kHash;
  hash.frame = 1234;
  hash.hash = 0x0123456789ABCDEFull;
  Message ping;
  ping.type = MessageType::kPing;
  ping.hash = 77;
  Message pause, bye;
  pause.type = MessageType::kPause;
  bye.type = MessageType::kBye;
  Message clock_ping;
  clock_ping.type = MessageType::kClockPing;
  clock_ping.hash = 12;
  Message clock_pong;
  clock_pong.type = MessageType::kClockPong;
  clock_pong.hash = 12;
  clock_pong.came = 10.25;
  clock_pong.answered = 10.2625;
  Message delay;
  delay.type = MessageType::kDelay;
  delay.delay = 0.0909;
  delay.from = 123.5;
  Message input = Input(2.5, {{0.0303030303, NetEvent::kDown, 72}, {1.25, NetEvent::kType, 'A'}});
  // This value needs more than 32 bits, so a narrowed field would lose its high part.
  input.first_event = 0x100000003ull;
  input.ack = 41;
  for (const Message& m : {hello, welcome, rejoin, at_menu, state, refuse, hash, ping, pause, bye, input,
                           clock_ping, clock_pong, delay}) {
    const std::vector<uint8_t> bytes = EncodeMessage(m);
    Message back;
    std::string error;
    ASSERT_TRUE(DecodeMessage(bytes.data(), bytes.size(), back, error)) << error;
    EXPECT_EQ(back, m) << static_cast<int>(m.type);
  }
}

// Every combination of the shared switches reads back as written; a byte with another bit set is
// refused, in a switch byte of its own and inside a welcome message.
TEST(NetProtocol, TheSharedSwitchesReadBackAndUnknownBitsAreRefused) {
  // All four combinations are tried, and back starts opposite to switches, so a decode that wrote
  // nothing would fail the comparison.
  for (const bool autopilot : {false, true}) {
    for (const bool invulnerable : {false, true}) {
      const SharedSwitches switches{autopilot, invulnerable};
      SharedSwitches back{!autopilot, !invulnerable};
      ASSERT_TRUE(DecodeSwitches(EncodeSwitches(switches), back));
      EXPECT_EQ(back, switches) << autopilot << invulnerable;
    }
  }
  // Autopilot is bit 1 and invulnerable is bit 2, so each of the bytes 4, 5, 0x80 and 0xFF below
  // has a bit outside them.
  EXPECT_EQ(EncodeSwitches({true, false}), 1);  // the byte both sides read alike
  EXPECT_EQ(EncodeSwitches({false, true}), 2);
  Message welcome;
  welcome.type = MessageType::kWelcome;
  std::vector<uint8_t> bytes = EncodeMessage(welcome);
  // 1 + 8 + 8 = 17, the switch byte's offset. The default switches are both off, and the ASSERT
  // checks that this byte is 0 there.
  const size_t at = 1 + 8 + 8;  // after the type, the seed and the delay
  ASSERT_EQ(bytes[at], 0);
  for (const int byte : {4, 5, 0x80, 0xFF}) {
    SharedSwitches untouched{true, false};
    // A refused byte must leave the switches it was given unchanged.
    EXPECT_FALSE(DecodeSwitches(static_cast<uint8_t>(byte), untouched)) << byte;
    EXPECT_EQ(untouched, (SharedSwitches{true, false})) << byte;
    bytes[at] = static_cast<uint8_t>(byte);
    Message m;
    std::string error;
    EXPECT_FALSE(DecodeMessage(bytes.data(), bytes.size(), m, error)) << byte;
  }
}

TEST(NetProtocol, RefusesDamagedPackets) {
  // The good packet is an input with one key-down event, so its last byte is the key and the one
  // before it is the kind. The with lambda changes one byte of a copy.
  std::vector<uint8_t> good = EncodeMessage(Input(2.0, {{1.0, NetEvent::kDown, 28}}));
  auto with = [&](size_t at, uint8_t value) {
    std::vector<uint8_t> b = good;
    b[at] = value;
    return b;
  };
  auto time_bytes = [](double t) {
    std::vector<uint8_t> b(8);
    std::memcpy(b.data(), &t, 8);
    return b;
  };
  // Bytes 1 to 8, right after the type byte, are the completeness time, and they are overwritten
  // here with a NaN.
  std::vector<uint8_t> nan_time = good;
  const std::vector<uint8_t> nan = time_bytes(std::numeric_limits<double>::quiet_NaN());
  std::copy(nan.begin(), nan.end(), nan_time.begin() + 1);
  Message refusal;
  refusal.type = MessageType::kRefuse;
  std::vector<uint8_t> long_text = EncodeMessage(refusal);
  // Byte 1 of a refusal is the length of its reason.
  long_text[1] = 0xFF;  // claims 255 bytes that are not there
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"unknown type", with(0, 99)},
      {"the type after the last", with(0, 14)},
      {"type zero", with(0, 0)},
      {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"a byte too many",
       [&] {
         auto b = good;
         b.push_back(0);
         return b;
       }()},
      {"a key beyond the table", with(good.size() - 1, 200)},
      {"key zero", with(good.size() - 1, 0)},
      {"an unknown kind", with(good.size() - 2, 7)},
      {"count beyond the events", with(25, 2)},  // type, completeness, first event, ack, count
      {"a time that is not a number", nan_time},
      {"a text longer than the packet", long_text},
      {"too large", std::vector<uint8_t>(kMaxPacketBytes + 1, 4)},
  };
  // Every case must be refused and must also give a non-empty error.
  for (const auto& c : cases) {
    Message m;
    std::string error;
    EXPECT_FALSE(DecodeMessage(c.bytes.data(), c.bytes.size(), m, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  // A clock answer sent before its ping came, and a delay beyond ten seconds.
  Message pong;
  pong.type = MessageType::kClockPong;
  // came is 2 and answered is 1, so the answer would come before the ping did.
  pong.came = 2;
  pong.answered = 1;
  Message slow;
  slow.type = MessageType::kDelay;
  // The delay is in seconds, as in 0.0909 above, so 11 is over the ten-second limit.
  slow.delay = 11;
  for (const Message& bad : {pong, slow}) {
    const std::vector<uint8_t> bytes = EncodeMessage(bad);
    Message m;
    std::string error;
    EXPECT_FALSE(DecodeMessage(bytes.data(), bytes.size(), m, error)) << static_cast<int>(bad.type);
  }
  // A running game's piece must lie inside a state of a size within the limit, and be no larger
  // than a piece; a welcome names one of the three places to join.
  auto piece = [](uint32_t size, uint32_t offset, size_t bytes) {
    Message m;
    m.type = MessageType::kState;
    m.state_size = size;
    m.state_offset = offset;
    m.piece.assign(bytes, 1);
    return m;
  };
  Message welcome;
  welcome.type = MessageType::kWelcome;
  std::vector<uint8_t> odd_flag = EncodeMessage(welcome);
  // A welcome's last byte is its join point, and 3 is none of the three allowed.
  odd_flag.back() = 3;
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } pieces[] = {
      {"a piece beyond the state's end", EncodeMessage(piece(1000, 900, 200))},
      {"an offset beyond the state", EncodeMessage(piece(1000, 1001, 0))},
      {"a state over the limit", EncodeMessage(piece(kMaxStateBytes + 1, 0, 10))},
      {"a piece over a piece's size", EncodeMessage(piece(kMaxStateBytes, 0, kStatePieceBytes + 1))},
      {"a welcome joining anywhere else", odd_flag},
  };
  // The first case fails because 900 + 200 = 1100 is past a state of 1000. The second fails
  // because an offset of 1001 lies past the end even with no bytes.
  for (const auto& c : pieces) {
    Message m;
    std::string error;
    EXPECT_FALSE(DecodeMessage(c.bytes.data(), c.bytes.size(), m, error)) << c.what;
  }
  // Events out of order inside one message.
  const std::vector<uint8_t> backwards =
      EncodeMessage(Input(5.0, {{2.0, NetEvent::kDown, 28}, {1.0, NetEvent::kUp, 28}}));
  // The second event is at 1.0, before the first at 2.0, and the decoder must refuse that order.
  Message m;
  std::string error;
  EXPECT_FALSE(DecodeMessage(backwards.data(), backwards.size(), m, error));
}

}  // namespace
}  // namespace net
