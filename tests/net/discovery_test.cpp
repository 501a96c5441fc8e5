// Finding a game on the local network: the query and answer datagrams, and a host found over
// loopback by a guest's search.
#include "net/discovery.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "net/discovery_message.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A port of its own for each test, above the ephemeral ports and apart from parallel test processes.
uint16_t FreshPort(int k) { return static_cast<uint16_t>(61000 + (::getpid() % 1100) * 4 + k); }

// A search that should find a host lasts as long as the game's (the machine may be busy); one that
// should find none is shorter.
constexpr int kListenMs = net::kDiscoveryListenMs;
constexpr int kShortListenMs = 300;

Bytes GoodAnswer() {
  net::HostAnswer answer;
  answer.game_port = 4321;
  answer.host_id = 0x01020304;
  answer.name = "den-pc";
  return net::EncodeAnswer(answer);
}

bool ReadsAsAnswer(const Bytes& bytes) {
  net::HostAnswer answer;
  return net::DecodeAnswer(bytes.data(), bytes.size(), answer);
}

TEST(DiscoveryMessage, OnlyAnExactQueryIsAQuery) {
  const Bytes query = net::EncodeQuery();
  ASSERT_EQ(query.size(), net::kQueryBytes);
  EXPECT_TRUE(net::IsQuery(query.data(), query.size()));
  auto changed = [&](size_t at, uint8_t value) {
    Bytes bytes = query;
    bytes[at] = value;
    return bytes;
  };
  Bytes longer = query, shorter = query;
  longer.push_back(0);
  shorter.pop_back();
  const struct {
    const char* what;
    Bytes bytes;
  } junk[] = {
      {"empty", {}},
      {"one byte short", shorter},
      {"one byte long", longer},
      {"another magic word", changed(0, 'X')},
      {"another magic word's last byte", changed(3, '!')},
      {"another version (high byte)", changed(4, 0x7f)},
      {"another version (low byte)", changed(5, static_cast<uint8_t>(query[5] + 1))},
      {"padding that is not zero", changed(net::kQueryBytes - 1, 1)},
      {"an answer", GoodAnswer()},
  };
  for (const auto& c : junk) EXPECT_FALSE(net::IsQuery(c.bytes.data(), c.bytes.size())) << c.what;
}

TEST(DiscoveryMessage, AnAnswerReadsBackAndJunkIsRefused) {
  net::HostAnswer answer;
  ASSERT_TRUE(net::DecodeAnswer(GoodAnswer().data(), GoodAnswer().size(), answer));
  EXPECT_EQ(answer.game_port, 4321);
  EXPECT_EQ(answer.host_id, 0x01020304u);
  EXPECT_EQ(answer.name, "den-pc");
  // A name of the longest length reads back too.
  net::HostAnswer longest = answer;
  longest.name = std::string(net::kMaxHostNameBytes, 'n');
  const Bytes longest_bytes = net::EncodeAnswer(longest);
  ASSERT_TRUE(net::DecodeAnswer(longest_bytes.data(), longest_bytes.size(), answer));
  EXPECT_EQ(answer.name, longest.name);

  const Bytes good = GoodAnswer();
  const size_t name_at = good.size() - 6;  // "den-pc"
  auto changed = [&](size_t at, uint8_t value) {
    Bytes bytes = good;
    bytes[at] = value;
    return bytes;
  };
  Bytes cut = good, extra = good, too_long(good.begin(), good.begin() + static_cast<long>(name_at));
  cut.pop_back();
  extra.push_back('x');
  too_long[name_at - 1] = static_cast<uint8_t>(net::kMaxHostNameBytes + 1);
  too_long.resize(name_at + net::kMaxHostNameBytes + 1, 'n');
  const struct {
    const char* what;
    Bytes bytes;
  } junk[] = {
      {"empty", {}},
      {"the head alone", Bytes(good.begin(), good.begin() + static_cast<long>(name_at))},
      {"a byte of the name missing", cut},
      {"a byte more than the name", extra},
      {"another magic word", changed(0, 'X')},
      {"a query's magic word", changed(3, '?')},
      {"another version", changed(5, static_cast<uint8_t>(good[5] + 1))},
      {"port 0",
       [&] {
         Bytes b = changed(6, 0);
         b[7] = 0;
         return b;
       }()},
      {"an empty name",
       [&] {
         Bytes b(good.begin(), good.begin() + static_cast<long>(name_at));
         b.back() = 0;
         return b;
       }()},
      {"a name over the limit", too_long},
      {"an escape in the name", changed(name_at + 1, 0x1b)},
      {"a new line in the name", changed(name_at + 2, '\n')},
      {"a NUL in the name", changed(name_at, 0)},
      {"DEL in the name", changed(name_at + 3, 0x7f)},
      {"a byte over 127 in the name", changed(name_at + 5, 0xc3)},
      {"a query", net::EncodeQuery()},
  };
  for (const auto& c : junk) {
    net::HostAnswer untouched;
    untouched.name = "kept";
    EXPECT_FALSE(net::DecodeAnswer(c.bytes.data(), c.bytes.size(), untouched)) << c.what;
    EXPECT_EQ(untouched.name, "kept") << c.what;
  }
}

