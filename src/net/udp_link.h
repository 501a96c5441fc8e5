#pragma once
// The link between two programs: one peer over UDP through ENet, which resends reliable packets
// until they arrive and drops datagrams from anyone but the peer.
#include <cstdint>
#include <string>
#include <vector>

#include "net/link.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace net {

class UdpLink final : public Link {
 public:
  UdpLink() = default;
  ~UdpLink() override;

  // Host: listens on port on every interface for one guest. False with a reason on failure.
  bool Listen(uint16_t port, std::string& error);
  // Guest: starts connecting to host:port (a name or a numeric address).
  bool Connect(const std::string& host, uint16_t port, std::string& error);

  bool WaitConnected(int timeout_ms, std::string& error) override;
  bool Connected() const override { return peer_ != nullptr && !lost_; }
  void Send(const Message& message, Delivery delivery = Delivery::kReliable) override;
  void Flush() override;
  bool Poll(int timeout_ms, std::vector<Message>& received, std::string& error) override;
  // The round trip ENet measures.
  uint32_t RoundTripMs() const override;
  std::string PeerAddress() const override;
  void Close() override;

 private:
  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
  bool lost_ = false;
  std::string lost_reason_;
};

}  // namespace net
