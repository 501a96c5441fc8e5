#pragma once
// A small UDP relay for tests: listens on a port on 127.0.0.1 and passes datagrams between the
// first client that writes to it and a server port, delaying, reordering, duplicating and dropping
// some of them on the way.
#include <atomic>
#include <cstdint>
#include <thread>

namespace net_test {

struct RelayFaults {
  double drop = 0.10;       // share of datagrams lost
  double duplicate = 0.05;  // share sent twice
  int max_delay_ms = 40;    // each datagram held 0..max_delay_ms (so later ones may overtake)
  uint64_t seed = 1;
};

class UdpRelay {
 public:
  // Starts relaying from listen_port to server_port on 127.0.0.1; Ok() tells whether it could.
  UdpRelay(uint16_t listen_port, uint16_t server_port, const RelayFaults& faults);
  ~UdpRelay();
  bool Ok() const { return ok_; }
  long long Forwarded() const { return forwarded_; }
  long long Dropped() const { return dropped_; }

 private:
  void Run();
  RelayFaults faults_;
  int front_ = -1;  // the socket clients write to
  int back_ = -1;   // the socket that talks to the server
  uint16_t server_port_;
  bool ok_ = false;
  std::atomic<bool> stop_{false};
  std::atomic<long long> forwarded_{0}, dropped_{0};
  std::thread thread_;
};

}  // namespace net_test
