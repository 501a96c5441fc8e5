// The network options on the command line.
#include <gtest/gtest.h>

#include "app/command_line.h"

namespace {

TEST(NetCommandLine, ReadsHostJoinAndDelay) {
  const struct {
    std::vector<std::string> args;
    bool host;
    std::string join_host;
    int port;
    double delay;
    int rollback = 8;
  } good[] = {
      {{"--host"}, true, "", 27960, -1},
      {{"--host", "4000", "--headless"}, true, "", 4000, -1},
      {{"--host", "--headless"}, true, "", 27960, -1},
      {{"--join", "192.168.1.7"}, false, "192.168.1.7", 27960, -1},
      {{"--join", "example.org:65535", "--net-delay", "90"}, false, "example.org", 65535, 0.09},
      {{"--host", "--net-rollback", "0"}, true, "", 27960, -1, 0},
      {{"--join", "a", "--net-rollback", "30"}, false, "a", 27960, -1, 30},
  };
  for (const auto& c : good) {
    app::CommandLine cl;
    std::string error;
    ASSERT_TRUE(app::ParseCommandLine(c.args, cl, error)) << c.args[0] << ": " << error;
    EXPECT_EQ(cl.host, c.host);
    EXPECT_EQ(cl.join_host, c.join_host);
    EXPECT_EQ(cl.port, c.port);
    EXPECT_DOUBLE_EQ(cl.net_delay, c.delay);
    EXPECT_EQ(cl.net_rollback, c.rollback);
  }
  const std::vector<std::vector<std::string>> bad = {
      {"--host", "0"},
      {"--host", "65536"},
      {"--join"},
      {"--join", ":4000"},
      {"--join", "a:b"},
      {"--join", "a:70000"},
      {"--join", "a b"},
      {"--host", "--join", "a"},
      {"--join", "a", "--seed", "3"},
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
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
