// Network play between two copies of the program on 127.0.0.1, headless (virtual clocks), each
// with its own key script for its own player.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "net/net_program_support.h"
#include "net/protocol.h"
#include "net/udp_link.h"
#include "support/game_run.h"
#include "support/udp_relay.h"

namespace {

using test_support::GameFolder;
using test_support::GameRun;
using test_support::RunGame;
using namespace net_test;

// The guest's arrows and Enter drive player 2, as S, F, E, D and Q do on one keyboard.
const char* AsPlayer2(const std::string& key) {
  if (key == "Left") return "S";
  if (key == "Right") return "F";
  if (key == "Up") return "E";
  if (key == "Down") return "D";
  if (key == "Enter") return "Q";
  return nullptr;
}

// One keyboard's script with both sides' keys: by time, the host's first at equal times.
std::string MergedScript(const std::vector<Key>& host, const std::vector<Key>& guest) {
  std::vector<Key> all = host;
  for (const Key& k : guest) all.push_back({k.ms, k.verb, AsPlayer2(k.key)});
  std::stable_sort(all.begin(), all.end(), [](const Key& a, const Key& b) { return a.ms < b.ms; });
  return Script(all);
}

struct NetRuns {
  GameRun host, guest;
  std::string host_trace, guest_trace;
};

// Runs a host and a guest together; the guest joins through join_port (the host's port, or a
// relay's in front of it).
NetRuns PlayOverNetwork(const std::vector<Key>& host_keys, const std::vector<Key>& guest_keys,
                        const std::string& common, uint16_t host_port, uint16_t join_port) {
  GameFolder host_folder, guest_folder;
  host_folder.Write("keys.txt", Script(host_keys));
  guest_folder.Write("keys.txt", Script(guest_keys));
  auto host = std::async(std::launch::async, [&] {
    return RunGame(host_folder.Path(), "--headless --seed 5 --host " + std::to_string(host_port) +
                                           " --script keys.txt --trace trace.jsonl " + common);
  });
  // The guest tries for a while, so it may start before the host listens.
  GameRun guest = RunGame(guest_folder.Path(), "--headless --join 127.0.0.1:" + std::to_string(join_port) +
                                                   " --script keys.txt --trace trace.jsonl " + common);
  NetRuns runs{host.get(), guest, "", ""};
  runs.host_trace = host_folder.Read("trace.jsonl");
  runs.guest_trace = guest_folder.Read("trace.jsonl");
  return runs;
}

std::string PlayOnOneKeyboard(const std::vector<Key>& host_keys, const std::vector<Key>& guest_keys,
                              const std::string& common) {
  GameFolder folder;
  folder.Write("keys.txt", MergedScript(host_keys, guest_keys));
  const GameRun run =
      RunGame(folder.Path(), "--headless --seed 5 --script keys.txt --trace trace.jsonl " + common);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  return folder.Read("trace.jsonl");
}

TEST(NetPlay, ADuelIsTheSameOnBothSidesAndOnOneKeyboard) {
  const std::string common = "--quit-after 32";
  const NetRuns runs = PlayOverNetwork(kDuelHost, kDuelGuest, common, FreshPort(0), FreshPort(0));
  ASSERT_EQ(runs.host.exit_code, 0) << runs.host.err;
  ASSERT_EQ(runs.guest.exit_code, 0) << runs.guest.err;
  EXPECT_GT(Lines(runs.host_trace), 300u);
  EXPECT_EQ(FirstDifference(runs.host_trace, runs.guest_trace), "") << runs.host.err << runs.guest.err;
  EXPECT_EQ(FirstDifference(runs.host_trace, PlayOnOneKeyboard(kDuelHost, kDuelGuest, common)), "")
      << runs.host.err << runs.guest.err;
}

// A two-player story game, the pilot flying both ships through stage 1 into the shop, the guest
// adding keys of its own; the host's menu keys choose the game.
const std::vector<Key> kStoryHost = {
    {10000, "down", "Enter"}, {10100, "up", "Enter"}, {13000, "down", "Down"}, {13100, "up", "Down"},
    {13500, "down", "Enter"}, {13600, "up", "Enter"}, {16000, "down", "Esc"},  {16100, "up", "Esc"}};
const std::vector<Key> kStoryGuest = {
    {20000, "down", "Left"}, {20500, "up", "Left"}, {30000, "down", "Enter"}, {30200, "up", "Enter"}};

TEST(NetPlay, ATwoPlayerStoryGameThroughStageOneIsTheSameOnBothSides) {
  const std::string common = "--autopilot --invulnerable --quit-after 150";
  const NetRuns runs = PlayOverNetwork(kStoryHost, kStoryGuest, common, FreshPort(1), FreshPort(1));
  ASSERT_EQ(runs.host.exit_code, 0) << runs.host.err;
  ASSERT_EQ(runs.guest.exit_code, 0) << runs.guest.err;
  EXPECT_NE(runs.host_trace.find("\"stage\": 2"), std::string::npos) << "the game did not reach stage 2";
  EXPECT_EQ(FirstDifference(runs.host_trace, runs.guest_trace), "") << runs.host.err << runs.guest.err;
  EXPECT_EQ(FirstDifference(runs.host_trace, PlayOnOneKeyboard(kStoryHost, kStoryGuest, common)), "");
}

TEST(NetPlay, ARelayThatDelaysReordersDuplicatesAndDropsPacketsChangesNothing) {
  const std::string common = "--quit-after 32";
  net_test::UdpRelay relay(FreshPort(3), FreshPort(2), net_test::RelayFaults{});
  ASSERT_TRUE(relay.Ok());
  // Meanwhile a storm of junk datagrams at the host's port from a stranger: it is not the guest,
  // so nothing of it reaches the game.
  std::atomic<bool> storming{true};
  std::thread storm([&] {
    const int sock = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(FreshPort(2));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    uint64_t x = 99;
    uint8_t junk[300];
    while (storming) {
      for (uint8_t& b : junk)
        b = static_cast<uint8_t>((x = x * 6364136223846793005ull + 1442695040888963407ull) >> 56);
      sendto(sock, junk, 1 + x % sizeof junk, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    close(sock);
  });
  const NetRuns runs = PlayOverNetwork(kDuelHost, kDuelGuest, common, FreshPort(2), FreshPort(3));
  storming = false;
  storm.join();
  ASSERT_EQ(runs.host.exit_code, 0) << runs.host.err;
  ASSERT_EQ(runs.guest.exit_code, 0) << runs.guest.err;
  EXPECT_GT(relay.Dropped(), 0);
  EXPECT_EQ(FirstDifference(runs.host_trace, runs.guest_trace), "") << runs.host.err << runs.guest.err;
  EXPECT_EQ(FirstDifference(runs.host_trace, PlayOnOneKeyboard(kDuelHost, kDuelGuest, common)), "")
      << runs.host.err << runs.guest.err;
}

// Rollback is exact: with random delays of up to 120 ms on each side's packets, both sides play
// ahead of the other's keys, go back and play frames again when they come, and still write the
// very trace of one copy given both players' keys.
TEST(NetPlay, RollbackThroughRandomDelaysIsExact) {
  auto rollbacks = [](const std::string& stats) {
    const size_t at = stats.find(" net_rollbacks=");
    return at == std::string::npos ? -1 : std::atol(stats.c_str() + at + 15);
  };
  const std::string one_keyboard = PlayOnOneKeyboard(kDuelHost, kDuelGuest, "--quit-after 32");
  for (const char* frames : {"8", "0"}) {  // the default window, and plain lockstep
    SCOPED_TRACE(std::string("--net-rollback ") + frames);
    const std::string common = std::string("--quit-after 32 --stats --net-rollback ") + frames;
    net_test::RelayFaults faults;
    faults.drop = 0;
    faults.duplicate = 0;
    faults.max_delay_ms = 120;
    faults.seed = 7;
    net_test::UdpRelay relay(FreshPort(3), FreshPort(2), faults);
    ASSERT_TRUE(relay.Ok());
    const NetRuns runs = PlayOverNetwork(kDuelHost, kDuelGuest, common, FreshPort(2), FreshPort(3));
    ASSERT_EQ(runs.host.exit_code, 0) << runs.host.err;
    ASSERT_EQ(runs.guest.exit_code, 0) << runs.guest.err;
    const long rolled = rollbacks(runs.host.out) + rollbacks(runs.guest.out);
    if (std::string(frames) == "0") {
      EXPECT_EQ(rolled, 0) << runs.host.out << runs.guest.out;
    } else {
      EXPECT_GT(rolled, 0) << runs.host.out << runs.guest.out;
    }
    EXPECT_GT(Lines(runs.host_trace), 300u);
    EXPECT_EQ(FirstDifference(runs.host_trace, runs.guest_trace), "") << runs.host.err << runs.guest.err;
    EXPECT_EQ(FirstDifference(runs.host_trace, one_keyboard), "") << runs.host.err << runs.guest.err;
  }
}

// The guest killed, or silent, in the middle of a duel, and no guest joins in its place: the host
// holds the game for the rejoin limit (4 s here, from the guest's last word), then says
// "Connection lost", goes back to its main menu and ends at its time limit as usual.
TEST(NetPlay, TheHostGoesBackToTheMenuWhenTheGuestIsKilledOrFallsSilent) {
  for (const int signal_sent : {SIGKILL, SIGSTOP}) {
    SCOPED_TRACE(signal_sent == SIGKILL ? "killed" : "silent");
    const uint16_t port = FreshPort(4 + (signal_sent == SIGKILL ? 0 : 1));
    GameFolder host_folder, guest_folder;
    host_folder.Write("keys.txt", Script(kDuelHost));
    guest_folder.Write("keys.txt", Script(kDuelGuest));
    const pid_t host = StartGame(host_folder, "host",
                                 "--headless --seed 5 --host " + std::to_string(port) +
                                     " --script keys.txt --trace trace.jsonl --quit-after 90 --stats",
                                 "QUELLMAR_REJOIN_SECONDS=4");
    const pid_t guest = StartGame(
        guest_folder, "guest",
        "--headless --join 127.0.0.1:" + std::to_string(port) + " --script keys.txt --quit-after 90");
    // Wait until the duel runs on both sides, then stop the guest.
    for (int i = 0; i < 600 && host_folder.Read("trace.jsonl").size() < 20000; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_GE(host_folder.Read("trace.jsonl").size(), 20000u) << "the duel never started";
    kill(guest, signal_sent);
    const auto stopped = std::chrono::steady_clock::now();
    // The host's standard error says when the loss was seen.
    double seen_after = -1;
    for (int i = 0; i < 1000 && seen_after < 0; ++i) {
      if (host_folder.Read("host-err.txt").find("Connection lost") != std::string::npos)
        seen_after = std::chrono::duration<double>(std::chrono::steady_clock::now() - stopped).count();
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const int host_code = ExitCode(host);
    if (signal_sent == SIGSTOP) kill(guest, SIGKILL);
    waitpid(guest, nullptr, 0);
    const std::string err = host_folder.Read("host-err.txt");
    EXPECT_EQ(host_code, 0) << err;
    EXPECT_NE(err.find("Connection lost"), std::string::npos) << err;
    // Neither said goodbye: the host holds the game for a new guest first, then says how long it
    // heard nothing, never that the guest left.
    EXPECT_LT(err.find("waiting for it to join again"), err.find("Connection lost: nothing heard for "))
        << err;
    EXPECT_NE(err.find("Connection lost: nothing heard for "), std::string::npos) << err;
    // The session ended before the program: its figures are in the --stats line all the same.
    EXPECT_NE(host_folder.Read("host-out.txt").find(" net_rtt="), std::string::npos);
    // Seen after the rejoin limit (the 3 s of silence that tell the loss lie within it), with room
    // for a loaded machine.
    EXPECT_GE(seen_after, 3.8);
    EXPECT_LT(seen_after, 12.0);
    std::printf("loss seen after %.2f s\n", seen_after);
  }
}

// A stand-in guest speaking the protocol from the test: connected to the host on port, with the
// handshake answered; false when the host never answered.
bool JoinAsFakeGuest(net::UdpLink& fake, uint16_t port, const std::string& version, std::string& error) {
  bool connected = false;
  for (int i = 0; i < 50 && !connected; ++i) {
    if (!fake.Connect("127.0.0.1", port, error)) return false;
    connected = fake.WaitConnected(200, error);
    if (!connected) fake.Close();
  }
  if (!connected) return false;
  net::Message hello;
  hello.type = net::MessageType::kHello;
  hello.version = version;
  fake.Send(hello);
  fake.Flush();
  return true;
}

// The guest's state of play differs from the host's (here a stand-in guest reports a wrong hash):
// the host says "out of step", leaves the game for its menu and tells the guest; its recording
// keeps the game for a look afterwards.
TEST(NetPlay, AStateThatDiffersStopsTheGameAsOutOfStep) {
  const uint16_t port = FreshPort(7);
  GameFolder folder;
  folder.Write("keys.txt", Script(kDuelHost));
  auto host = std::async(std::launch::async, [&] {
    return RunGame(folder.Path(),
                   "--headless --seed 5 --host " + std::to_string(port) +
                       " --script keys.txt --record game.rec --trace trace.jsonl --quit-after 20");
  });
  // The host's version, as it prints it.
  GameFolder elsewhere;  // apart from the host's output files
  const GameRun version = RunGame(elsewhere.Path(), "--version");
  std::string name = version.out;
  while (!name.empty() && name.back() == '\n') name.pop_back();
  const size_t space = name.find(' ');
  ASSERT_NE(space, std::string::npos) << name;
  net::UdpLink fake;
  std::string error;
  ASSERT_TRUE(JoinAsFakeGuest(fake, port, name.substr(space + 1), error)) << error;
  std::vector<net::Message> got;
  bool welcomed = false, told = false, hash_sent = false;
  for (int i = 0; i < 3000 && !told && fake.Poll(10, got, error); ++i) {
    for (const net::Message& m : got) {
      if (m.type == net::MessageType::kPing && !welcomed) {  // later pings only say the host waits
        net::Message pong;
        pong.type = net::MessageType::kPong;
        pong.hash = m.hash;
        fake.Send(pong);
      } else if (m.type == net::MessageType::kWelcome) {
        welcomed = true;
        net::Message input;  // no keys of the guest's, for as long as the host likes
        input.type = net::MessageType::kInput;
        input.complete_until = 1e6;
        fake.Send(input);
      } else if (m.type == net::MessageType::kHash && !hash_sent) {
        net::Message wrong = m;
        wrong.hash = m.hash + 1;
        fake.Send(wrong);
        hash_sent = true;
      } else if (m.type == net::MessageType::kRefuse) {
        told = m.reason == "out of step";
      }
    }
    got.clear();
    fake.Flush();
  }
  const GameRun run = host.get();
  EXPECT_TRUE(welcomed) << run.err;
  EXPECT_TRUE(hash_sent);
  EXPECT_TRUE(told) << "the host did not tell the guest";
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.err.find("out of step"), std::string::npos) << run.err;
  // The game's frames before the stop are in the trace and the recording holds the keys.
  EXPECT_GE(Lines(folder.Read("trace.jsonl")), 33u);
  EXPECT_NE(folder.Read("game.rec").find("down"), std::string::npos);
}

// A waiting host turns strangers away and waits on: an oversized datagram is dropped; a guest of
// another version is told why and the host prints one line; a connection that says nothing is
// dropped after 5 s with one line. Then the real guest joins and both play to the end.
TEST(NetPlay, AWaitingHostTurnsStrangersAwayAndPlaysWithTheRealGuest) {
  const uint16_t port = FreshPort(6);
  GameFolder folder, guest_folder;
  auto host = std::async(std::launch::async, [&] {
    return RunGame(folder.Path(), "--headless --host " + std::to_string(port) + " --quit-after 5 --stats");
  });
  net::UdpLink other_version;
  std::string error;
  ASSERT_TRUE(JoinAsFakeGuest(other_version, port, "0.0 (another build)", error)) << error;
  std::vector<net::Message> got;
  for (int i = 0; i < 100 && other_version.Poll(20, got, error); ++i) {
  }
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back().type, net::MessageType::kRefuse);
  // One datagram over ENet's buffer of 4096 bytes, from a socket that is no guest.
  const int sock = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const std::vector<char> big(6000, 'x');
  EXPECT_EQ(sendto(sock, big.data(), big.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to), 6000);
  close(sock);
  // A connection that never greets.
  net::UdpLink silent;
  bool connected = false;
  for (int i = 0; i < 50 && !connected; ++i) {
    ASSERT_TRUE(silent.Connect("127.0.0.1", port, error)) << error;
    connected = silent.WaitConnected(200, error);
    if (!connected) silent.Close();
  }
  ASSERT_TRUE(connected) << error;
  const auto dropped_by = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < dropped_by && silent.Poll(20, got, error)) {
  }
  EXPECT_LT(std::chrono::steady_clock::now(), dropped_by) << "the silent connection was never dropped";
  const GameRun guest = RunGame(
      guest_folder.Path(), "--headless --join 127.0.0.1:" + std::to_string(port) + " --quit-after 5 --stats");
  const GameRun run = host.get();
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(guest.exit_code, 0) << guest.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;
  EXPECT_NE(run.err.find("turned away 127.0.0.1:"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("0.0 (another build)"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(": no handshake within 5 s\n"), std::string::npos) << run.err;
  // Both --stats lines have the network's figures.
  for (const std::string& out : {run.out, guest.out})
    for (const char* field :
         {" net_delay=", " net_rtt=", " net_waited=", " net_frames_waited=", " net_longest_wait=",
          " net_play_frames_waited=", " net_longest_play_wait=", " net_rollbacks=", " net_rollback_longest=",
          " net_long_waits=", " net_play_delay="})
      EXPECT_NE(out.find(field), std::string::npos) << field << " in " << out;
}

}  // namespace