TEST(DiscoveryMessage, AMachineNameIsMadeFitForAnAnswer) {
  const struct {
    std::string name, fit;
  } cases[] = {
      {"den-pc", "den-pc"},
      {"", "unnamed"},
      {"bad\x1b[2Jname\n", "bad?[2Jname?"},
      {"caf\xc3\xa9", "caf??"},
      {std::string(40, 'a'), std::string(net::kMaxHostNameBytes, 'a')},
  };
  for (const auto& c : cases) {
    const std::string fit = net::MachineNameFit(c.name);
    EXPECT_EQ(fit, c.fit);
    net::HostAnswer answer;
    answer.game_port = 1;
    answer.name = fit;
    EXPECT_TRUE(ReadsAsAnswer(net::EncodeAnswer(answer))) << c.fit;
  }
  EXPECT_TRUE(ReadsAsAnswer([] {
    net::HostAnswer answer;
    answer.game_port = 1;
    answer.name = net::MachineName();
    return net::EncodeAnswer(answer);
  }()));
}

// A UDP socket of the test's own on 127.0.0.1 (port 0: any).
int OpenSocket(uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void SendTo(int fd, uint16_t port, const Bytes& bytes) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(port);
  ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
}

// The datagrams that come to fd: waiting up to first_ms for the first, then until none came for
// more_ms.
std::vector<Bytes> Received(int fd, int first_ms, int more_ms) {
  std::vector<Bytes> got;
  pollfd p{fd, POLLIN, 0};
  while (::poll(&p, 1, got.empty() ? first_ms : more_ms) > 0) {
    uint8_t buffer[2048];
    const ssize_t size = ::recv(fd, buffer, sizeof buffer, 0);
    if (size >= 0) got.emplace_back(buffer, buffer + size);
  }
  return got;
}

TEST(Discovery, AWaitingHostIsFoundOnceWithItsNameAndPortUntilItStops) {
  const uint16_t port = FreshPort(0);
  net::DiscoveryResponder host;
  std::string error;
  ASSERT_TRUE(host.Start(port, "den\x07pc", 27999, error)) << error;
  std::vector<net::FoundHost> found;
  ASSERT_TRUE(net::FindHosts(port, kListenMs, found, error)) << error;
  // Reached by loopback and perhaps by broadcast too, and asked three times: listed once.
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "den?pc");
  EXPECT_EQ(found[0].port, 27999);
  EXPECT_FALSE(found[0].address.empty());
  host.Stop();
  ASSERT_TRUE(net::FindHosts(port, kShortListenMs, found, error)) << error;
  EXPECT_TRUE(found.empty());
}

