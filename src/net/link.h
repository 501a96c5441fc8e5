#pragma once
// The connection to the other copy of the game: one peer, reliable ordered packets over UDP
// (ENet), one message a packet.
#include <cstdint>
#include <string>
#include <vector>

#include "net/address.h"
#include "net/protocol.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace net {

constexpr const char* kNoAnswerYet = "no answer yet";
// The peer is taken as lost after this long without a packet from it.
constexpr int kSilenceLimitMs = 3000;

class Link {
 public:
  Link() = default;
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;
  ~Link();

  // Host: listens on port on every interface for one guest. False with a reason on failure.
  bool Listen(uint16_t port, std::string& error);
  // Guest: starts connecting to host:port (a name or a numeric address).
  bool Connect(const std::string& host, uint16_t port, std::string& error);
  // Waits up to timeout_ms for the connection (host: a guest arriving; guest: the host answering).
  // False with kNoAnswerYet when the time ran out, or another reason when the connection failed.
  bool WaitConnected(int timeout_ms, std::string& error);
  bool Connected() const { return peer_ != nullptr && !lost_; }

  // Queues a message for the peer (sent at the next Poll or Flush).
  void Send(const Message& message);
  // Sends what is queued now.
  void Flush();
  // Services the network for up to timeout_ms (0: only what has arrived), appending the peer's
  // messages. False, with a reason, once the connection is lost: the peer left or went silent for
  // kSilenceLimitMs, or it sent a packet that is not a well-formed message.
  bool Poll(int timeout_ms, std::vector<Message>& received, std::string& error);
  // The round trip ENet measures, in milliseconds.
  uint32_t RoundTripMs() const;
  // The peer's address as "a.b.c.d:port".
  std::string PeerAddress() const;
  // Says goodbye (waits a moment for it to arrive) and closes.
  void Close();

 private:
  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
  bool lost_ = false;
  std::string lost_reason_;
};

}  // namespace net
