// The network options on the command line.
#include <gtest/gtest.h>

#include "app/command_line.h"
#include "app/lan_join.h"

namespace {

// Each row lists the arguments with what the parser must set. A row that stops early takes the
// defaults: no search, discovery port 27961 and a rollback of 8. The delay is -1 when --net-delay
// is absent, and "90" gives 0.09, so the value is read in milliseconds and stored in seconds. A
// --join with no address expects port 0, and an address with no port expects 27960.
TEST(NetCommandLine, ReadsHostJoinAndDelay) {
  const struct {
    std::vector<std::string> args;
    bool host;
    std::string join_host;
    int port;
    double delay;
    bool search = false;  // --join alone: the host is looked for
    int discovery_port = 27961;
    int rollback = 8;
  } good[] = {
      {{"--host"}, true, "", 27960, -1},
      {{"--host", "4000", "--headless"}, true, "", 4000, -1},
      {{"--host", "--headless"}, true, "", 27960, -1},
      {{"--join", "192.168.1.7"}, false, "192.168.1.7", 27960, -1},
      {{"--join", "example.org:65535", "--net-delay", "90"}, false, "example.org", 65535, 0.09},
      {{"--join"}, false, "", 0, -1, true},
      {{"--join", "--headless", "--net-delay", "90"}, false, "", 0, 0.09, true},
      {{"--host", "4000", "--discovery-port", "5000"}, true, "", 4000, -1, false, 5000},
      {{"--join", "--discovery-port", "65535"}, false, "", 0, -1, true, 65535},
      {{"--host", "--net-rollback", "0"}, true, "", 27960, -1, false, 27961, 0},
      {{"--join", "a", "--net-rollback", "30"}, false, "a", 27960, -1, false, 27961, 30},
  };
  // Each row parses into a fresh CommandLine. A failed parse stops the test, naming the row's
  // first argument and the error.
  for (const auto& c : good) {
    app::CommandLine cl;
    std::string error;
    ASSERT_TRUE(app::ParseCommandLine(c.args, cl, error)) << c.args[0] << ": " << error;
    EXPECT_EQ(cl.host, c.host);
    EXPECT_EQ(cl.join_host, c.join_host);
    EXPECT_EQ(cl.port, c.port);
    EXPECT_DOUBLE_EQ(cl.net_delay, c.delay);
    EXPECT_EQ(cl.join_search, c.search);
    // Joining is true whether the host is looked for or named, as in --join alone and --join a.
    EXPECT_EQ(cl.Joining(), c.search || !c.join_host.empty());
    EXPECT_EQ(cl.discovery_port, c.discovery_port);
    EXPECT_EQ(cl.net_rollback, c.rollback);
  }
  // The refusals cover ports outside 1 to 65535, --host with --join, --seed or --replay-from
  // alongside a network option, a bad delay, and rollbacks that are not whole numbers from 0 to
  // 30. --net-delay and --net-rollback given without --host or --join are refused too.
  const std::vector<std::vector<std::string>> bad = {
      {"--host", "0"},
      {"--host", "65536"},
      {"--join", ":4000"},
      {"--join", "a:b"},
      {"--join", "a:70000"},
      {"--join", "a b"},
      {"--host", "--join", "a"},
      {"--join", "a", "--seed", "3"},
      {"--join", "--seed", "3"},
      {"--host", "--join"},
      {"--join", "--host"},
      {"--join", "--replay-from", "f"},
      {"--discovery-port", "0"},
      {"--discovery-port", "x"},
      {"--discovery-port", "70000"},
      {"--discovery-port"},
      {"--net-delay", "60"},
      {"--host", "--net-delay", "0"},
      {"--host", "--replay-from", "f"},
      {"--net-rollback", "8"},
      {"--host", "--net-rollback", "-1"},
      {"--host", "--net-rollback", "31"},
      {"--host", "--net-rollback", "2.5"},
  };
  for (const auto& args : bad) {
    app::CommandLine cl;
    std::string error;
    EXPECT_FALSE(app::ParseCommandLine(args, cl, error)) << args.back();
    // A refusal must also say why in error.
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace

namespace {

// The copy the main menu starts to join a game found: the display and the data folder go with it;
// what belonged to this run (its seed, script, outputs, recording, switches) does not.
TEST(NetCommandLine, TheGuestCopyTakesTheDisplayAndTheDataFolderOnly) {
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> copy;
  } cases[] = {
      {{}, {"--join", "10.0.0.5:27960"}},
      {{"--fullscreen", "--data-dir", "my dir"},
       {"--join", "10.0.0.5:27960", "--fullscreen", "--data-dir", "my dir"}},
      {{"--window", "--seed", "3", "--record", "a.rec", "--trace", "t", "--autopilot", "--stats"},
       {"--join", "10.0.0.5:27960", "--window"}},
  };
  for (const auto& c : cases) {
    app::CommandLine cl;
    std::string error;
    ASSERT_TRUE(app::ParseCommandLine(c.args, cl, error)) << error;
    // The data folder "my dir" must stay one argument, space included.
    EXPECT_EQ(app::GuestCopyArguments(cl, "10.0.0.5", 27960), c.copy);
  }
}

}  // namespace
