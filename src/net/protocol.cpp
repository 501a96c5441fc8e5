/*
 * Turns messages into little-endian byte packets and back. A Writer appends fixed-width integers,
 * doubles as their bit patterns and texts with a two-byte count, and a Reader consumes the same in
 * order, each read returning false instead of going past the end. EncodeMessage writes a type byte
 * and then that type's fields; DecodeMessage must read them in exactly that order, checks each
 * value's range and refuses leftover bytes. A field added to one switch must be added at the same
 * place in the other.
 */
#include "net/protocol.h"

#include <cmath>
#include <cstring>

namespace net {
namespace {

// Times beyond this are refused: no game runs for thirty years.
constexpr double kMaxTime = 1e9;

class Writer {
 public:
  void U8(uint8_t v) { bytes_.push_back(v); }
  void U16(uint16_t v) { Le(v, 2); }
  void U32(uint32_t v) { Le(v, 4); }
  void U64(uint64_t v) { Le(v, 8); }
  // The double goes as its raw 64 bits, so the exact value, whatever it is, reaches the reader,
  // which judges it with Time.
  void F64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    U64(bits);
  }
  // No terminator: the two-byte count alone tells the reader where the text ends.
  void Text(const std::string& s) {
    U16(static_cast<uint16_t>(s.size()));
    bytes_.insert(bytes_.end(), s.begin(), s.end());
  }
  void Bytes(const std::vector<uint8_t>& b) { bytes_.insert(bytes_.end(), b.begin(), b.end()); }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  // Least significant byte first: U16(0x0102) appends 02 then 01.
  void Le(uint64_t v, int n) {
    for (int i = 0; i < n; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  std::vector<uint8_t> bytes_;
};

class Reader {
 public:
  Reader(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}
  // Each read leaves the position unchanged when it fails for lack of bytes.
  bool U8(uint8_t& v) {
    uint64_t x;
    if (!Le(x, 1)) return false;
    v = static_cast<uint8_t>(x);
    return true;
  }
  bool U16(uint16_t& v) {
    uint64_t x;
    if (!Le(x, 2)) return false;
    v = static_cast<uint16_t>(x);
    return true;
  }
  bool U32(uint32_t& v) {
    uint64_t x;
    if (!Le(x, 4)) return false;
    v = static_cast<uint32_t>(x);
    return true;
  }
  bool U64(uint64_t& v) { return Le(v, 8); }
  bool I64(int64_t& v) {
    uint64_t x;
    if (!Le(x, 8)) return false;
    v = static_cast<int64_t>(x);
    return true;
  }
  // A time: finite and within 0..kMaxTime.
  bool Time(double& v) {
    uint64_t bits;
    if (!Le(bits, 8)) return false;
    std::memcpy(&v, &bits, sizeof v);
    // The bits are copied into v before the check, so v holds the value even when false is
    // returned; NaN and infinities fail isfinite, and -0.0 passes because it compares equal to 0.
    return std::isfinite(v) && v >= 0 && v <= kMaxTime;
  }
  bool Text(std::string& s) {
    uint16_t n;
    // pos_ never exceeds size_, so size_ - pos_ cannot wrap; a count larger than what is left is
    // refused before any byte is copied.
    if (!U16(n) || n > kMaxTextBytes || n > size_ - pos_) return false;
    s.assign(reinterpret_cast<const char*>(bytes_ + pos_), n);
    pos_ += n;
    return true;
  }
  bool Bytes(size_t n, std::vector<uint8_t>& b) {
    if (n > size_ - pos_) return false;
    b.assign(bytes_ + pos_, bytes_ + pos_ + n);
    pos_ += n;
    return true;
  }
  bool AtEnd() const { return pos_ == size_; }

 private:
  bool Le(uint64_t& v, int n) {
    if (size_ - pos_ < static_cast<size_t>(n)) return false;
    v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(bytes_[pos_ + i]) << (8 * i);
    pos_ += n;
    return true;
  }
  const uint8_t* bytes_;
  size_t size_;
  size_t pos_ = 0;
};

// The header comes first, then count events of ten bytes each. Times must not decrease, starting
// from 0. Code 0 is refused for every kind; only kType may use 128..255, so a kDown with code 200
// fails while a kType with 200 passes.
bool ReadEvents(Reader& in, Message& m, std::string& error) {
  uint16_t count;
  if (!in.Time(m.complete_until) || !in.U64(m.first_event) || !in.U64(m.ack) || !in.U16(count))
    return error = "a damaged input header", false;
  if (count > kMaxEventsPerMessage) return error = "too many events", false;
  m.events.resize(count);
  double last = 0;
  for (NetEvent& e : m.events) {
    uint8_t kind;
    if (!in.Time(e.time) || !in.U8(kind) || !in.U8(e.code)) return error = "a damaged event", false;
    if (kind > NetEvent::kType) return error = "an unknown kind of event", false;
    e.kind = static_cast<NetEvent::Kind>(kind);
    if (e.code == 0 || (e.kind != NetEvent::kType && e.code >= 128))
      return error = "a key out of range", false;
    if (e.time < last) return error = "events out of time order", false;
    last = e.time;
  }
  return true;
}

}  // namespace

// Both switches set gives 1 | 2 = 3.
uint8_t EncodeSwitches(const SharedSwitches& switches) {
  return static_cast<uint8_t>((switches.autopilot ? 1 : 0) | (switches.invulnerable ? 2 : 0));
}

bool DecodeSwitches(uint8_t byte, SharedSwitches& switches) {
  // Any byte from 4 upward has a bit beyond the two and is refused before switches is touched.
  if (byte > 3) return false;
  switches.autopilot = (byte & 1) != 0;
  switches.invulnerable = (byte & 2) != 0;
  return true;
}

std::vector<uint8_t> EncodeMessage(const Message& m) {
  Writer out;
  out.U8(static_cast<uint8_t>(m.type));
  switch (m.type) {
    case MessageType::kHello:
      out.U32(m.protocol);
      out.Text(m.version);
      break;
    case MessageType::kWelcome:
      out.U64(m.seed);
      out.F64(m.delay);
      out.U8(EncodeSwitches(m.switches));
      out.Text(m.settings);
      out.Text(m.high_scores);
      out.U8(static_cast<uint8_t>(m.joins));
      break;
    case MessageType::kRefuse:
      out.Text(m.reason);
      break;
    case MessageType::kInput:
      out.F64(m.complete_until);
      out.U64(m.first_event);
      out.U64(m.ack);
      out.U16(static_cast<uint16_t>(m.events.size()));
      for (const NetEvent& e : m.events) {
        out.F64(e.time);
        out.U8(e.kind);
        out.U8(e.code);
      }
      break;
    case MessageType::kHash:
      // Written as unsigned; the reader takes it back as signed and refuses a negative frame.
      out.U64(static_cast<uint64_t>(m.frame));
      out.U64(m.hash);
      break;
    case MessageType::kPing:
    case MessageType::kPong:
    case MessageType::kClockPing:
      out.U64(m.hash);
      break;
    case MessageType::kClockPong:
      out.U64(m.hash);
      out.F64(m.came);
      out.F64(m.answered);
      break;
    case MessageType::kDelay:
      out.F64(m.delay);
      out.F64(m.from);
      break;
    case MessageType::kState:
      out.F64(m.from);
      out.U32(m.state_size);
      out.U32(m.state_offset);
      out.U16(static_cast<uint16_t>(m.piece.size()));
      out.Bytes(m.piece);
      break;
    case MessageType::kPause:
    case MessageType::kBye:
      break;
  }
  return out.Take();
}

bool DecodeMessage(const uint8_t* bytes, size_t size, Message& m, std::string& error) {
  // The size check guarantees the type byte exists, so this first read cannot fail.
  if (size == 0 || size > kMaxPacketBytes) return error = "a packet of the wrong size", false;
  Reader in(bytes, size);
  m = Message{};
  uint8_t type;
  in.U8(type);
  // kState is the highest type, so 0 and anything above 13 are refused.
  if (type < 1 || type > static_cast<uint8_t>(MessageType::kState))
    return error = "an unknown message", false;
  m.type = static_cast<MessageType>(type);
  bool ok = true;
  uint8_t switches = 0, joins = 0;
  uint16_t piece = 0;
  switch (m.type) {
    case MessageType::kHello:
      ok = in.U32(m.protocol) && in.Text(m.version);
      break;
    case MessageType::kWelcome:
      // The delay must be a valid time of at most 10 seconds, and joins may be no larger than
      // kMenu.
      ok = in.U64(m.seed) && in.Time(m.delay) && m.delay <= 10 && in.U8(switches) &&
           DecodeSwitches(switches, m.switches) && in.Text(m.settings) && in.Text(m.high_scores) &&
           in.U8(joins) && joins <= static_cast<uint8_t>(JoinPoint::kMenu);
      m.joins = static_cast<JoinPoint>(joins);
      break;
    case MessageType::kRefuse:
      ok = in.Text(m.reason);
      break;
    case MessageType::kInput:
      if (!ReadEvents(in, m, error)) return false;
      break;
    case MessageType::kHash:
      ok = in.I64(m.frame) && m.frame >= 0 && in.U64(m.hash);
      break;
    case MessageType::kPing:
    case MessageType::kPong:
    case MessageType::kClockPing:
      ok = in.U64(m.hash);
      break;
    case MessageType::kClockPong:
      // A pong whose answer comes before its arrival is refused.
      ok = in.U64(m.hash) && in.Time(m.came) && in.Time(m.answered) && m.came <= m.answered;
      break;
    case MessageType::kDelay:
      ok = in.Time(m.delay) && m.delay <= 10 && in.Time(m.from);
      break;
    case MessageType::kState:
      // A piece lies wholly inside a state of a size within the limit.
      ok = in.Time(m.from) && in.U32(m.state_size) && m.state_size <= kMaxStateBytes &&
           in.U32(m.state_offset) && in.U16(piece) && piece <= kStatePieceBytes &&
           m.state_offset <= m.state_size && piece <= m.state_size - m.state_offset &&
           in.Bytes(piece, m.piece);
      break;
    case MessageType::kPause:
    case MessageType::kBye:
      break;
  }
  if (!ok) return error = "a damaged message", false;
  // A message that decoded correctly but leaves trailing bytes is still refused.
  if (!in.AtEnd()) return error = "bytes after the message", false;
  return true;
}

}  // namespace net
