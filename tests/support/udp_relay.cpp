/*
 * Passes UDP datagrams between a client and a server port on loopback, on one background thread
 * that adds seeded loss, duplication, delay and a blackout. The constructor starts Run only after
 * both sockets open and the front one binds. The destructor sets stop_, joins the thread and only
 * then closes the sockets, so Run never uses a closed descriptor. Run turns each received datagram
 * into zero, one or two Held entries with a due time and sends the ones that have fallen due. The
 * counters are atomics so other threads can read them while Run updates them.
 */
#include "support/udp_relay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace net_test {
namespace {

sockaddr_in Loopback(uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

struct Held {
  std::chrono::steady_clock::time_point due;
  bool to_server;
  std::vector<uint8_t> bytes;
};

}  // namespace

UdpRelay::UdpRelay(uint16_t listen_port, uint16_t server_port, const RelayFaults& faults)
    : faults_(faults), server_port_(server_port) {
  front_ = socket(AF_INET, SOCK_DGRAM, 0);
  back_ = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a = Loopback(listen_port);
  // On any failure ok_ stays false and no thread starts; the destructor still closes whichever
  // socket did open.
  if (front_ < 0 || back_ < 0 || bind(front_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return;
  ok_ = true;
  thread_ = std::thread([this] { Run(); });
}

UdpRelay::~UdpRelay() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (front_ >= 0) close(front_);
  if (back_ >= 0) close(back_);
}

void UdpRelay::Run() {
  // Random draws happen only for datagrams that pass the blackout, so one seed and one sequence of
  // datagrams give the same decisions.
  uint64_t state = faults_.seed;
  auto random = [&state] {  // splitmix64, as uniform [0, 1)
    state += 0x9E3779B97F4A7C15ull;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<double>((z ^ (z >> 31)) >> 11) * 0x1.0p-53;
  };
  sockaddr_in client{};
  bool have_client = false;
  // The blackout's span, once the first datagram has set the clock going.
  using Clock = std::chrono::steady_clock;
  // Both ends at max mean no blackout is scheduled, so blacked_out is false for every time.
  Clock::time_point blackout_start = Clock::time_point::max(), blackout_end = Clock::time_point::max();
  auto blacked_out = [&](Clock::time_point t) { return t >= blackout_start && t < blackout_end; };
  const sockaddr_in server = Loopback(server_port_);
  std::vector<Held> held;
  std::vector<uint8_t> buffer(65536);
  while (!stop_) {
    pollfd fds[2] = {{front_, POLLIN, 0}, {back_, POLLIN, 0}};
    // The 1 ms timeout bounds how late a held datagram is sent and how long stop_ goes unseen.
    poll(fds, 2, 1);
    const auto now = Clock::now();
    for (int i = 0; i < 2; ++i) {
      if (!(fds[i].revents & POLLIN)) continue;
      sockaddr_in from{};
      socklen_t from_size = sizeof from;
      const ssize_t n = recvfrom(fds[i].fd, buffer.data(), buffer.size(), 0,
                                 reinterpret_cast<sockaddr*>(&from), &from_size);
      if (n <= 0) continue;
      // Every datagram on the front socket replaces the client address, so replies go to the
      // latest sender.
      if (i == 0) {
        client = from;
        have_client = true;
      }
      // The blackout clock starts at the first datagram from either side. With from 500 and length
      // 200, the blackout covers 500 to 700 ms after it.
      if (blackout_start == Clock::time_point::max() && faults_.blackout_ms > 0) {
        blackout_start = now + std::chrono::milliseconds(faults_.blackout_from_ms);
        blackout_end = blackout_start + std::chrono::milliseconds(faults_.blackout_ms);
      }
      if (blacked_out(now)) {
        ++blacked_out_;
        continue;
      }
      if (random() < faults_.drop) {
        ++dropped_;
        continue;
      }
      // Each copy draws its own delay. With base 0 and max 40, random() * 41 truncates to 0..40
      // ms, so later datagrams can overtake earlier ones.
      const int copies = random() < faults_.duplicate ? 2 : 1;
      for (int c = 0; c < copies; ++c) {
        const auto delay = std::chrono::milliseconds(faults_.base_delay_ms +
                                                     static_cast<int>(random() * (faults_.max_delay_ms + 1)));
        held.push_back({now + delay, i == 0, std::vector<uint8_t>(buffer.begin(), buffer.begin() + n)});
      }
    }
    // The index advances only past entries not yet due; after an erase the same index holds the
    // next entry.
    for (size_t k = 0; k < held.size();) {
      if (held[k].due > now) {
        ++k;
        continue;
      }
      const Held& h = held[k];
      if (blacked_out(now)) {
        ++blacked_out_;
      } else {
        if (h.to_server) {
          sendto(back_, h.bytes.data(), h.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&server),
                 sizeof server);
        } else if (have_client) {
          sendto(front_, h.bytes.data(), h.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&client),
                 sizeof client);
        }
        ++forwarded_;
      }
      held.erase(held.begin() + static_cast<std::ptrdiff_t>(k));
    }
  }
}

}  // namespace net_test
