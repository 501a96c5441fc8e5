// A waiting host over real UDP on 127.0.0.1, in one process: datagrams and connections from
// strangers (oversized, junk, silent, another version, a second guest) never end its wait nor its
// game; it turns each away with a line on stderr, then plays with the real guest.
#include <arpa/inet.h>
#include <enet/enet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/protocol.h"
#include "net/session.h"

namespace net {
namespace {

constexpr double kFrame = 1.0 / 33.0;

uint16_t FreshPort(int k) { return static_cast<uint16_t>(52000 + (::getpid() % 1500) * 8 + k); }

SessionOptions Options(Role role, uint16_t port) {
  SessionOptions o;
  o.role = role;
  o.host = "127.0.0.1";
  o.port = port;
  o.version = "1.0";
  o.handshake_limit = 0.5;
  return o;
}

StartValues HostValues() {
  StartValues v;
  v.seed = 77;
  v.settings = "0\n0\n";
  v.high_scores = std::string("the host's table\0\x01", 18);
  return v;
}

// One UDP datagram of `size` bytes to the host's port from a socket of its own.
void SendDatagram(uint16_t port, size_t size) {
  const int sock = socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const std::vector<uint8_t> bytes(size, 0xA5);
  EXPECT_EQ(sendto(sock, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
            static_cast<ssize_t>(size));
  close(sock);
}

// A stranger speaking ENet to the host: it connects, sends `packet` (nothing when empty) and
// stays, answering ENet's own traffic, until the host lets it go. Whether the host dropped it.
bool StrangerIsDropped(uint16_t port, const std::vector<uint8_t>& packet) {
  ENetHost* host = enet_host_create(nullptr, 1, 1, 0, 0);
  if (!host) return false;
  ENetAddress address{};
  enet_address_set_host(&address, "127.0.0.1");
  address.port = port;
  ENetPeer* peer = enet_host_connect(host, &address, 1, 0);
  bool dropped = false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!dropped && peer && std::chrono::steady_clock::now() < end) {
    ENetEvent event;
    if (enet_host_service(host, &event, 20) <= 0) continue;
    if (event.type == ENET_EVENT_TYPE_CONNECT && !packet.empty()) {
      enet_peer_send(peer, 0, enet_packet_create(packet.data(), packet.size(), ENET_PACKET_FLAG_RELIABLE));
    } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
      enet_packet_destroy(event.packet);
    } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
      dropped = true;
    }
  }
  enet_host_destroy(host);
  return dropped;
}

std::vector<uint8_t> HelloOfVersion(const std::string& version) {
  Message hello;
  hello.type = MessageType::kHello;
  hello.version = version;
  return EncodeMessage(hello);
}

TEST(NetStrangers, TheWaitingHostTurnsStrangersAwayAndPlaysWithTheRealGuest) {
  const uint16_t port = FreshPort(0);
  testing::internal::CaptureStderr();
  auto host_opened = std::async(std::launch::async, [&] {
    StartValues values = HostValues();
    std::string error;
    std::unique_ptr<Session> host = Session::Open(Options(Role::kHost, port), values, error);
    if (host) error = values.high_scores == HostValues().high_scores ? "" : "the table changed";
    return std::make_pair(std::move(host), error);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // Datagrams of any size and content from a stranger, ENet's buffer (4096 bytes) overflowed
  // included, then ENet connections that are silent, send junk or another version.
  for (const size_t size : {size_t{5000}, size_t{65000}, size_t{1}, size_t{4096}}) SendDatagram(port, size);
  EXPECT_TRUE(StrangerIsDropped(port, {}));
  EXPECT_TRUE(StrangerIsDropped(port, {0xEE}));
  EXPECT_TRUE(StrangerIsDropped(port, HelloOfVersion("0.9")));
  EXPECT_TRUE(StrangerIsDropped(port, std::vector<uint8_t>(100000, 7)));
  SendDatagram(port, 5000);
  // The host still waits; the real guest comes and gets the host's start values.
  StartValues guest_values;
  std::string guest_error;
  std::unique_ptr<Session> guest = Session::Open(Options(Role::kGuest, port), guest_values, guest_error);
  ASSERT_NE(guest, nullptr) << guest_error;
  auto [host, host_error] = host_opened.get();
  const std::string turned_away = testing::internal::GetCapturedStderr();
  ASSERT_NE(host, nullptr) << host_error << "\n" << turned_away;
  EXPECT_EQ(host_error, "");  // nor was the host's table changed
  EXPECT_EQ(guest_values.seed, 77u);
  EXPECT_EQ(guest_values.high_scores, HostValues().high_scores);
  EXPECT_NE(turned_away.find("quellmar: turned away 127.0.0.1:"), std::string::npos) << turned_away;
  for (const char* reason : {": no handshake within 0.5 s\n", ": the other side sent an unknown message\n",
                             ": the other side runs version 0.9 (protocol"})
    EXPECT_NE(turned_away.find(reason), std::string::npos) << reason << " in:\n" << turned_away;

  // They play; meanwhile a second guest is refused with the reason, and an oversized datagram
  // comes in the middle of the game.
  std::atomic<bool> playing{true};
  std::atomic<int> frames{0};
  std::string lost;
  std::thread play([&] {
    try {
      for (int f = 1; playing || f <= 40; ++f) {  // at least 40 frames, however quick the refusal
        for (bool host_passed = false, guest_passed = false; !(host_passed && guest_passed);) {
          host_passed = host_passed || host->Gate(f * kFrame);
          guest_passed = guest_passed || guest->Gate(f * kFrame);
        }
        host->TakeDueEvents(f * kFrame);
        guest->TakeDueEvents(f * kFrame);
        frames = f;
      }
    } catch (const ConnectionLost& e) {
      lost = e.what();
    }
  });
  StartValues second_values;
  std::string second_error;
  EXPECT_EQ(Session::Open(Options(Role::kGuest, port), second_values, second_error), nullptr);
  SendDatagram(port, 5000);
  playing = false;
  play.join();
  EXPECT_EQ(second_error, kHostHasAGuest);
  EXPECT_EQ(lost, "");
  EXPECT_GE(frames.load(), 40);
  guest->Stop();
  host->Stop();
}

}  // namespace
}  // namespace net
