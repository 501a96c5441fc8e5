// A host that lost its guest listens for another, over real UDP on 127.0.0.1 in one process: a
// guest that comes while the host is busy is refused with the host's reason; one that comes at
// the menu passes the handshake, learns that it joins at the menu and gets the host's state.
#include <gtest/gtest.h>
#include <unistd.h>

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "net/protocol.h"
#include "net/session.h"

namespace net {
namespace {

uint16_t FreshPort(int k) { return static_cast<uint16_t>(41000 + (::getpid() % 1500) * 8 + k); }

SessionOptions Options(Role role, uint16_t port) {
  SessionOptions o;
  o.role = role;
  o.host = "127.0.0.1";
  o.port = port;
  o.version = "1.0";
  return o;
}

// A guest that tries to join on port (in a thread of its own): its start values, or its error.
struct Joined {
  bool ok = false;
  StartValues values;
  std::string error;
};
std::future<Joined> JoinIn(uint16_t port) {
  return std::async(std::launch::async, [port] {
    Joined joined;
    std::unique_ptr<Session> guest = Session::Open(Options(Role::kGuest, port), joined.values, joined.error);
    joined.ok = guest != nullptr;
    return joined;
  });
}

// The listening host, until a guest has connected; false when none did within a few seconds.
bool WaitForAGuest(Session& host) {
  for (int i = 0; i < 300; ++i)
    if (host.GuestKnocks(10)) return true;
  return false;
}

TEST(NetJoinAtMenu, ABusyHostRefusesWithItsReasonAndTheMenuTakesTheGuestWithTheState) {
  const uint16_t port = FreshPort(0);
  std::string error;
  std::unique_ptr<Session> host = Session::Listen(Options(Role::kHost, port), error);
  ASSERT_TRUE(host) << error;
  StartValues values;
  values.seed = 9;
  values.high_scores = "the table now";

  // Busy: the guest is told why, and the host listens on.
  std::future<Joined> refused = JoinIn(port);
  ASSERT_TRUE(WaitForAGuest(*host));
  EXPECT_FALSE(host->GreetAtMenu(values, "busy with a game of its own", error));
  const Joined turned_away = refused.get();
  EXPECT_FALSE(turned_away.ok);
  EXPECT_EQ(turned_away.error, "busy with a game of its own");

  // At the menu: the handshake, then the state from the host's moment on.
  std::future<Joined> welcome = JoinIn(port);
  ASSERT_TRUE(WaitForAGuest(*host));
  ASSERT_TRUE(host->GreetAtMenu(values, "", error)) << error;
  std::vector<uint8_t> state(30000);  // more than one piece
  for (size_t i = 0; i < state.size(); ++i) state[i] = static_cast<uint8_t>(i * 7);
  host->SendState(42.5, state);
  const Joined joined = welcome.get();
  ASSERT_TRUE(joined.ok) << joined.error;
  EXPECT_EQ(joined.values.joins, JoinPoint::kMenu);
  EXPECT_EQ(joined.values.seed, 9u);
  EXPECT_EQ(joined.values.high_scores, "the table now");
  EXPECT_EQ(joined.values.running_from, 42.5);
  EXPECT_EQ(joined.values.running_game, state);
  host->Stop();
}

}  // namespace
}  // namespace net
