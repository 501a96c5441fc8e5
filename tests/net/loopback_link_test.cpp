// The loopback link the one-process tests of network play run over: what one end sends the other
// receives in order; the loss knob takes only unreliable messages, the same ones for the same seed.
#include "net/loopback_link.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace net {
namespace {

Message Numbered(uint64_t n) {
  Message m;
  m.type = MessageType::kPing;
  m.hash = n;
  return m;
}

// Sends 200 messages each way of delivery; the numbers of those that arrived.
std::vector<uint64_t> Arrived(const LoopbackFaults& faults, int& dropped) {
  auto [a, b] = LoopbackLink::Pair(faults);
  for (uint64_t n = 0; n < 200; ++n) {
    a->Send(Numbered(n), Delivery::kReliable);
    a->Send(Numbered(1000 + n), Delivery::kUnreliable);
  }
  std::vector<Message> got;
  std::string error;
  EXPECT_TRUE(b->Poll(0, got, error)) << error;
  std::vector<uint64_t> numbers;
  for (const Message& m : got) numbers.push_back(m.hash);
  dropped = a->Dropped();
  return numbers;
}

TEST(LoopbackLink, LosesOnlyUnreliableMessagesAndTheSameOnesForTheSameSeed) {
  LoopbackFaults lossy;
  lossy.loss = 0.25;
  int dropped = 0, dropped_again = 0;
  const std::vector<uint64_t> once = Arrived(lossy, dropped);
  EXPECT_EQ(Arrived(lossy, dropped_again), once);
  EXPECT_GT(dropped, 20);
  EXPECT_LT(dropped, 80);
  EXPECT_EQ(once.size(), 400u - static_cast<size_t>(dropped));
  std::vector<uint64_t> reliable;
  for (uint64_t n : once)
    if (n < 1000) reliable.push_back(n);
  ASSERT_EQ(reliable.size(), 200u);
  for (uint64_t n = 0; n < 200; ++n) EXPECT_EQ(reliable[n], n);
  lossy.seed = 2;
  EXPECT_NE(Arrived(lossy, dropped), once);
  EXPECT_EQ(Arrived(LoopbackFaults{}, dropped).size(), 400u);
  EXPECT_EQ(dropped, 0);
}

TEST(LoopbackLink, ADelayedMessageArrivesOnlyAfterTheDelay) {
  LoopbackFaults slow;
  slow.delay_ms = 50;
  auto [a, b] = LoopbackLink::Pair(slow);
  a->Send(Numbered(7));
  std::vector<Message> got;
  std::string error;
  ASSERT_TRUE(b->Poll(0, got, error));
  EXPECT_TRUE(got.empty());
  ASSERT_TRUE(b->Poll(1000, got, error));  // returns as soon as it came
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].hash, 7u);
  EXPECT_EQ(a->RoundTripMs(), 100u);
}

}  // namespace
}  // namespace net
