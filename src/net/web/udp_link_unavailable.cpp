// The browser has no UDP sockets: network play needs the desktop game. Every way to open a
// connection says so, and the rest never runs.
#include "net/link.h"

namespace net {
namespace {

constexpr const char* kNoUdp = "network play needs the desktop game (a browser cannot use UDP)";

}  // namespace

Link::~Link() = default;

bool Link::Listen(uint16_t, std::string& error) { return error = kNoUdp, false; }
bool Link::Connect(const std::string&, uint16_t, std::string& error) { return error = kNoUdp, false; }
bool Link::WaitConnected(int, std::string& error) { return error = kNoUdp, false; }
void Link::Send(const Message&) {}
void Link::Flush() {}
bool Link::Poll(int, std::vector<Message>&, std::string& error) { return error = kNoUdp, false; }
uint32_t Link::RoundTripMs() const { return 0; }
std::string Link::PeerAddress() const { return "?"; }
void Link::Close() {}

}  // namespace net
