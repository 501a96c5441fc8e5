// A guest that drops in the middle of play, and a new copy that joins the running game in its
// place: two programs and then a third over UDP on 127.0.0.1, headless.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "net/discovery.h"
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

// Waits up to 60 s of real time for folder's trace to reach lines lines; true once it has.
bool WaitForTraceLines(const GameFolder& folder, size_t lines) {
  for (int i = 0; i < 3000; ++i) {
    if (Lines(folder.Read("trace.jsonl")) >= lines) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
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
  ASSERT_TRUE(WaitForTraceLines(first_folder, 30)) << "the duel never started";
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
// host shows the loss and goes on at its menu, listening and answering searches again. A new copy
// joins it there; both start the main menu again, the host chooses a duel, and the new guest's
// trace of it is the host's.
TEST(NetRejoin, AGuestJoinsTheHostAtItsMenuAfterALossAndTheyPlayANewDuel) {
  const uint16_t port = FreshPort(7);
  const uint16_t discovery_port = static_cast<uint16_t>(port + 4000);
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
  const pid_t host =
      StartGame(host_folder, "host",
                "--headless --seed 5 --host " + std::to_string(port) + " --discovery-port " +
                    std::to_string(discovery_port) + " --script keys.txt --trace trace.jsonl" + end,
                "QUELLMAR_REJOIN_SECONDS=1");
  const pid_t first = StartGame(first_folder, "guest", join + " --script keys.txt --trace trace.jsonl" + end);
  ASSERT_TRUE(WaitForTraceLines(first_folder, 300)) << "the duel never went on";
  kill(first, SIGKILL);
  waitpid(first, nullptr, 0);
  ASSERT_TRUE(WaitFor(host_folder, "host-err.txt", "Connection lost: nothing heard for", 20))
      << host_folder.Read("host-err.txt");
  std::vector<net::FoundHost> found;
  std::string error;
  for (int i = 0; i < 5 && found.empty(); ++i) net::FindHosts(discovery_port, 200, found, error);
  ASSERT_FALSE(found.empty()) << "the host answers no search after the loss: " << error;
  EXPECT_EQ(found[0].port, port);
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

// After the loss the host plays a story game of its own (its script chooses it): a guest that
// comes meanwhile is refused with the reason, one line, exit code 2, and the host plays on.
TEST(NetRejoin, AGuestIsRefusedWhileTheHostPlaysAGameOfItsOwn) {
  const uint16_t port = FreshPort(4);
  const std::string common = " --autopilot --invulnerable --quit-after 600";
  GameFolder host_folder, first_folder, second_folder;
  std::vector<Key> host_keys(kDuelHost.begin(), kDuelHost.begin() + 4);  // the duel chosen
  host_keys.insert(host_keys.end(), {{60500, "down", "Enter"},           // then, alone, a story game
                                     {60600, "up", "Enter"},
                                     {63000, "down", "Enter"},
                                     {63100, "up", "Enter"}});
  host_folder.Write("keys.txt", Script(host_keys));
  first_folder.Write("keys.txt", Script(kDuelGuest));
  const pid_t host = StartGame(host_folder, "host",
                               "--headless --seed 5 --host " + std::to_string(port) +
                                   " --script keys.txt --trace trace.jsonl" + common,
                               "QUELLMAR_REJOIN_SECONDS=1");
  const pid_t first = StartGame(first_folder, "guest",
                                "--headless --join 127.0.0.1:" + std::to_string(port) +
                                    " --script keys.txt --trace trace.jsonl" + common);
  WaitForTraceLines(first_folder, 100);
  const size_t duel = Lines(host_folder.Read("trace.jsonl"));
  kill(first, SIGKILL);
  waitpid(first, nullptr, 0);
  ASSERT_GE(duel, 100u) << "the duel never started";
  // The story game of its own has begun once the host's trace goes on well past the duel's.
  ASSERT_TRUE(WaitForTraceLines(host_folder, duel + 200)) << host_folder.Read("host-err.txt");
  const test_support::GameRun second = test_support::RunGame(
      second_folder.Path(), "--headless --join 127.0.0.1:" + std::to_string(port) + " --quit-after 600");
  EXPECT_EQ(second.exit_code, 2);
  EXPECT_EQ(second.err, std::string("quellmar: network play: ") +
                            "the host is playing a game of its own; join "
                            "when it is back at its menu\n");
  EXPECT_EQ(ExitCode(host), 0) << host_folder.Read("host-err.txt");
  EXPECT_NE(host_folder.Read("host-err.txt").find("turned away"), std::string::npos);
}

// The frame number of a trace line, or -1.
long FrameOf(const std::string& line) {
  const std::string key = "{\"frame\": ";
  return line.rfind(key, 0) == 0 ? std::strtol(line.c_str() + key.size(), nullptr, 10) : -1;
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The host goes quiet in the middle of the duel (stopped, its process still there): the guest
// loses it, joins it again by itself once the host is back, and they play on to the same end. The
// guest's trace is the host's: the frames it had confirmed before, then every frame from where the
// host took it back (frames in between, played by the host alone, are the host's only).
TEST(NetRejoin, AGuestWhoseHostWentQuietJoinsItAgainByItself) {
  const uint16_t port = FreshPort(5);
  const std::string end = " --quit-after 60";
  GameFolder host_folder, guest_folder;
  host_folder.Write("keys.txt", Script(kDuelHost));
  guest_folder.Write("keys.txt", Script(kDuelGuest));
  const pid_t host = StartGame(host_folder, "host",
                               "--headless --seed 5 --host " + std::to_string(port) +
                                   " --script keys.txt --trace trace.jsonl --record game.rec" + end);
  const pid_t guest = StartGame(guest_folder, "guest",
                                "--headless --join 127.0.0.1:" + std::to_string(port) +
                                    " --script keys.txt --trace trace.jsonl --record game.rec" + end);
  ASSERT_TRUE(WaitForTraceLines(guest_folder, 60)) << "the duel never started";
  kill(host, SIGSTOP);
  const bool lost = WaitFor(guest_folder, "guest-err.txt", "Connection lost: nothing heard for", 20);
  kill(host, SIGCONT);
  ASSERT_TRUE(lost) << guest_folder.Read("guest-err.txt");
  const int guest_code = ExitCode(guest);
  const int host_code = ExitCode(host);
  const std::string host_err = host_folder.Read("host-err.txt");
  const std::string guest_err = guest_folder.Read("guest-err.txt");
  ASSERT_EQ(host_code, 0) << host_err;
  ASSERT_EQ(guest_code, 0) << guest_err;
  EXPECT_NE(guest_err.find("joining again"), std::string::npos) << guest_err;
  EXPECT_NE(host_err.find("joined the running game"), std::string::npos) << host_err;
  const std::vector<std::string> host_lines = LinesOf(host_folder.Read("trace.jsonl"));
  const std::vector<std::string> guest_lines = LinesOf(guest_folder.Read("trace.jsonl"));
  ASSERT_GT(guest_lines.size(), 400u);
  // Where the guest's frames take up the host's again: after the last break in their numbers.
  size_t rejoined = 0;
  for (size_t k = 1; k < guest_lines.size(); ++k)
    if (FrameOf(guest_lines[k]) != FrameOf(guest_lines[k - 1]) + 1) rejoined = k;
  const long from = FrameOf(guest_lines[rejoined]);
  for (size_t k = 0; k < guest_lines.size(); ++k) {
    const long frame = FrameOf(guest_lines[k]);
    if (k < rejoined && frame >= from) continue;  // played before the host took the game back
    ASSERT_GE(frame, 1) << guest_lines[k];
    ASSERT_LE(static_cast<size_t>(frame), host_lines.size());
    ASSERT_EQ(guest_lines[k], host_lines[static_cast<size_t>(frame) - 1]) << "line " << k + 1;
  }
  EXPECT_GT(host_lines.size(), static_cast<size_t>(from) + 400);
  // The guest's recording became the host's: the same game.
  EXPECT_EQ(FirstDifference(host_folder.Read("game.rec"), guest_folder.Read("game.rec")), "");
}

}  // namespace
