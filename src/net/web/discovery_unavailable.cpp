// The browser has no UDP sockets: searching the network and answering searches need the desktop
// game. Both say so.
#include "net/discovery.h"

namespace net {
namespace {

constexpr const char* kNoUdp =
    "finding games on the network needs the desktop game (a browser cannot use UDP)";

}  // namespace

bool DiscoveryAvailable() { return false; }

std::string MachineName() { return MachineNameFit("browser"); }

DiscoveryResponder::~DiscoveryResponder() = default;

bool DiscoveryResponder::Start(uint16_t, const std::string&, uint16_t, std::string& error) {
  return error = kNoUdp, false;
}

void DiscoveryResponder::Stop() { socket_ = -1; }  // nothing was ever opened

void DiscoveryResponder::Serve() {}

bool FindHosts(uint16_t, int, std::vector<FoundHost>& found, std::string& error, bool (*)(void*), void*) {
  found.clear();
  return error = kNoUdp, false;
}

}  // namespace net
