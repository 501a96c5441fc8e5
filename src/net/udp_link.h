#pragma once
// The link between two programs: one peer over UDP through ENet, which resends reliable packets
// until they arrive and drops datagrams from anyone but the peer (whatever their size or content).
#include <cstdint>
#include <string>
#include <vector>

#include "net/link.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;
typedef struct _ENetPacket ENetPacket;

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
  bool DropPeer() override;
  void Settle() override;

 private:
  // The peer this link talks to from now on.
  void Adopt(ENetPeer* peer);
  void Refuse(ENetPeer* peer);
  void Forget(ENetPeer* peer);

  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
  uint32_t heard_ = 0;  // enet_time_get() when the peer's last packet came (0: none yet)
  bool lost_ = false;
  std::string lost_reason_;
  bool listening_ = false;  // a host
  bool settled_ = false;    // the host's peer passed the handshake
  // Guests that came while the host's peer was still in its handshake, in order of arrival, with
  // the first packets they sent meanwhile (their greeting).
  struct Waiting {
    ENetPeer* peer;
    std::vector<std::vector<uint8_t>> packets;
  };
  std::vector<Waiting> waiting_;
  std::vector<std::vector<uint8_t>> early_;  // the peer's packets from its time in waiting_
  bool Accept(std::vector<uint8_t> bytes, std::vector<Message>& received);
  void Keep(ENetPeer* peer, const ENetPacket& packet);
};

}  // namespace net