// The window's search keeps the window alive: it is asked again and again while the search
// listens, and a "no" (Esc, the window closed) ends the search then, with what was found by then.
TEST(Discovery, ASearchAsksWhetherToGoOnAndStopsWhenTold) {
  const uint16_t port = FreshPort(3);
  net::DiscoveryResponder host;
  std::string error;
  ASSERT_TRUE(host.Start(port, "den-pc", 27999, error)) << error;
  struct Asked {
    int calls = 0;
    int answer_no_at;
  };
  auto keep_looking = [](void* context) {
    Asked& asked = *static_cast<Asked*>(context);
    return ++asked.calls < asked.answer_no_at;
  };
  // The first question comes before anything is read: no there finds nothing.
  Asked at_once{0, 1};
  std::vector<net::FoundHost> found;
  ASSERT_TRUE(net::FindHosts(port, 600000, found, error, keep_looking, &at_once)) << error;
  EXPECT_EQ(at_once.calls, 1);
  EXPECT_TRUE(found.empty());
  // Asked on for long enough, the host answers; a no then ends a search meant to last ten minutes.
  Asked later{0, 30};
  ASSERT_TRUE(net::FindHosts(port, 600000, found, error, keep_looking, &later)) << error;
  EXPECT_EQ(later.calls, 30);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].port, 27999);
}

TEST(Discovery, AHostAnswersOnlyRealQueries) {
  const uint16_t port = FreshPort(1);
  net::DiscoveryResponder host;
  std::string error;
  ASSERT_TRUE(host.Start(port, "den-pc", 4000, error)) << error;
  const int guest = OpenSocket(0);
  ASSERT_GE(guest, 0);
  Bytes other_version = net::EncodeQuery(), other_magic = net::EncodeQuery();
  other_version[5] = static_cast<uint8_t>(other_version[5] + 1);
  other_magic[1] = 'X';
  const Bytes junk[] = {{},           {'Q', 'L', 'M', '?'},           other_version,    other_magic,
                        GoodAnswer(), Bytes(net::kQueryBytes + 1, 0), Bytes(1400, 0xff)};
  for (const Bytes& bytes : junk) SendTo(guest, port, bytes);
  EXPECT_TRUE(Received(guest, 200, 0).empty());
  // ...and still answers the real one afterwards.
  SendTo(guest, port, net::EncodeQuery());
  const std::vector<Bytes> answers = Received(guest, 3000, 200);
  ASSERT_EQ(answers.size(), 1u);
  net::HostAnswer answer;
  ASSERT_TRUE(net::DecodeAnswer(answers[0].data(), answers[0].size(), answer));
  EXPECT_EQ(answer.name, "den-pc");
  EXPECT_EQ(answer.game_port, 4000);
  EXPECT_LE(answers[0].size(), net::kQueryBytes);  // never more than it was sent
  ::close(guest);
}

// A stranger on the discovery port answers every query with junk and one good answer: the search
// lists the good one alone.
TEST(Discovery, ASearchIgnoresJunkAnswers) {
  const uint16_t port = FreshPort(2);
  const int stranger = OpenSocket(port);
  ASSERT_GE(stranger, 0);
  std::atomic<bool> stop{false};
  std::atomic<int> queries{0};
  std::thread answering([&] {
    Bytes bad_name = GoodAnswer(), other_version = GoodAnswer();
    bad_name[bad_name.size() - 2] = '\n';
    other_version[5] = static_cast<uint8_t>(other_version[5] + 1);
    while (!stop) {
      pollfd p{stranger, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      uint8_t buffer[512];
      sockaddr_in from{};
      socklen_t size = sizeof from;
      const ssize_t got =
          ::recvfrom(stranger, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &size);
      if (got < 0 || !net::IsQuery(buffer, static_cast<size_t>(got))) continue;
      ++queries;
      for (const Bytes& answer :
           {Bytes{}, Bytes(3000, 'x'), bad_name, other_version, net::EncodeQuery(), GoodAnswer()})
        ::sendto(stranger, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&from), size);
    }
  });
  std::vector<net::FoundHost> found;
  std::string error;
  const bool searched = net::FindHosts(port, kListenMs, found, error);
  stop = true;
  answering.join();
  ::close(stranger);
  ASSERT_TRUE(searched) << error;
  EXPECT_GE(queries.load(), 1);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "den-pc");
  EXPECT_EQ(found[0].port, 4321);
  EXPECT_EQ(found[0].address, "127.0.0.1");
}

}  // namespace
