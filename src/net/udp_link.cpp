#include "net/udp_link.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>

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

// The host's connection slots: the guest, and room to turn others away with a word.
constexpr size_t kHostSlots = 4;
// What is kept of a waiting guest's packets until its turn.
constexpr size_t kKeptPackets = 8;
constexpr size_t kKeptBytes = 1024;
// The goodbye's mark on ENet's disconnect: a disconnect without it is ENet giving up on a quiet peer.
constexpr enet_uint32 kGoodbyeData = 1;

// How long closing waits for the other side to take the last packets and the goodbye.
constexpr uint64_t kGoodbyeMs = 1000;

// Milliseconds since the last packet from the peer (ENet's clock wraps; a time ahead counts as 0).
uint32_t QuietMs(uint32_t since) {
  const uint32_t quiet = enet_time_get() - since;
  return quiet > 0x80000000u ? 0 : quiet;
}
uint32_t QuietMs(const ENetPeer& peer) { return QuietMs(peer.lastReceiveTime); }

}  // namespace

UdpLink::~UdpLink() { Close(); }

bool UdpLink::Listen(uint16_t port, std::string& error) {
  if (!EnsureEnet()) return error = "the network library could not start", false;
  ENetAddress address{};
  address.host = ENET_HOST_ANY;
  address.port = port;
  host_ = enet_host_create(&address, kHostSlots, 1, 0, 0);
  if (!host_) return error = "cannot listen on UDP port " + std::to_string(port), false;
  listening_ = true;
  return true;
}

// A peer that sends nothing for kSilenceLimitMs is lost (Poll). ENet's own limit, on a reliable
// packet left unacknowledged, stays loose: a lossy link resends a packet several times before it
// gets through, and that is no reason to give up.
void UdpLink::Adopt(ENetPeer* peer) {
  peer_ = peer;
  heard_ = 0;
  enet_peer_timeout(peer, 0, 30000, 30000);
}

bool UdpLink::Connect(const std::string& host, uint16_t port, std::string& error) {
  if (!EnsureEnet()) return error = "the network library could not start", false;
  ENetAddress address{};
  if (enet_address_set_host(&address, host.c_str()) != 0) return error = "unknown host " + host, false;
  address.port = port;
  host_ = enet_host_create(nullptr, 1, 1, 0, 0);
  if (!host_) return error = "cannot open a UDP socket", false;
  ENetPeer* peer = enet_host_connect(host_, &address, 1, 0);
  if (!peer) return error = "cannot connect to " + host, false;
  Adopt(peer);
  return true;
}

