#include "net/lockstep.h"

#include <gtest/gtest.h>

namespace net {
namespace {

NetEvent Down(double t, uint8_t code) { return {t, NetEvent::kDown, code}; }

// Hands every message one side announces to the other.
void Deliver(const std::vector<Message>& messages, Lockstep& to) {
  for (const Message& m : messages) {
    std::string error;
    ASSERT_TRUE(to.AcceptRemote(m, error)) << error;
  }
}

TEST(NetLockstep, BothSidesApplyTheSameEventsInTheSameOrder) {
  Lockstep host(true), guest(false);
  host.AddLocal(Down(0.10, 72));
  host.AddLocal(Down(0.20, 28));
  guest.AddLocal(Down(0.10, 31));  // same time as the host's first: the host's goes first
  guest.AddLocal(Down(0.15, 16));
  Deliver(host.Announce(0.25), guest);
  Deliver(guest.Announce(0.25), host);
  ASSERT_TRUE(host.CanPass(0.2));
  ASSERT_TRUE(guest.CanPass(0.2));
  const std::vector<NetEvent> expected = {Down(0.10, 72), Down(0.10, 31), Down(0.15, 16), Down(0.20, 28)};
  EXPECT_EQ(host.TakeDue(0.2), expected);
  EXPECT_EQ(guest.TakeDue(0.2), expected);
  EXPECT_TRUE(host.TakeDue(1.0).empty());
}

TEST(NetLockstep, TheClockMayPassOnlyWhatThePeerDeclaredComplete) {
  Lockstep host(true), guest(false);
  EXPECT_FALSE(host.CanPass(0.0));
  Deliver(guest.Announce(0.06), host);
  host.Announce(0.5);
  EXPECT_TRUE(host.CanPass(0.05));
  EXPECT_FALSE(host.CanPass(0.06));  // complete means: every event before that moment
  // A local event not announced yet is neither applied here nor a reason the peer may pass.
  host.AddLocal(Down(0.6, 75));
  EXPECT_TRUE(host.TakeDue(1.0).empty());
  Deliver(host.Announce(0.7), guest);
  EXPECT_EQ(host.TakeDue(1.0), std::vector<NetEvent>{Down(0.6, 75)});
}

TEST(NetLockstep, EventsBeyondTheAnnouncedMomentWaitForALaterAnnouncement) {
  Lockstep host(true), guest(false);
  host.AddLocal(Down(0.30, 72));
  const std::vector<Message> first = host.Announce(0.30);  // the event at 0.30 is not before it
  ASSERT_EQ(first.size(), 1u);
  EXPECT_TRUE(first[0].events.empty());
  const std::vector<Message> second = host.Announce(0.31);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].events, std::vector<NetEvent>{Down(0.30, 72)});
}

TEST(NetLockstep, ManyEventsAtOneMomentGoInPiecesThatClaimNothingEarly) {
  Lockstep host(true), guest(false);
  host.Announce(1.0);
  for (int i = 0; i < 600; ++i) host.AddLocal({1.5, NetEvent::kType, static_cast<uint8_t>('A' + i % 26)});
  const std::vector<Message> pieces = host.Announce(2.0);
  ASSERT_EQ(pieces.size(), 3u);
  for (size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_LE(pieces[i].events.size(), kMaxEventsPerMessage);
    EXPECT_EQ(pieces[i].complete_until, i + 1 < pieces.size() ? 1.0 : 2.0);
  }
  Deliver(pieces, guest);
  guest.Announce(3.0);
  EXPECT_EQ(guest.TakeDue(1.5).size(), 600u);
}

TEST(NetLockstep, LiveKeysAndAScriptInterleaveInTimeOrder) {
  Lockstep host(true), guest(false);
  host.AddLocal(Down(0.5, 72));  // a script's later event, known ahead
  host.AddLocal(Down(0.2, 28));  // a live key stamped earlier
  host.AddLocal(Down(0.2, 1));   // and another at the same time, after it
  Deliver(host.Announce(1.0), guest);
  guest.Announce(1.0);
  EXPECT_EQ(guest.TakeDue(1.0), (std::vector<NetEvent>{Down(0.2, 28), Down(0.2, 1), Down(0.5, 72)}));
}

TEST(NetLockstep, RefusesAPeerThatRewritesThePast) {
  Lockstep host(true), guest(false);
  guest.AddLocal(Down(0.5, 31));
  Deliver(guest.Announce(1.0), host);
  Message late;
  late.type = MessageType::kInput;
  late.complete_until = 2.0;
  late.events = {Down(0.9, 33)};  // before the 1.0 it declared complete
  std::string error;
  EXPECT_FALSE(host.AcceptRemote(late, error));
  Message back;
  back.type = MessageType::kInput;
  back.complete_until = 0.5;
  EXPECT_FALSE(host.AcceptRemote(back, error));
  EXPECT_EQ(host.RemoteComplete(), 1.0);
}

}  // namespace
}  // namespace net
