#pragma once
// A small UDP relay for tests: listens on a port on 127.0.0.1 and passes datagrams between the
// first client that writes to it and a server port, delaying, reordering, duplicating and dropping
// some of them on the way, and passing nothing at all for a while if asked (a blackout).
#include <atomic>
#include <cstdint>
#include <thread>

namespace net_test {

struct RelayFaults {
  double drop = 0.10;       // share of datagrams lost
  double duplicate = 0.05;  // share sent twice (each copy delayed on its own)
  int base_delay_ms = 0;    // every datagram held this long each way, plus:
  int max_delay_ms = 40;    // a uniform jitter of 0..max_delay_ms (so later ones may overtake)
  // From blackout_from_ms after the first datagram, for blackout_ms, nothing passes either way:
  // whatever comes or falls due meanwhile is lost. blackout_ms 0: none.
  int blackout_from_ms = 0;
  int blackout_ms = 0;
  uint64_t seed = 1;
};

class UdpRelay {
 public:
  // Starts relaying from listen_port to server_port on 127.0.0.1; Ok() tells whether it could.
  UdpRelay(uint16_t listen_port, uint16_t server_port, const RelayFaults& faults);
  ~UdpRelay();
  bool Ok() const { return ok_; }
  // Datagrams passed on (a duplicate counts twice), lost by chance, and lost to the blackout.
  long long Forwarded() const { return forwarded_; }
  long long Dropped() const { return dropped_; }
  long long BlackedOut() const { return blacked_out_; }

 private:
  void Run();
  RelayFaults faults_;
  int front_ = -1;  // the socket clients write to
  int back_ = -1;   // the socket that talks to the server
  uint16_t server_port_;
  bool ok_ = false;
  std::atomic<bool> stop_{false};
  std::atomic<long long> forwarded_{0}, dropped_{0}, blacked_out_{0};
  std::thread thread_;
};

}  // namespace net_test
