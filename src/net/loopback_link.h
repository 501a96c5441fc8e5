#pragma once
// Two ends of a link inside one program: what one end sends, the other receives, through the
// messages' byte form. Network play runs over it in one process (the tests); either end may be
// driven from its own thread. Knobs make the way lossy and slow, deterministically from a seed.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "net/link.h"

namespace net {

struct LoopbackFaults {
  double loss = 0;   // the share of unreliable messages lost on the way (reliable ones never are)
  int delay_ms = 0;  // every message arrives this long after it was sent
  int silence_limit_ms = kSilenceLimitMs;  // a silent peer is lost after this long
  uint64_t seed = 1;                       // decides which messages are lost
};

class LoopbackLink final : public Link {
 public:
  struct Wire;  // what both ends share
  // Two ends already connected to each other.
  static std::pair<std::unique_ptr<LoopbackLink>, std::unique_ptr<LoopbackLink>> Pair(
      const LoopbackFaults& faults = {});
  LoopbackLink(std::shared_ptr<Wire> wire, int side) : wire_(std::move(wire)), side_(side) {}
  ~LoopbackLink() override;

  bool WaitConnected(int timeout_ms, std::string& error) override;
  bool Connected() const override;
  void Send(const Message& message, Delivery delivery = Delivery::kReliable) override;
  void Flush() override {}
  bool Poll(int timeout_ms, std::vector<Message>& received, std::string& error) override;
  // Twice the delay.
  uint32_t RoundTripMs() const override;
  // "loopback".
  std::string PeerAddress() const override;
  // Says goodbye: the peer takes what was sent before it, then hears that this end left.
  void Close() override;

  // Sends bytes as they are, for a peer that breaks the protocol.
  void SendBytes(std::vector<uint8_t> bytes);
  // As a program that was stopped: nothing goes out from now on and no goodbye is said, so the
  // peer loses this end once silence_limit_ms passed.
  void FallSilent();
  // The messages sent through this end that were lost on purpose.
  int Dropped() const;

 private:
  std::shared_ptr<Wire> wire_;
  int side_;  // 0 or 1
  bool lost_ = false;
  std::string lost_reason_;
};

}  // namespace net
