#include "net/udp_link.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace net {
namespace {

uint64_t SteadyMs() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

bool EnsureEnet() {
  static const bool ok = [] {
    if (enet_initialize() != 0) return false;
    std::atexit(enet_deinitialize);
    return true;
  }();
  return ok;
}

std::string AddressText(const ENetAddress& address) {
  char ip[64] = "?";
  enet_address_get_host_ip(&address, ip, sizeof ip);
  return std::string(ip) + ":" + std::to_string(address.port);
}

// How long closing waits for the other side to take the last packets and the goodbye.
constexpr uint64_t kGoodbyeMs = 1000;

// Milliseconds since the last packet from the peer (ENet's clock wraps; a time ahead counts as 0).
uint32_t QuietMs(const ENetPeer& peer) {
  const uint32_t quiet = enet_time_get() - peer.lastReceiveTime;
  return quiet > 0x80000000u ? 0 : quiet;
}

}  // namespace

UdpLink::~UdpLink() { Close(); }

bool UdpLink::Listen(uint16_t port, std::string& error) {
  if (!EnsureEnet()) return error = "the network library could not start", false;
  ENetAddress address{};
  address.host = ENET_HOST_ANY;
  address.port = port;
  host_ = enet_host_create(&address, 1, 1, 0, 0);
  if (!host_) return error = "cannot listen on UDP port " + std::to_string(port), false;
  return true;
}

bool UdpLink::Connect(const std::string& host, uint16_t port, std::string& error) {
  if (!EnsureEnet()) return error = "the network library could not start", false;
  ENetAddress address{};
  if (enet_address_set_host(&address, host.c_str()) != 0) return error = "unknown host " + host, false;
  address.port = port;
  host_ = enet_host_create(nullptr, 1, 1, 0, 0);
  if (!host_) return error = "cannot open a UDP socket", false;
  peer_ = enet_host_connect(host_, &address, 1, 0);
  if (!peer_) return error = "cannot connect to " + host, false;
  return true;
}

bool UdpLink::WaitConnected(int timeout_ms, std::string& error) {
  if (!host_) return error = "no connection", false;
  const uint64_t end = SteadyMs() + static_cast<uint64_t>(timeout_ms);
  for (;;) {
    const uint64_t now = SteadyMs();
    if (now >= end) return error = kNoAnswerYet, false;
    ENetEvent event;
    const int got =
        enet_host_service(host_, &event, static_cast<enet_uint32>(std::min<uint64_t>(end - now, 100)));
    if (got < 0) return error = "the network failed", false;
    if (got == 0) continue;
    if (event.type == ENET_EVENT_TYPE_CONNECT) {
      peer_ = event.peer;
      // A peer that sends nothing for kSilenceLimitMs is lost (Poll). ENet's own limit, on a packet
      // left unacknowledged (its defaults, 5 to 30 s), stays loose: a lossy link resends a packet
      // several times before it gets through, and that is no reason to give up.
      return true;
    }
    if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
      if (event.peer == peer_) return error = "the connection was refused", false;
    }
  }
}

void UdpLink::Send(const Message& message, Delivery delivery) {
  if (!Connected()) return;
  const std::vector<uint8_t> bytes = EncodeMessage(message);
  const enet_uint32 flags =
      delivery == Delivery::kReliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED;
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), flags);
  if (packet && enet_peer_send(peer_, 0, packet) != 0) enet_packet_destroy(packet);
}

void UdpLink::Flush() {
  if (host_) enet_host_flush(host_);
}

bool UdpLink::Poll(int timeout_ms, std::vector<Message>& received, std::string& error) {
  if (lost_) return error = lost_reason_, false;
  if (!host_ || !peer_) return error = "no connection", false;
  const size_t before = received.size();
  ENetEvent event;
  int got = enet_host_service(host_, &event, static_cast<enet_uint32>(timeout_ms > 0 ? timeout_ms : 0));
  while (got > 0) {
    if (event.type == ENET_EVENT_TYPE_RECEIVE) {
      if (event.peer == peer_) {
        Message message;
        std::string why;
        if (DecodeMessage(event.packet->data, event.packet->dataLength, message, why)) {
          received.push_back(std::move(message));
        } else {
          lost_ = true;
          lost_reason_ = "the other side sent " + why;
        }
      }
      enet_packet_destroy(event.packet);
    } else if (event.type == ENET_EVENT_TYPE_DISCONNECT && event.peer == peer_) {
      lost_ = true;
      lost_reason_ = "the other side left";
      peer_ = nullptr;
    } else if (event.type == ENET_EVENT_TYPE_CONNECT && event.peer != peer_) {
      enet_peer_reset(event.peer);  // one guest only
    }
    if (lost_) break;
    got = enet_host_check_events(host_, &event);
  }
  if (got < 0 && !lost_) {
    lost_ = true;
    lost_reason_ = "the network failed";
  }
  // Silence is the absence of any packet, ENet's own pings and acknowledgements included: a peer
  // that runs but has nothing to say is not lost.
  if (!lost_ && QuietMs(*peer_) > kSilenceLimitMs) {
    lost_ = true;
    lost_reason_ = "nothing heard from the other side";
  }
  if (lost_) {
    if (peer_) enet_peer_reset(peer_);
    peer_ = nullptr;
    // The messages that came before the loss first (a refusal's reason, a goodbye); the loss is
    // told at the next Poll.
    if (received.size() > before) return true;
    return error = lost_reason_, false;
  }
  return true;
}

uint32_t UdpLink::RoundTripMs() const { return peer_ ? peer_->roundTripTime : 0; }

std::string UdpLink::PeerAddress() const { return peer_ ? AddressText(peer_->address) : std::string("?"); }

void UdpLink::Close() {
  if (peer_ && !lost_) {
    // Later: what is queued (the last keys and the goodbye) still goes out first, resent as needed.
    enet_peer_disconnect_later(peer_, 0);
    ENetEvent event;
    const uint64_t end = SteadyMs() + kGoodbyeMs;
    while (SteadyMs() < end && enet_host_service(host_, &event, 50) >= 0) {
      if (event.type == ENET_EVENT_TYPE_DISCONNECT) break;
      if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    }
  }
  peer_ = nullptr;
  if (host_) enet_host_destroy(host_);
  host_ = nullptr;
}

}  // namespace net
