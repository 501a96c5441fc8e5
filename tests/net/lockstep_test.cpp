#include "net/lockstep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace net {
namespace {

NetEvent Down(double t, uint8_t code) { return {t, NetEvent::kDown, code}; }

// Hands a message one side announced to the other.
void Deliver(const Message& m, Lockstep& to) {
  std::string error;
  ASSERT_TRUE(to.AcceptRemote(m, error)) << error;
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
  const Message first = host.Announce(0.30);  // the event at 0.30 is not before it
  EXPECT_TRUE(first.events.empty());
  const Message second = host.Announce(0.31);
  EXPECT_EQ(second.events, std::vector<NetEvent>{Down(0.30, 72)});
}

// More events than one packet holds: each message carries the oldest the peer has not
// acknowledged and claims completeness only up to the first it left out.
TEST(NetLockstep, ManyEventsAtOneMomentGoInPiecesThatClaimNothingEarly) {
  Lockstep host(true), guest(false);
  Deliver(host.Announce(1.0), guest);
  for (int i = 0; i < 250; ++i) host.AddLocal({1.5, NetEvent::kType, static_cast<uint8_t>('A' + i % 26)});
  size_t pieces = 0;
  for (double until = 2.0; pieces == 0 || host.Unacknowledged() > 0; until += 0.1, ++pieces) {
    const Message m = host.Announce(until);
    ASSERT_LE(m.events.size(), kEventsPerInputPacket);
    ASSERT_LE(EncodeMessage(m).size(), 1200u);
    EXPECT_EQ(m.complete_until, host.Unacknowledged() > kEventsPerInputPacket ? 1.5 : until);
    Deliver(m, guest);
    Deliver(guest.Announce(until), host);  // the acknowledgement
  }
  EXPECT_EQ(pieces, 3u);
  EXPECT_EQ(guest.TakeDue(1.5).size(), 250u);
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
  const struct {
    const char* what;
    uint64_t first_event, ack;
    double event_time;
  } cases[] = {
      {"a new event before the 1.0 it declared complete", 1, 0, 0.9},
      {"skips an event never received", 2, 0, 1.5},
      {"acknowledges an event never sent", 1, 1, 1.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Message bad;
    bad.type = MessageType::kInput;
    bad.complete_until = 2.0;
    bad.first_event = c.first_event;
    bad.ack = c.ack;
    bad.events = {Down(c.event_time, 33)};
    std::string error;
    EXPECT_FALSE(host.AcceptRemote(bad, error));
    EXPECT_EQ(host.RemoteComplete(), 1.0);
  }
}

// A side playing ahead takes the peer's keys as far as it knows them; when the peer's late keys
// come for waits it has passed, it goes back before them and takes everything again: the same
// events at the same waits, in the same order, as a side that had waited for them.
TEST(NetLockstep, APredictingSideGoesBackAndTakesWhatCameLateInTheRightOrder) {
  const double waits[] = {0.05, 0.10, 0.15, 0.20, 0.25};
  auto setup = [](Lockstep& host, Lockstep& guest) {
    host.AddLocal(Down(0.10, 72));
    host.AddLocal(Down(0.15, 28));
    guest.AddLocal(Down(0.10, 31));  // same time as the host's: after it
    guest.AddLocal(Down(0.20, 16));
  };
  auto take_all = [&](Lockstep& side, size_t from) {
    std::string s;
    for (size_t i = from; i < std::size(waits); ++i)
      for (const NetEvent& e : side.TakeDue(waits[i]))
        s += std::to_string(waits[i]) + ":" + std::to_string(e.code) + " ";
    return s;
  };
  // The side that waited for everything.
  Lockstep waited_host(true), waited_guest(false);
  setup(waited_host, waited_guest);
  waited_host.Announce(1.0);
  Deliver(waited_guest.Announce(0.3), waited_host);
  const std::string expected = take_all(waited_host, 0);

  Lockstep host(true), guest(false);
  setup(host, guest);
  host.Announce(1.0);
  const Message late = guest.Announce(0.3);
  EXPECT_NE(take_all(host, 0), expected);  // played on without the guest's keys
  EXPECT_EQ(host.MispredictedFrom(), -1);
  EXPECT_EQ(host.Unconfirmed(), 2u);
  Deliver(late, host);
  EXPECT_EQ(host.MispredictedFrom(), 0.10);
  host.Rewind(0.05);
  EXPECT_EQ(host.MispredictedFrom(), -1);
  EXPECT_EQ(take_all(host, 1), expected);
  Deliver(late, host);  // the same message again changes nothing
  EXPECT_EQ(host.MispredictedFrom(), -1);
  EXPECT_EQ(host.Unconfirmed(), 0u);  // every wait taken is covered by the guest's stream now
}

// Inputs travel unreliably: every message is lost, repeated or delivered late at random, and each
// side keeps sending what the other has not acknowledged. Both sides still apply exactly the
// events of both, once each, in the same order.
TEST(NetLockstep, LostRepeatedAndReorderedMessagesChangeNothing) {
  std::mt19937 random(7);
  Lockstep host(true), guest(false);
  std::vector<NetEvent> host_sent, guest_sent;
  // Messages on their way: (the frame they arrive at, the message).
  std::vector<std::pair<int, Message>> to_host, to_guest;
  auto send = [&](const Message& m, int frame, std::vector<std::pair<int, Message>>& way) {
    const int fate = std::uniform_int_distribution<int>(0, 9)(random);
    if (fate < 3) return;                  // lost
    const int copies = fate == 9 ? 2 : 1;  // sometimes repeated
    for (int i = 0; i < copies; ++i)
      way.emplace_back(frame + std::uniform_int_distribution<int>(0, 4)(random), m);  // late, reordered
  };
  auto arrive = [&](int frame, std::vector<std::pair<int, Message>>& way, Lockstep& to) {
    for (size_t i = 0; i < way.size();) {
      if (way[i].first > frame) {
        ++i;
        continue;
      }
      Deliver(way[i].second, to);
      way.erase(way.begin() + static_cast<std::ptrdiff_t>(i));
    }
  };
  std::string host_applied, guest_applied;
  auto text = [](const std::vector<NetEvent>& events) {
    std::string s;
    for (const NetEvent& e : events) s += std::to_string(e.time) + ":" + std::to_string(e.code) + " ";
    return s;
  };
  for (int frame = 1; frame <= 400; ++frame) {
    const double now = frame / 33.0, until = now + 2 / 33.0;
    if (frame % 3 == 0) {
      host_sent.push_back(Down(until, static_cast<uint8_t>(1 + frame % 100)));
      host.AddLocal(host_sent.back());
    }
    if (frame % 5 == 0) {
      guest_sent.push_back(Down(until, static_cast<uint8_t>(1 + frame % 90)));
      guest.AddLocal(guest_sent.back());
    }
    send(host.Announce(until), frame, to_guest);
    send(guest.Announce(until), frame, to_host);
    arrive(frame, to_host, host);
    arrive(frame, to_guest, guest);
    if (host.CanPass(now - 1)) host_applied += text(host.TakeDue(now - 1));
    if (guest.CanPass(now - 1)) guest_applied += text(guest.TakeDue(now - 1));
  }
  // The way goes quiet at the end: everything resent arrives.
  for (int frame = 401; frame <= 420; ++frame) {
    send(host.Announce(13.0), frame, to_guest);
    send(guest.Announce(13.0), frame, to_host);
    arrive(frame, to_host, host);
    arrive(frame, to_guest, guest);
  }
  arrive(1000, to_host, host);
  arrive(1000, to_guest, guest);
  ASSERT_TRUE(host.CanPass(12.5) && guest.CanPass(12.5));
  host_applied += text(host.TakeDue(12.5));
  guest_applied += text(guest.TakeDue(12.5));
  EXPECT_EQ(host_applied, guest_applied);
  std::vector<NetEvent> all = host_sent;
  for (const NetEvent& e : guest_sent) all.push_back(e);
  std::stable_sort(all.begin(), all.end(),
                   [](const NetEvent& a, const NetEvent& b) { return a.time < b.time; });
  EXPECT_EQ(host_applied, text(all));
  EXPECT_EQ(host.Unacknowledged() + guest.Unacknowledged(), 0u);
}

}  // namespace
}  // namespace net
