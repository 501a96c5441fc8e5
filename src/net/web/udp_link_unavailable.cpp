// The browser has no UDP sockets: network play needs the desktop game. Every way to open a
// connection says so, and the rest never runs.
#include "net/udp_link.h"

namespace net {
namespace {

constexpr const char* kNoUdp = "network play needs the desktop game (a browser cannot use UDP)";

}  // namespace

UdpLink::~UdpLink() = default;

bool UdpLink::Listen(uint16_t, std::string& error) { return error = kNoUdp, false; }
bool UdpLink::Connect(const std::string&, uint16_t, std::string& error) { return error = kNoUdp, false; }
bool UdpLink::WaitConnected(int, std::string& error) { return error = kNoUdp, false; }
void UdpLink::Send(const Message&, Delivery) {}
void UdpLink::Flush() {}
bool UdpLink::Poll(int, std::vector<Message>&, std::string& error) { return error = kNoUdp, false; }
uint32_t UdpLink::RoundTripMs() const { return 0; }
std::string UdpLink::PeerAddress() const { return "?"; }
void UdpLink::Close() {}
bool UdpLink::DropPeer() { return false; }
void UdpLink::Settle() {}

}  // namespace net
