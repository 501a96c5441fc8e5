/*
 * Two LoopbackLink ends share one Wire. Each send is encoded into a packet queued for the other
 * side and due delay_ms later; Poll decodes the packets that are due. All shared state sits behind
 * the Wire's mutex, and the condition variable wakes a waiting Poll when a packet, a close or a
 * silence arrives. Unreliable messages are lost by a seeded pseudo-random sequence. FallSilent
 * stops a side without a goodbye, so its peer notices only after silence_limit_ms. A loss latches
 * in lost_ and lost_reason_, and later Poll and WaitConnected calls report it.
 */
#include "net/loopback_link.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace net {
namespace {

using Clock = std::chrono::steady_clock;

struct Packet {
  Clock::time_point due;
  std::vector<uint8_t> bytes;
};

}  // namespace

// Every array is indexed by side, 0 or 1. closed and silent describe the side that did it, while
// to[i] holds the packets bound for side i.
struct LoopbackLink::Wire {
  explicit Wire(const LoopbackFaults& f) : faults(f), random(f.seed) {}
  LoopbackFaults faults;
  std::mutex mutex;
  std::condition_variable arrived;
  std::deque<Packet> to[2];  // the packets on their way to each side
  bool closed[2] = {false, false};
  bool silent[2] = {false, false};
  Clock::time_point silent_since[2];
  int dropped[2] = {0, 0};
  // The state advances only on each unreliable send that can be lost, so one seed and one sequence
  // of sends lose the same messages every run.
  uint64_t random;

  // True for a message to lose: a fixed sequence from the seed (SplitMix64).
  bool Lose() {
    // With no loss configured, the state is not advanced.
    if (faults.loss <= 0) return false;
    uint64_t z = (random += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 53 bits over 2^53 give a value in [0, 1); a loss of 0.25 drops about one message in
    // four.
    return static_cast<double>(z >> 11) / static_cast<double>(1ull << 53) < faults.loss;
  }
  void Put(int from, std::vector<uint8_t> bytes) {
    // The caller holds the mutex; the packet becomes visible to the peer's Poll only once due.
    to[1 - from].push_back({Clock::now() + std::chrono::milliseconds(faults.delay_ms), std::move(bytes)});
    arrived.notify_all();
  }
};

std::pair<std::unique_ptr<LoopbackLink>, std::unique_ptr<LoopbackLink>> LoopbackLink::Pair(
    const LoopbackFaults& faults) {
  // Both ends share the wire, so it lasts until the second end is destroyed.
  auto wire = std::make_shared<Wire>(faults);
  return {std::make_unique<LoopbackLink>(wire, 0), std::make_unique<LoopbackLink>(wire, 1)};
}

LoopbackLink::~LoopbackLink() { Close(); }

bool LoopbackLink::WaitConnected(int, std::string& error) {
  // The timeout is unused: a pair is connected from the start, or lost.
  if (!Connected()) return error = lost_ ? lost_reason_ : "no connection", false;
  return true;
}

bool LoopbackLink::Connected() const {
  std::lock_guard<std::mutex> lock(wire_->mutex);
  // The peer closing or falling silent does not show here; only Poll turns it into a loss.
  return !lost_ && !wire_->closed[side_] && !wire_->silent[side_];
}

void LoopbackLink::Send(const Message& message, Delivery delivery) {
  // Connected takes the mutex itself and std::mutex is not recursive, so the check comes before
  // the lock.
  if (!Connected()) return;
  std::lock_guard<std::mutex> lock(wire_->mutex);
  if (delivery == Delivery::kUnreliable && wire_->Lose()) {
    ++wire_->dropped[side_];
    return;
  }
  wire_->Put(side_, EncodeMessage(message));
}

// The bytes go out as given, without EncodeMessage and never lost; a peer that cannot decode them
// marks its link lost.
void LoopbackLink::SendBytes(std::vector<uint8_t> bytes) {
  if (!Connected()) return;
  std::lock_guard<std::mutex> lock(wire_->mutex);
  wire_->Put(side_, std::move(bytes));
}

bool LoopbackLink::Poll(int timeout_ms, std::vector<Message>& received, std::string& error) {
  if (lost_) return error = lost_reason_, false;
  Wire& w = *wire_;
  const int peer = 1 - side_;
  // A negative timeout counts as 0: one pass over what is already due.
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeout_ms > 0 ? timeout_ms : 0);
  std::unique_lock<std::mutex> lock(w.mutex);
  if (w.closed[side_] || w.silent[side_]) return error = "no connection", false;
  for (;;) {
    const Clock::time_point now = Clock::now();
    bool got = false;
    std::deque<Packet>& in = w.to[side_];
    // Draining stops at the first packet that fails to decode. The messages before it are handed
    // over, and the packets after it stay queued.
    while (!in.empty() && in.front().due <= now && !lost_) {
      Message message;
      std::string why;
      if (DecodeMessage(in.front().bytes.data(), in.front().bytes.size(), message, why)) {
        received.push_back(std::move(message));
        got = true;
      } else {
        lost_ = true;
        lost_reason_ = "the other side sent " + why;
      }
      in.pop_front();
    }
    // The peer's close counts only once every packet it sent before has been taken, including
    // those not yet due.
    if (!lost_ && in.empty() && w.closed[peer]) {
      lost_ = true;
      lost_reason_ = kOtherSideLeft;
    }
    if (!lost_ && w.silent[peer] &&
        now - w.silent_since[peer] > std::chrono::milliseconds(w.faults.silence_limit_ms)) {
      lost_ = true;
      lost_reason_ = kNothingHeard;
    }
    if (got) return true;  // a loss is told at the next Poll, after the messages before it
    if (lost_) return error = lost_reason_, false;
    // The time is up with nothing new: true, and received is left as it was.
    if (now >= end) return true;
    // The wait ends at the deadline, when the next packet is due, or 1 ms past the silence limit,
    // so that the strict comparison above holds on waking.
    Clock::time_point wake = end;
    if (!in.empty() && in.front().due < wake) wake = in.front().due;
    if (w.silent[peer]) {
      const Clock::time_point limit =
          w.silent_since[peer] + std::chrono::milliseconds(w.faults.silence_limit_ms + 1);
      if (limit < wake) wake = limit;
    }
    // The wait releases the mutex; a spurious wakeup simply reruns the loop.
    w.arrived.wait_until(lock, wake);
  }
}

// Twice the one-way delay: 40 ms each way reads as 80.
uint32_t LoopbackLink::RoundTripMs() const { return static_cast<uint32_t>(2 * wire_->faults.delay_ms); }

std::string LoopbackLink::PeerAddress() const { return "loopback"; }

void LoopbackLink::Close() {
  std::lock_guard<std::mutex> lock(wire_->mutex);
  // After FallSilent, Close does nothing, including the one from the destructor, so the peer sees
  // silence rather than a goodbye.
  if (wire_->silent[side_]) return;
  wire_->closed[side_] = true;
  wire_->arrived.notify_all();
}

void LoopbackLink::FallSilent() {
  std::lock_guard<std::mutex> lock(wire_->mutex);
  // A side that has closed or fallen silent stays so; silent_since is set only once.
  if (wire_->closed[side_] || wire_->silent[side_]) return;
  wire_->silent[side_] = true;
  wire_->silent_since[side_] = Clock::now();
  wire_->arrived.notify_all();
}

// The number of this side's unreliable messages the wire has lost.
int LoopbackLink::Dropped() const {
  std::lock_guard<std::mutex> lock(wire_->mutex);
  return wire_->dropped[side_];
}

}  // namespace net
