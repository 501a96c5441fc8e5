#pragma once
// Finding a game on the local network by UDP broadcast. A waiting host answers queries on the
// discovery port from a thread of its own; a guest broadcasts a query and lists the answers.
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "net/discovery_message.h"

namespace net {

// How long a guest listens for answers by default, milliseconds.
constexpr int kDiscoveryListenMs = 1000;

// A host that answered: where to join it and what it calls itself.
struct FoundHost {
  std::string address;  // the numeric address the answer came from
  uint16_t port = 0;    // its game port
  std::string name;     // printable, at most kMaxHostNameBytes
};

// Answers queries for as long as it runs (a host, while it waits for a guest). Queries with another
// magic word or version and every other datagram are ignored; at most a few answers a second.
class DiscoveryResponder {
 public:
  DiscoveryResponder() = default;
  DiscoveryResponder(const DiscoveryResponder&) = delete;
  DiscoveryResponder& operator=(const DiscoveryResponder&) = delete;
  // Stops.
  ~DiscoveryResponder();
  // Listens on discovery_port of every interface and answers with name (made fit) and game_port.
  // False with a reason when the port cannot be had (the game is still playable by address).
  bool Start(uint16_t discovery_port, const std::string& name, uint16_t game_port, std::string& error);
  // Stops answering; nothing when not running.
  void Stop();
  bool Running() const { return thread_.joinable(); }

 private:
  void Serve();
  int socket_ = -1;
  std::vector<uint8_t> answer_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Broadcasts a query to discovery_port on every interface that has a broadcast address, on the
// local machine and to 255.255.255.255 (several times, against loss), and collects answers for
// listen_ms: one entry per host, in the order their first answers came. False with a reason only
// when no query could be sent at all; no host found is an empty list. keep_looking, when given, is
// called at least every kDiscoveryPollMs (a window pumps its events meanwhile); false ends the
// search at once with what was found so far.
bool FindHosts(uint16_t discovery_port, int listen_ms, std::vector<FoundHost>& found, std::string& error,
               bool (*keep_looking)(void* context) = nullptr, void* context = nullptr);
// How often, at most, a search leaves keep_looking uncalled, milliseconds.
constexpr int kDiscoveryPollMs = 50;

// Whether this build can search the network at all (the browser's cannot).
bool DiscoveryAvailable();
// This machine's name as an answer carries it.
std::string MachineName();

}  // namespace net
