// Joining without an address: a guest program finds the waiting host program on this machine by
// its search, and plays with it; with nobody waiting it says so and exits with code 2.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "net/discovery.h"
#include "net/protocol.h"
#include "net/udp_link.h"
#include "support/game_run.h"

namespace {

using test_support::GameFolder;
using test_support::GameRun;
using test_support::RunGame;

// Ports of its own for each test, above the ephemeral ports and apart from parallel test processes
// (and from the in-process tests' ports).
uint16_t FreshPort(int k) { return static_cast<uint16_t>(61000 + (::getpid() % 1100) * 4 + k); }

// Waits (up to a minute) until a host answers searches on discovery_port.
bool HostAnswers(uint16_t discovery_port) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  std::vector<net::FoundHost> found;
  std::string error;
  while (std::chrono::steady_clock::now() < end) {
    if (net::FindHosts(discovery_port, 200, found, error) && !found.empty()) return true;
  }
  return false;
}

// The value of a --stats field ("net_delay") in a run's output, or "".
std::string StatsField(const std::string& out, const std::string& name) {
  const size_t at = out.find(" " + name + "=");
  if (at == std::string::npos) return "";
  const size_t start = at + name.size() + 2;
  return out.substr(start, out.find_first_of(" \n", start) - start);
}

TEST(NetDiscovery, AGuestWithoutAnAddressFindsTheWaitingHostAndPlaysWithIt) {
  const uint16_t game_port = FreshPort(0), discovery_port = FreshPort(1);
  GameFolder host_folder, guest_folder;
  // Both leave the menu for a duel at once (the host's keys lead the menus) and fly a little.
  host_folder.Write("keys.txt",
                    "10000 down Down\n10100 up Down\n10500 down Enter\n10600 up Enter\n12000 down Up\n");
  auto host = std::async(std::launch::async, [&] {
    return RunGame(host_folder.Path(), "--headless --seed 5 --host " + std::to_string(game_port) +
                                           " --discovery-port " + std::to_string(discovery_port) +
                                           " --script keys.txt --trace trace.jsonl --quit-after 14 --stats");
  });
  const bool answered = HostAnswers(discovery_port);
  GameRun guest;
  if (answered)
    guest =
        RunGame(guest_folder.Path(), "--headless --join --discovery-port " + std::to_string(discovery_port) +
                                         " --trace trace.jsonl --quit-after 14 --stats");
  else
    RunGame(guest_folder.Path(),
            "--headless --join 127.0.0.1:" + std::to_string(game_port) + " --quit-after 1");
  const GameRun host_run = host.get();
  ASSERT_TRUE(answered) << "the waiting host never answered a search: " << host_run.err;
  EXPECT_EQ(host_run.exit_code, 0) << host_run.err;
  ASSERT_EQ(guest.exit_code, 0) << guest.err;
  // The guest says where it found the game, and played it.
  EXPECT_NE(guest.err.find("found a game on this network: "), std::string::npos) << guest.err;
  EXPECT_NE(guest.err.find(":" + std::to_string(game_port) + ", joining"), std::string::npos) << guest.err;
  EXPECT_FALSE(StatsField(guest.out, "net_delay").empty()) << guest.out;
  const std::string host_trace = host_folder.Read("trace.jsonl");
  EXPECT_FALSE(host_trace.empty());
  EXPECT_TRUE(host_trace == guest_folder.Read("trace.jsonl"));
}

// A host answers searches only while it waits: once a guest (here a stand-in speaking the protocol
// from the test, which then holds the host's clock by sending no keys) has joined, it is silent.
TEST(NetDiscovery, AHostStopsAnsweringOnceItsGuestHasJoined) {
  const uint16_t game_port = FreshPort(3), discovery_port = FreshPort(1);
  GameFolder folder, elsewhere;
  auto host = std::async(std::launch::async, [&] {
    return RunGame(folder.Path(), "--headless --seed 5 --host " + std::to_string(game_port) +
                                      " --discovery-port " + std::to_string(discovery_port) +
                                      " --quit-after 20");
  });
  const bool answered = HostAnswers(discovery_port);
  // The host's version, as it prints it.
  std::string version = RunGame(elsewhere.Path(), "--version").out;
  version = version.substr(version.find(' ') + 1);
  while (!version.empty() && version.back() == '\n') version.pop_back();
  net::UdpLink fake;
  std::string error;
  bool connected = false, welcomed = false;
  for (int i = 0; i < 50 && answered && !connected; ++i) {
    if (!fake.Connect("127.0.0.1", game_port, error)) break;
    connected = fake.WaitConnected(200, error);
    if (!connected) fake.Close();
  }
  if (connected) {
    net::Message hello;
    hello.type = net::MessageType::kHello;
    hello.version = version;
    fake.Send(hello);
    std::vector<net::Message> got;
    for (int i = 0; i < 1000 && !welcomed && fake.Poll(10, got, error); ++i) {
      for (const net::Message& m : got) {
        if (m.type == net::MessageType::kPing) {
          net::Message pong;
          pong.type = net::MessageType::kPong;
          pong.hash = m.hash;
          fake.Send(pong);
        }
        welcomed = welcomed || m.type == net::MessageType::kWelcome;
      }
      got.clear();
      fake.Flush();
    }
  }
  std::vector<net::FoundHost> found;
  bool searched = false;
  if (welcomed) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    searched = net::FindHosts(discovery_port, 300, found, error);
    // Still connected: the host was there, playing, all through the search.
    std::vector<net::Message> got;
    EXPECT_TRUE(fake.Poll(0, got, error)) << error;
  }
  fake.Close();
  const GameRun run = host.get();
  ASSERT_TRUE(answered) << "the waiting host never answered a search: " << run.err;
  ASSERT_TRUE(welcomed) << error << " / " << run.err;
  ASSERT_TRUE(searched) << error;
  EXPECT_TRUE(found.empty()) << found.size() << " answered, the first " << found.front().name;
  EXPECT_EQ(run.exit_code, 0) << run.err;
}

TEST(NetDiscovery, NobodyWaitingIsOneLineAndExitCode2) {
  GameFolder folder;
  const GameRun run =
      RunGame(folder.Path(), "--headless --join --discovery-port " + std::to_string(FreshPort(2)));
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.err, "quellmar: network play: no game found on this network (no host answered on UDP port " +
                         std::to_string(FreshPort(2)) + ")\n");
}

}  // namespace
