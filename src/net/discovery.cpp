#include "net/discovery.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>

namespace net {
namespace {

using Clock = std::chrono::steady_clock;

// The largest datagram read whole: anything longer is junk anyway (MSG_TRUNC tells its real size).
constexpr size_t kReadBytes = 512;
// A host answers at most this many queries a second: a flood of queries is not answered in kind.
constexpr int kAnswersPerSecond = 20;
// The guest repeats its query this many times, evenly through the first half of its listening.
constexpr int kQuerySends = 3;

int OpenUdpSocket() { return ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0); }

// Every address a query goes to: each interface's broadcast address, the local machine (loopback
// has no broadcast) and the limited broadcast address, without repeats.
std::vector<in_addr_t> QueryTargets() {
  std::vector<in_addr_t> targets = {htonl(INADDR_LOOPBACK), htonl(INADDR_BROADCAST)};
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) == 0) {
    for (const ifaddrs* i = list; i; i = i->ifa_next) {
      if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP)) continue;
      if (!(i->ifa_flags & IFF_BROADCAST) || !i->ifa_broadaddr) continue;
      const in_addr_t address = reinterpret_cast<const sockaddr_in*>(i->ifa_broadaddr)->sin_addr.s_addr;
      if (std::find(targets.begin(), targets.end(), address) == targets.end()) targets.push_back(address);
    }
    ::freeifaddrs(list);
  }
  return targets;
}

// A datagram waiting on fd (up to wait_ms): its bytes and sender. False when none came; size is the
// datagram's real length, which may exceed what was read.
bool ReadDatagram(int fd, int wait_ms, uint8_t (&bytes)[kReadBytes], size_t& size, sockaddr_in& from) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, std::max(wait_ms, 0)) <= 0) return false;
  socklen_t from_size = sizeof from;
  const ssize_t got = ::recvfrom(fd, bytes, sizeof bytes, MSG_TRUNC | MSG_DONTWAIT,
                                 reinterpret_cast<sockaddr*>(&from), &from_size);
  // An error (a refusal reported for an earlier send, a datagram gone meanwhile) is no datagram.
  if (got < 0 || from_size != sizeof from || from.sin_family != AF_INET) return false;
  size = static_cast<size_t>(got);
  return true;
}

uint32_t DrawHostId() {
  std::random_device device;
  return static_cast<uint32_t>(device()) ^ static_cast<uint32_t>(Clock::now().time_since_epoch().count());
}

}  // namespace

bool DiscoveryAvailable() { return true; }

std::string MachineName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) name[0] = 0;
  return MachineNameFit(name);
}

DiscoveryResponder::~DiscoveryResponder() { Stop(); }

bool DiscoveryResponder::Start(uint16_t discovery_port, const std::string& name, uint16_t game_port,
                               std::string& error) {
  Stop();
  socket_ = OpenUdpSocket();
  if (socket_ < 0) return error = "cannot open a UDP socket to answer searches", false;
  // Several hosts on one machine may all answer broadcast queries.
  const int on = 1;
  ::setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  address.sin_port = htons(discovery_port);
  if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(socket_);
    socket_ = -1;
    return error = "cannot listen for searches on UDP port " + std::to_string(discovery_port), false;
  }
  HostAnswer answer;
  answer.game_port = game_port;
  answer.host_id = DrawHostId();
  answer.name = MachineNameFit(name);
  answer_ = EncodeAnswer(answer);
  stop_ = false;
  thread_ = std::thread([this] { Serve(); });
  return true;
}

void DiscoveryResponder::Stop() {
  if (thread_.joinable()) {
    stop_ = true;
    thread_.join();
  }
  if (socket_ >= 0) ::close(socket_);
  socket_ = -1;
}

void DiscoveryResponder::Serve() {
  Clock::time_point second_start = Clock::now();
  int answered = 0;
  uint8_t bytes[kReadBytes];
  while (!stop_) {
    size_t size = 0;
    sockaddr_in from{};
    if (!ReadDatagram(socket_, 100, bytes, size, from)) continue;
    if (stop_ || !IsQuery(bytes, std::min(size, sizeof bytes)) || size != kQueryBytes) continue;
    const Clock::time_point now = Clock::now();
    if (now - second_start >= std::chrono::seconds(1)) second_start = now, answered = 0;
    if (++answered > kAnswersPerSecond) continue;
    ::sendto(socket_, answer_.data(), answer_.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from),
             sizeof from);
  }
}

bool FindHosts(uint16_t discovery_port, int listen_ms, std::vector<FoundHost>& found, std::string& error,
               bool (*keep_looking)(void* context), void* context) {
  found.clear();
  const int fd = OpenUdpSocket();
  if (fd < 0) return error = "cannot open a UDP socket to search the network", false;
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  const std::vector<uint8_t> query = EncodeQuery();
  const std::vector<in_addr_t> targets = QueryTargets();
  auto send_query = [&] {
    bool sent = false;
    for (const in_addr_t target : targets) {
      sockaddr_in to{};
      to.sin_family = AF_INET;
      to.sin_addr.s_addr = target;
      to.sin_port = htons(discovery_port);
      // A network without a route for one of them (no broadcast, no interface) only loses that one.
      sent = ::sendto(fd, query.data(), query.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&to),
                      sizeof to) == static_cast<ssize_t>(query.size()) ||
             sent;
    }
    return sent;
  };
  std::vector<uint32_t> ids;
  const Clock::time_point start = Clock::now();
  const auto elapsed_ms = [&] {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
  };
  bool any_sent = false, stopped = false;
  uint8_t bytes[kReadBytes];
  for (int sends = 0;;) {
    const int now = elapsed_ms();
    if (now >= listen_ms) break;
    if (keep_looking && !keep_looking(context)) {
      stopped = true;
      break;
    }
    // The next query is due at sends * (listen_ms / 2 / kQuerySends).
    const int next_send = sends < kQuerySends ? sends * listen_ms / (2 * kQuerySends) : listen_ms;
    if (now >= next_send && sends < kQuerySends) {
      any_sent = send_query() || any_sent;
      ++sends;
      continue;
    }
    size_t size = 0;
    sockaddr_in from{};
    const int until = std::min(next_send, listen_ms);
    const int wait_ms = keep_looking ? std::min(until - now, kDiscoveryPollMs) : until - now;
    if (!ReadDatagram(fd, wait_ms, bytes, size, from) || size > sizeof bytes) continue;
    HostAnswer answer;
    if (!DecodeAnswer(bytes, size, answer)) continue;
    if (std::find(ids.begin(), ids.end(), answer.host_id) != ids.end()) continue;
    ids.push_back(answer.host_id);
    char text[INET_ADDRSTRLEN] = "?";
    ::inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
    found.push_back({text, answer.game_port, answer.name});
  }
  ::close(fd);
  if (!any_sent && !stopped) return error = "cannot send a search on this network", false;
  return true;
}

}  // namespace net
