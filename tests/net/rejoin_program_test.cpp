// A guest that drops in the middle of play, and a new copy that joins the running game in its
// place: two programs and then a third over UDP on 127.0.0.1, headless.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "net/net_program_support.h"
#include "net/protocol.h"
#include "net/udp_link.h"
#include "support/game_run.h"

namespace {

using namespace net_test;
using test_support::GameFolder;

// Waits up to seconds of real time for text to appear in a file of folder; true once it has.
bool WaitFor(const GameFolder& folder, const std::string& file, const std::string& text, int seconds) {
  for (int i = 0; i < seconds * 20; ++i) {
    if (folder.Read(file).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// The lines of trace from the one that starts like first_line on; empty when there is none.
std::string From(const std::string& trace, const std::string& first_line) {
  const size_t at = trace.find(first_line);
  if (at == std::string::npos || (at > 0 && trace[at - 1] != '\n')) return "";
  return trace.substr(at);
}

// A stranger speaking another version connects to the host on port: the reason it is refused with,
// or what went wrong.
std::string RefusalOfAStranger(uint16_t port) {
  net::UdpLink stranger;
  std::string error;
  if (!stranger.Connect("127.0.0.1", port, error) || !stranger.WaitConnected(3000, error)) return error;
  net::Message hello;
  hello.type = net::MessageType::kHello;
  hello.version = "0.0 (another)";
  stranger.Send(hello);
  stranger.Flush();
  std::vector<net::Message> got;
  for (int i = 0; i < 150; ++i) {
    if (!stranger.Poll(20, got, error)) return "lost: " + error;
    for (const net::Message& m : got)
      if (m.type == net::MessageType::kRefuse) return m.reason;
  }
  return "no answer";
}

// The new guest's own keys, in the duel after it joined (earlier ones would go at the join).
const std::vector<Key> kNewGuest = {{30000, "down", "Left"}, {31000, "up", "Left"}, {32000, "down", "Enter"},
                                    {34000, "up", "Enter"},  {36000, "down", "Up"}, {38000, "up", "Up"}};

// The guest is killed in the middle of the duel; the host holds the game, turns away a stranger of
// another version, and a new copy joins it and gets it as it stands; both play on to the same end:
// from the new guest's first frame on, its trace is the host's, line for line.
TEST(NetRejoin, ANewGuestTakesOverTheRunningDuelAndBothPlayOnAlike) {
  const uint16_t port = FreshPort(6);
  const std::string join = "--headless --join 127.0.0.1:" + std::to_string(port);
  const std::string end = " --quit-after 60";
  GameFolder host_folder, first_folder, second_folder;
  host_folder.Write("keys.txt", Script(kDuelHost));
  first_folder.Write("keys.txt", Script(kDuelGuest));
  second_folder.Write("keys.txt", Script(kNewGuest));
  const pid_t host = StartGame(host_folder, "host",
                               "--headless --seed 5 --host " + std::to_string(port) +
                                   " --script keys.txt --trace trace.jsonl --record game.rec --stats" + end);
  const pid_t first = StartGame(first_folder, "guest", join + " --script keys.txt --trace trace.jsonl" + end);
  // Once the first guest is in play (its trace has frames of the duel), it dies without a word.
  for (int i = 0; i < 1200 && Lines(first_folder.Read("trace.jsonl")) < 30; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_GE(Lines(first_folder.Read("trace.jsonl")), 30u) << "the duel never started";
  kill(first, SIGKILL);
  waitpid(first, nullptr, 0);
  ASSERT_TRUE(WaitFor(host_folder, "host-err.txt", "waiting for it to join again", 20))
      << host_folder.Read("host-err.txt");
  EXPECT_NE(RefusalOfAStranger(port).find("version"), std::string::npos);
  ASSERT_TRUE(WaitFor(host_folder, "host-err.txt", "turned away", 10)) << host_folder.Read("host-err.txt");
  const pid_t second =
      StartGame(second_folder, "guest",
                join + " --script keys.txt --trace trace.jsonl --record game.rec --stats" + end);
  const int second_code = ExitCode(second);
  const int host_code = ExitCode(host);
  const std::string host_err = host_folder.Read("host-err.txt");
  const std::string second_err = second_folder.Read("guest-err.txt");
  ASSERT_EQ(host_code, 0) << host_err;
  ASSERT_EQ(second_code, 0) << second_err;
  EXPECT_NE(host_err.find("joined the running game"), std::string::npos) << host_err;
  EXPECT_EQ(host_err.find("Connection lost"), std::string::npos) << host_err;
  EXPECT_EQ(second_err.find("Connection lost"), std::string::npos) << second_err;
  const std::string host_trace = host_folder.Read("trace.jsonl");
  const std::string second_trace = second_folder.Read("trace.jsonl");
  const std::string first_line = second_trace.substr(0, second_trace.find('\n') + 1);
  ASSERT_FALSE(first_line.empty()) << "the new guest played no frame";
  const std::string host_since = From(host_trace, first_line);
  ASSERT_FALSE(host_since.empty()) << "the new guest's first frame is not one of the host's:\n" << first_line;
  EXPECT_EQ(FirstDifference(host_since, second_trace), "");
  // The game went on well beyond the join, on both sides (over 10 s of play), and the host had
  // played frames before it.
  EXPECT_GT(Lines(second_trace), 330u);
  EXPECT_GT(Lines(host_trace), Lines(second_trace) + 30);
  // The new guest's recording is the host's, from the first guest's keys on: played back, it is
  // the whole game.
  const std::string recording = second_folder.Read("game.rec");
  EXPECT_EQ(FirstDifference(host_folder.Read("game.rec"), recording), "");
  const test_support::GameRun replay =
      test_support::RunGame(second_folder.Path(), "--headless --play game.rec --trace replay.jsonl");
  ASSERT_EQ(replay.exit_code, 0) << replay.err;
  EXPECT_EQ(FirstDifference(second_folder.Read("replay.jsonl"), host_trace), "");
}

// The guest is killed in the middle of the duel and none joins within the limit (1 s here): the
// host shows the loss and goes on at its menu, listening. A new copy joins it there; both start
// the main menu again, the host chooses a duel, and the new guest's trace of it is the host's.
TEST(NetRejoin, AGuestJoinsTheHostAtItsMenuAfterALossAndTheyPlayANewDuel) {
  const uint16_t port = FreshPort(7);
  const std::string join = "--headless --join 127.0.0.1:" + std::to_string(port);
  const std::string end = " --quit-after 140";
  // The first duel, then (long after the loss, with the new guest) a second one.
  std::vector<Key> host_keys = kDuelHost;
  host_keys.resize(10);  // up to 19000 up Enter
  for (const Key& k : std::vector<Key>{{120000, "down", "Down"},
                                       {120100, "up", "Down"},
                                       {120500, "down", "Enter"},
                                       {120600, "up", "Enter"},
                                       {123000, "down", "Up"},
                                       {124000, "down", "Enter"},
                                       {126000, "up", "Up"},
                                       {129000, "up", "Enter"}})
    host_keys.push_back(k);
  const std::vector<Key> second_keys = {
      {125000, "down", "Left"}, {126000, "up", "Left"}, {127000, "down", "Enter"}, {129000, "up", "Enter"}};
  GameFolder host_folder, first_folder, second_folder;
  host_folder.Write("keys.txt", Script(host_keys));
  first_folder.Write("keys.txt", Script(kDuelGuest));
  second_folder.Write("keys.txt", Script(second_keys));
  const pid_t host = StartGame(
      host_folder, "host",
      "--headless --seed 5 --host " + std::to_string(port) + " --script keys.txt --trace trace.jsonl" + end,
      "QUELLMAR_REJOIN_SECONDS=1");
  const pid_t first = StartGame(first_folder, "guest", join + " --script keys.txt --trace trace.jsonl" + end);
  for (int i = 0; i < 1200 && Lines(first_folder.Read("trace.jsonl")) < 300; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_GE(Lines(first_folder.Read("trace.jsonl")), 300u) << "the duel never went on";
  kill(first, SIGKILL);
  waitpid(first, nullptr, 0);
  ASSERT_TRUE(WaitFor(host_folder, "host-err.txt", "Connection lost: nothing heard for", 20))
      << host_folder.Read("host-err.txt");
  // The host's program clock runs free at its menu: it is held while the new guest starts, so that
  // the guest joins long before the host's keys of the second duel (its connection waits meanwhile).
  kill(host, SIGSTOP);
  const pid_t second =
      StartGame(second_folder, "guest", join + " --script keys.txt --trace trace.jsonl" + end);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  kill(host, SIGCONT);
  const int second_code = ExitCode(second);
  const int host_code = ExitCode(host);
  const std::string host_err = host_folder.Read("host-err.txt");
  const std::string second_err = second_folder.Read("guest-err.txt");
  ASSERT_EQ(host_code, 0) << host_err;
  ASSERT_EQ(second_code, 0) << second_err;
  EXPECT_NE(host_err.find("joined at the main menu"), std::string::npos) << host_err;
  const std::string host_trace = host_folder.Read("trace.jsonl");
  const std::string second_trace = second_folder.Read("trace.jsonl");
  const std::string first_line = second_trace.substr(0, second_trace.find('\n') + 1);
  ASSERT_FALSE(first_line.empty()) << "the new guest played no frame";
  // Its first frame is the second duel's first: the host's trace holds the first duel before it.
  EXPECT_EQ(first_line.find("\"frame\": 1,"), std::string::npos) << first_line;
  const std::string host_since = From(host_trace, first_line);
  ASSERT_FALSE(host_since.empty()) << "the new guest's first frame is not one of the host's:\n" << first_line;
  EXPECT_EQ(FirstDifference(host_since, second_trace), "");
  EXPECT_GT(Lines(second_trace), 400u);
  EXPECT_GT(Lines(host_trace), Lines(second_trace) + 300);
}

}  // namespace