bool UdpLink::WaitConnected(int timeout_ms, std::string& error) {
  if (!host_) return error = "no connection", false;
  if (listening_ && !peer_ && !waiting_.empty()) {
    Adopt(waiting_.front().peer);
    early_ = std::move(waiting_.front().packets);
    waiting_.erase(waiting_.begin());
    return true;
  }
  const uint64_t end = SteadyMs() + static_cast<uint64_t>(std::max(timeout_ms, 0));
  for (;;) {
    // What has come is always looked at, even with no time to wait (0).
    const uint64_t now = SteadyMs();
    ENetEvent event;
    const int got = enet_host_service(
        host_, &event, static_cast<enet_uint32>(std::min<uint64_t>(end > now ? end - now : 0, 100)));
    // ENet fails on a datagram it cannot take (one over its buffer): it is gone, nothing else is.
    if (got <= 0) {
      if (SteadyMs() >= end) return error = kNoAnswerYet, false;
      continue;
    }
    if (event.type == ENET_EVENT_TYPE_CONNECT) {
      if (listening_ && peer_) {  // a second one while the first is still on its way
        waiting_.push_back({event.peer, {}});
        continue;
      }
      Adopt(event.peer);
      return true;
    }
    if (event.type == ENET_EVENT_TYPE_RECEIVE) {
      Keep(event.peer, *event.packet);
      enet_packet_destroy(event.packet);
    }
    if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
      if (event.peer == peer_) return error = "the connection was refused", false;
      Forget(event.peer);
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
  for (std::vector<uint8_t>& bytes : std::exchange(early_, {}))
    if (!lost_) Accept(std::move(bytes), received);
  while (got > 0 && !lost_) {
    if (event.type == ENET_EVENT_TYPE_RECEIVE) {
      if (event.peer == peer_) {
        heard_ = enet_time_get();
        Accept(std::vector<uint8_t>(event.packet->data, event.packet->data + event.packet->dataLength),
               received);
      } else {
        Keep(event.peer, *event.packet);
      }
      enet_packet_destroy(event.packet);
    } else if (event.type == ENET_EVENT_TYPE_DISCONNECT && event.peer == peer_) {
      lost_ = true;
      lost_reason_ = event.data == kGoodbyeData ? kOtherSideLeft : kNothingHeard;
      peer_ = nullptr;
    } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
      Forget(event.peer);
    } else if (event.type == ENET_EVENT_TYPE_CONNECT && event.peer != peer_) {
      if (settled_) {
        Refuse(event.peer);  // one guest only
      } else {
        waiting_.push_back({event.peer, {}});
      }
    }
    if (lost_) break;
    got = enet_host_check_events(host_, &event);
  }
  // got < 0: ENet could not take a datagram (one over its buffer, from anyone); it is dropped, and
  // a link that really broke is lost to the silence rule below.
  // Silence is the absence of any packet, ENet's own pings and acknowledgements included: a peer
  // that runs but has nothing to say is not lost. ENet's own clock of the peer counts only its
  // acknowledgements, which a lossy link can hold up for seconds while the keys still come.
  if (!lost_ && std::min(QuietMs(*peer_), heard_ == 0 ? ~0u : QuietMs(heard_)) > kSilenceLimitMs) {
    lost_ = true;
    lost_reason_ = kNothingHeard;
  }
  if (lost_) {
    // A peer that broke the rules is told at once (a stranger then leaves the host's slot); one
    // that went quiet or left is only forgotten.
    if (peer_ && lost_reason_ != kNothingHeard) enet_peer_disconnect_now(peer_, kGoodbyeData);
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
    enet_peer_disconnect_later(peer_, kGoodbyeData);
    ENetEvent event;
    const uint64_t end = SteadyMs() + kGoodbyeMs;
    while (SteadyMs() < end && enet_host_service(host_, &event, 50) >= 0) {
      if (event.type == ENET_EVENT_TYPE_DISCONNECT) break;
      if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    }
  }
  peer_ = nullptr;
  waiting_.clear();
  if (host_) enet_host_destroy(host_);
  host_ = nullptr;
}

bool UdpLink::DropPeer() {
  if (!listening_ || !host_) {
    Close();
    return false;
  }
  // Later: what was queued for it (a refusal's reason) still goes out.
  if (peer_) enet_peer_disconnect_later(peer_, 0);
  enet_host_flush(host_);
  peer_ = nullptr;
  early_.clear();
  lost_ = false;
  lost_reason_.clear();
  settled_ = false;  // the next one is waited for again (a guest coming back in the middle of play)
  return true;
}

void UdpLink::Settle() {
  settled_ = true;
  for (const Waiting& waiting : waiting_) Refuse(waiting.peer);
  waiting_.clear();
}

// Tells a guest that came too late why, and lets it go.
void UdpLink::Refuse(ENetPeer* peer) {
  Message refuse;
  refuse.type = MessageType::kRefuse;
  refuse.reason = kHostHasAGuest;
  const std::vector<uint8_t> bytes = EncodeMessage(refuse);
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
  if (packet && enet_peer_send(peer, 0, packet) != 0) enet_packet_destroy(packet);
  enet_peer_disconnect_later(peer, 0);
  enet_host_flush(host_);
}

// A waiting guest that left before its turn.
void UdpLink::Forget(ENetPeer* peer) {
  waiting_.erase(std::remove_if(waiting_.begin(), waiting_.end(),
                                [peer](const Waiting& waiting) { return waiting.peer == peer; }),
                 waiting_.end());
}

// A packet from a guest waiting for its turn, kept for it (a few small ones: its greeting).
void UdpLink::Keep(ENetPeer* peer, const ENetPacket& packet) {
  for (Waiting& waiting : waiting_) {
    if (waiting.peer != peer) continue;
    if (waiting.packets.size() < kKeptPackets && packet.dataLength <= kKeptBytes)
      waiting.packets.emplace_back(packet.data, packet.data + packet.dataLength);
  }
}

// One packet from the peer: its message, or the loss of a peer that sent something else.
bool UdpLink::Accept(std::vector<uint8_t> bytes, std::vector<Message>& received) {
  Message message;
  std::string why;
  if (DecodeMessage(bytes.data(), bytes.size(), message, why)) {
    received.push_back(std::move(message));
    return true;
  }
  lost_ = true;
  lost_reason_ = "the other side sent " + why;
  return false;
}

}  // namespace net
