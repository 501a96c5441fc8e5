#pragma once
// The connection to the other copy of the game: one peer, one message a packet. UDP (ENet) between
// two programs, or a loopback between two sessions of one program (the tests).
#include <cstdint>
#include <string>
#include <vector>

#include "net/protocol.h"

namespace net {

constexpr const char* kNoAnswerYet = "no answer yet";
// Why a connection was lost: the peer said goodbye, or it went quiet (stopped, or the way broke).
constexpr const char* kOtherSideLeft = "the other side left";
constexpr const char* kNothingHeard = "nothing heard from the other side";
// What a host tells a guest that comes while it already has one.
constexpr const char* kHostHasAGuest = "this host already has a guest";
// The peer is taken as lost after this long without a packet from it.
constexpr int kSilenceLimitMs = 3000;

// How a message travels. Reliable messages arrive once and in order, resent as long as needed;
// unreliable ones may be lost, repeated or come late, and cost no resend (for what is sent again
// anyway, such as every frame's keys).
enum class Delivery { kReliable, kUnreliable };

class Link {
 public:
  Link() = default;
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;
  virtual ~Link() = default;

  // Waits up to timeout_ms for the connection (host: a guest arriving; guest: the host answering).
  // False with kNoAnswerYet when the time ran out, or another reason when the connection failed.
  virtual bool WaitConnected(int timeout_ms, std::string& error) = 0;
  // True from the connection until it is lost or closed.
  virtual bool Connected() const = 0;
  // Queues a message for the peer (sent at the next Poll or Flush); nothing once not connected.
  virtual void Send(const Message& message, Delivery delivery = Delivery::kReliable) = 0;
  // Sends what is queued now.
  virtual void Flush() = 0;
  // Services the link for up to timeout_ms (0: only what has arrived), appending the peer's
  // messages. False, with a reason, once the connection is lost: the peer left or went silent for
  // kSilenceLimitMs, or it sent a packet that is not a well-formed message. The messages that came
  // before a loss are handed over first: the Poll that brings them answers true, the next false.
  virtual bool Poll(int timeout_ms, std::vector<Message>& received, std::string& error) = 0;
  // The round trip as the link measures it, in milliseconds (0 when it does not know).
  virtual uint32_t RoundTripMs() const = 0;
  // The peer's address as "a.b.c.d:port" (or the link's own name for it).
  virtual std::string PeerAddress() const = 0;
  // Says goodbye (waits a moment for it to arrive) and closes. Closing twice does nothing.
  virtual void Close() = 0;
  // Host, when the peer failed the handshake: lets what was sent to it go out, drops it and goes
  // on listening for the next (WaitConnected). False when the link cannot listen again (it is
  // closed then).
  virtual bool DropPeer() {
    Close();
    return false;
  }
  // Host, once the handshake with the peer is done: any other that comes is refused with
  // kHostHasAGuest.
  virtual void Settle() {}
};

}  // namespace net
