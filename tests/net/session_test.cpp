// Network play in one process: a host and a guest session over the loopback link, the handshake,
// its refusals, play in lockstep, a state out of step and the ways the other side is lost.
#include "net/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "input/keyboard.h"
#include "net/loopback_link.h"

namespace net {
namespace {

constexpr double kFrame = 1.0 / 33.0;

struct Pair {
  std::unique_ptr<Session> host, guest;
  LoopbackLink* host_link = nullptr;  // owned by the sessions
  LoopbackLink* guest_link = nullptr;
  StartValues guest_values;
  std::string host_error, guest_error;
  bool host_ok = false, guest_ok = false;
};

SessionOptions Options(Role role, const std::string& version, double delay = -1) {
  SessionOptions o;
  o.role = role;
  o.host = "loopback";
  o.version = version;
  o.delay = delay;
  return o;
}

// Shakes hands: the host on a thread of its own (it waits for the guest), the guest here.
Pair Connect(const StartValues& host_values, const std::string& host_version = "1.0",
             const std::string& guest_version = "1.0", LoopbackFaults faults = {}, double delay = -1) {
  auto [host_end, guest_end] = LoopbackLink::Pair(faults);
  Pair p;
  p.host_link = host_end.get();
  p.guest_link = guest_end.get();
  p.host = std::make_unique<Session>(Role::kHost, std::move(host_end));
  p.guest = std::make_unique<Session>(Role::kGuest, std::move(guest_end));
  auto host = std::async(std::launch::async, [&] {
    StartValues values = host_values;
    return p.host->Handshake(Options(Role::kHost, host_version, delay), values, p.host_error);
  });
  p.guest_ok = p.guest->Handshake(Options(Role::kGuest, guest_version), p.guest_values, p.guest_error);
  p.host_ok = host.get();
  return p;
}

StartValues SomeValues() {
  StartValues v;
  v.seed = 0x1234567890ull;
  v.settings = "0\n0\n";
  v.high_scores = std::string("table\0\xff", 7);
  v.switches = {true, false};
  return v;
}

TEST(NetSession, TheHandshakeHandsTheHostsStartValuesToTheGuest) {
  Pair p = Connect(SomeValues());
  ASSERT_TRUE(p.host_ok) << p.host_error;
  ASSERT_TRUE(p.guest_ok) << p.guest_error;
  EXPECT_EQ(p.guest_values.seed, 0x1234567890ull);
  EXPECT_EQ(p.guest_values.settings, "0\n0\n");
  EXPECT_EQ(p.guest_values.high_scores, std::string("table\0\xff", 7));
  EXPECT_EQ(p.guest_values.switches, (SharedSwitches{true, false}));
  EXPECT_EQ(p.host->Describe(), "HOST loopback");
  EXPECT_EQ(p.guest->Describe(), "GUEST loopback");
  // A quick link (a round trip under a frame) gets one frame, and both sides use the host's choice.
  EXPECT_DOUBLE_EQ(p.host->InputDelay(), kFrame);
  EXPECT_DOUBLE_EQ(p.guest->InputDelay(), p.host->InputDelay());
}

TEST(NetSession, AQuickLinkGetsOneFrameOfDelayASlowOneCoversTheWayThereAndNetDelayFixesIt) {
  LoopbackFaults slow;
  slow.delay_ms = 100;  // a round trip of 200 ms
  Pair p = Connect(SomeValues(), "1.0", "1.0", slow);
  ASSERT_TRUE(p.host_ok && p.guest_ok) << p.host_error << p.guest_error;
  EXPECT_GE(p.host->MeasuredRoundTrip(), 0.2);
  // The game starts in its menus, which keep the lockstep: the delay covers the way there and a frame.
  EXPECT_GE(p.host->InputDelay(), 0.1 + kFrame - kUnseenWait);
  EXPECT_DOUBLE_EQ(p.host->InputDelay(), kFrame * ChooseInputDelay(p.host->MeasuredRoundTrip(), kFrame, 0));
  EXPECT_DOUBLE_EQ(p.guest->InputDelay(), p.host->InputDelay());
  // --net-delay fixes it whatever the link.
  Pair fixed = Connect(SomeValues(), "1.0", "1.0", slow, 0.5);
  ASSERT_TRUE(fixed.host_ok && fixed.guest_ok) << fixed.host_error << fixed.guest_error;
  EXPECT_DOUBLE_EQ(fixed.guest->InputDelay(), 0.5);
}

TEST(NetSession, AnotherVersionIsRefusedOnBothSidesWithTheReason) {
  Pair p = Connect(SomeValues(), "1.0", "0.9 (another build)");
  EXPECT_FALSE(p.host_ok);
  EXPECT_FALSE(p.guest_ok);
  EXPECT_NE(p.host_error.find("0.9 (another build)"), std::string::npos) << p.host_error;
  EXPECT_NE(p.host_error.find("this one 1.0"), std::string::npos) << p.host_error;
  EXPECT_EQ(p.guest_error, p.host_error);  // the host told the guest why
}

TEST(NetSession, AGuestThatGivesUpWhileWaitingSaysSo) {
  auto [host_end, guest_end] = LoopbackLink::Pair();
  Session guest(Role::kGuest, std::move(guest_end));
  SessionOptions options = Options(Role::kGuest, "1.0");
  options.still_waiting = [] { return false; };  // the window was closed
  StartValues values;
  std::string error;
  EXPECT_FALSE(guest.Handshake(options, values, error));  // the host never answers
  EXPECT_EQ(error, kGaveUp);
}

input::KeyEvent Key(double time, input::KeyEvent::Kind kind, int scan_code) {
  input::KeyEvent e;
  e.time = time;
  e.kind = kind;
  e.scan_code = scan_code;
  return e;
}

std::string Text(const std::vector<input::KeyEvent>& events) {
  std::string s;
  for (const input::KeyEvent& e : events)
    s += std::to_string(e.time) + (e.kind == input::KeyEvent::kDown ? " down " : " up ") +
         std::to_string(e.scan_code) + "\n";
  return s;
}

// Both sides move their clocks frame by frame to `frames`, each passing a frame only when its gate
// lets it, and keep the events each takes; one thread, the sides taking turns.
void PlayFrames(Pair& p, int frames, std::string& host_events, std::string& guest_events) {
  for (int f = 1; f <= frames; ++f) {
    const double t = f * kFrame;
    bool host_passed = false, guest_passed = false;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!(host_passed && guest_passed)) {
      ASSERT_LT(std::chrono::steady_clock::now(), give_up) << "frame " << f << " never passed";
      // A side that passed is asked again, as a side that waits at its next gate: it sends its
      // keys again now and then, for the other side may have lost them.
      host_passed = p.host->Gate(t) || host_passed;
      guest_passed = p.guest->Gate(t) || guest_passed;
    }
    host_events += Text(p.host->TakeDueEvents(t));
    guest_events += Text(p.guest->TakeDueEvents(t));
  }
}

// On a slow way, and on one that also loses a third of the key messages (each side sends its keys
// again until the other acknowledges them): the same events at the same times on both sides.
TEST(NetSession, BothSidesApplyTheSameEventsAtTheSameTimes) {
  for (const double loss : {0.0, 0.33}) {
    SCOPED_TRACE("loss " + std::to_string(loss));
    LoopbackFaults slow;
    slow.delay_ms = 15;
    slow.loss = loss;
    slow.seed = 3;
    Pair p = Connect(SomeValues(), "1.0", "1.0", slow, 2 * kFrame);
    ASSERT_TRUE(p.host_ok && p.guest_ok) << p.host_error << p.guest_error;
    using K = input::KeyEvent;
    // The host presses its Left and player 2's S, which it may not (dropped); the guest presses its
    // Left (player 2's S) at the same moment and its Enter (player 2's Q); a live key of the host's
    // comes through the input delay.
    p.host->AddScript({Key(0.2, K::kDown, platform::kKeyLeft), Key(0.2, K::kDown, platform::kKeyS),
                       Key(0.5, K::kUp, platform::kKeyLeft)});
    p.guest->AddScript({Key(0.2, K::kDown, platform::kKeyLeft), Key(0.3, K::kDown, platform::kKeyEnter),
                        Key(0.4, K::kUp, platform::kKeyLeft), Key(0.45, K::kUp, platform::kKeyEnter)});
    std::string host_events, guest_events;
    PlayFrames(p, 5, host_events, guest_events);
    p.host->RouteLiveEvent(Key(5 * kFrame, K::kDown, platform::kKeyUp));
    PlayFrames(p, 30, host_events, guest_events);
    EXPECT_EQ(host_events, guest_events);
    // By time, the host's first at equal times; each frame's events at that frame's time.
    auto at = [](int frame, const char* verb, int code) {
      return std::to_string(frame * kFrame) + " " + verb + " " + std::to_string(code) + "\n";
    };
    const int live = 5 + 2;  // the frame the live key was pressed, plus the two frames of delay
    const std::string expected = at(7, "down", platform::kKeyLeft) + at(7, "down", platform::kKeyS) +
                                 at(live, "down", platform::kKeyUp) + at(10, "down", platform::kKeyQ) +
                                 at(14, "up", platform::kKeyS) + at(15, "up", platform::kKeyQ) +
                                 at(17, "up", platform::kKeyLeft);
    EXPECT_EQ(host_events, expected);
    if (loss > 0) {
      EXPECT_GT(p.host_link->Dropped() + p.guest_link->Dropped(), 5);
    }
  }
}

// A side playing ahead (rollback) does not wait for the other side's keys inside its window: it
// predicts them, and when they come for waits it has passed it goes back and takes the keys of
// those waits again. What it ends up taking at each wait is what the side in lockstep takes.
TEST(NetSession, ASidePlayingAheadTakesLateKeysAgainInTheRightOrder) {
  LoopbackFaults slow;
  slow.delay_ms = 100;
  Pair p = Connect(SomeValues(), "1.0", "1.0", slow);
  ASSERT_TRUE(p.host_ok && p.guest_ok) << p.host_error << p.guest_error;
  using K = input::KeyEvent;
  p.host->AddScript({Key(0.2, K::kDown, platform::kKeyLeft), Key(0.5, K::kUp, platform::kKeyLeft)});
  p.guest->AddScript({Key(0.2, K::kDown, platform::kKeyLeft), Key(0.3, K::kDown, platform::kKeyEnter),
                      Key(0.4, K::kUp, platform::kKeyLeft), Key(0.45, K::kUp, platform::kKeyEnter)});
  p.host->PlayAhead(8 * kFrame);
  constexpr int kFrames = 30;
  std::vector<std::string> host_took(kFrames + 1), guest_took(kFrames + 1);
  int host_next = 1, guest_next = 1, rewinds = 0;
  auto service_host = [&] {
    if (host_next <= kFrames && p.host->Gate(host_next * kFrame)) {
      host_took[host_next] = Text(p.host->TakeDueEvents(host_next * kFrame));
      ++host_next;
    }
    const double late = p.host->MispredictedFrom();
    if (late < 0) return;
    const int first = static_cast<int>(std::ceil(late / kFrame - 1e-9));  // the first wait at or after it
    ASSERT_GE(first, 1);
    p.host->Rewind((first - 1) * kFrame);
    for (int f = first; f < host_next; ++f) host_took[f] = Text(p.host->TakeDueEvents(f * kFrame));
    ++rewinds;
  };
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (guest_next <= kFrames || host_next <= kFrames) {
    ASSERT_LT(std::chrono::steady_clock::now(), give_up) << "host " << host_next << " guest " << guest_next;
    service_host();
    if (guest_next <= kFrames && p.guest->Gate(guest_next * kFrame)) {
      guest_took[guest_next] = Text(p.guest->TakeDueEvents(guest_next * kFrame));
      ++guest_next;
    }
  }
  // The guest's last keys are still on their way.
  for (const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
       std::chrono::steady_clock::now() < end;) {
    p.host->Gate(kFrames * kFrame);
    service_host();
    p.guest->Gate(kFrames * kFrame);
  }
  EXPECT_EQ(host_took, guest_took);
  EXPECT_GE(rewinds, 1) << "the host never played ahead of the guest's keys";
  // Only the waits of a side playing ahead count as play's waits; the guest's lockstep waited.
  EXPECT_EQ(p.host->PlayFramesThatWaited(), p.host->FramesThatWaited());
  EXPECT_EQ(p.guest->PlayFramesThatWaited(), 0);
  EXPECT_GT(p.guest->FramesThatWaited(), 0);
  EXPECT_EQ(p.guest->LongestPlayWait(), 0);
  EXPECT_NE(guest_took[7].find("down"), std::string::npos) << "the keys of both at 0.2 s";
}

uint64_t HashOne() { return 1; }
uint64_t HashTwo() { return 2; }

// Passes frames on one side until the session gives up on the other; its reason, or "" when it
// never did within a few seconds.
std::string PlayUntilLost(Session& side) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  try {
    for (int f = 1; std::chrono::steady_clock::now() < give_up;)
      if (side.Gate(f * kFrame)) ++f;
  } catch (const ConnectionLost& lost) {
    return lost.what();
  }
  return "";
}

TEST(NetSession, AStateThatDiffersStopsBothSidesAsOutOfStep) {
  Pair p = Connect(SomeValues());
  ASSERT_TRUE(p.host_ok && p.guest_ok) << p.host_error << p.guest_error;
  // The same state at frame 33 is fine; frames between are not compared.
  p.host->NoteFrame(33, HashOne);
  p.guest->NoteFrame(33, HashOne);
  p.host->NoteFrame(34, HashOne);
  p.guest->NoteFrame(34, HashTwo);
  std::string host_events, guest_events;
  PlayFrames(p, 3, host_events, guest_events);
  // Another at frame 66: the guest sees it, tells the host and stops.
  p.host->NoteFrame(66, HashOne);
  std::string guest_lost;
  try {
    p.guest->NoteFrame(66, HashTwo);
    guest_lost = PlayUntilLost(*p.guest);
  } catch (const ConnectionLost& lost) {
    guest_lost = lost.what();
  }
  EXPECT_EQ(guest_lost, "out of step at frame 66");
  // The host stops as well: on the guest's hash or on its word, whichever it reads first.
  EXPECT_EQ(PlayUntilLost(*p.host).rfind("out of step", 0), 0u);
}

// Rollback holds a frame's hash until the frame is confirmed: the hash of a frame played again
// replaces the one predicted, the hash of a frame dropped is never sent, and a held hash that
// differs still stops the game once it goes out.
TEST(NetSession, HeldHashesGoOutOnlyOnceTheirFramesAreConfirmed) {
  Pair p = Connect(SomeValues());
  ASSERT_TRUE(p.host_ok && p.guest_ok) << p.host_error << p.guest_error;
  p.host->HoldHashes(true);
  p.host->NoteFrame(33, HashTwo);  // predicted wrongly
  p.host->NoteFrame(33, HashOne);  // played again
  p.host->NoteFrame(66, HashTwo);  // dropped: to be played again
  p.host->DropHashesFrom(34);
  p.host->ReleaseHashes(40);
  p.guest->NoteFrame(33, HashOne);
  p.guest->NoteFrame(66, HashOne);
  std::string host_events, guest_events;
  PlayFrames(p, 5, host_events, guest_events);
  p.host->NoteFrame(66, HashOne);
  p.host->NoteFrame(99, HashTwo);
  p.host->ReleaseHashes(66);
  PlayFrames(p, 10, host_events, guest_events);  // nothing differs so far
  p.guest->NoteFrame(99, HashOne);
  p.host->HoldHashes(false);  // sends the held one of frame 99
  EXPECT_EQ(PlayUntilLost(*p.guest), "out of step at frame 99");
}

// The other side lost in each of its ways, the host's clock running on until it can no further.
TEST(NetSession, TheHostLosesAGuestThatLeftFellSilentOrBrokeTheRules) {
  const struct {
    const char* what;
    void (*act)(Pair&);
    const char* reason;
  } cases[] = {
      {"left", [](Pair& p) { p.guest->Stop(); }, "the other side left"},
      {"sent junk",
       [](Pair& p) {
         p.guest_link->SendBytes({0xEE, 1, 2});
       },
       "the other side sent an unknown message"},
      {"pressed the host's key",
       [](Pair& p) {
         Message input;
         input.type = MessageType::kInput;
         input.complete_until = 100;
         input.events = {{0.1, NetEvent::kDown, static_cast<uint8_t>(platform::kKeyLeft)}};
         p.guest_link->Send(input);
       },
       "the other side sent a key it may not press"},
      {"told the host a delay",
       [](Pair& p) {
         Message change;
         change.type = MessageType::kDelay;
         change.delay = 0.1;
         p.guest_link->Send(change);
       },
       "the other side broke the protocol"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LoopbackFaults faults;
    faults.silence_limit_ms = 300;
    Pair p = Connect(SomeValues(), "1.0", "1.0", faults);
    ASSERT_TRUE(p.host_ok && p.guest_ok) << p.host_error << p.guest_error;
    std::string host_events, guest_events;
    PlayFrames(p, 10, host_events, guest_events);
    c.act(p);
    EXPECT_EQ(PlayUntilLost(*p.host), c.reason);
  }
}

// In the middle of play (playing ahead), a guest gone quiet does not end the game at once: its keys
// end where they stopped, play passes on (the program then holds for a new guest), and the host
// knows it is away; outside play the same loss still ends the game. A guest that said goodbye
// ends it in play as well.
TEST(NetSession, AGuestGoneQuietInPlayIsAwayAndOneThatLeftEndsTheGame) {
  for (const bool goodbye : {false, true}) {
    SCOPED_TRACE(goodbye ? "goodbye" : "quiet");
    LoopbackFaults faults;
    faults.silence_limit_ms = 300;
    Pair p = Connect(SomeValues(), "1.0", "1.0", faults);
    ASSERT_TRUE(p.host_ok && p.guest_ok) << p.host_error << p.guest_error;
    std::string host_events, guest_events;
    PlayFrames(p, 10, host_events, guest_events);
    p.host->PlayAhead(8 * kFrame);
    if (goodbye)
      p.guest->Stop();
    else
      p.guest_link->FallSilent();
    std::string lost;
    int frame = 11;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    try {
      while (frame <= 100 && std::chrono::steady_clock::now() < give_up)
        if (p.host->Gate(frame * kFrame)) ++frame;
    } catch (const ConnectionLost& e) {
      lost = e.what();
    }
    if (goodbye) {
      EXPECT_EQ(lost, "the other side left");
      EXPECT_FALSE(p.host->GuestAway());
      continue;
    }
    EXPECT_EQ(lost, "");
    EXPECT_GT(frame, 100) << "play stopped at frame " << frame;
    EXPECT_TRUE(p.host->GuestAway());
    p.host->PlayAhead(0);
    EXPECT_EQ(PlayUntilLost(*p.host).rfind("nothing heard for ", 0), 0u);
  }
}

// The loss is told as it was: "the other side left" only after a goodbye; a side that went quiet
// (a program stopped, a broken way) as the seconds since its last message.
TEST(NetSession, ASilentGuestIsToldAsTheSecondsSinceItsLastMessage) {
  LoopbackFaults faults;
  faults.silence_limit_ms = 2000;
  Pair p = Connect(SomeValues(), "1.0", "1.0", faults);
  ASSERT_TRUE(p.host_ok && p.guest_ok) << p.host_error << p.guest_error;
  std::string host_events, guest_events;
  PlayFrames(p, 10, host_events, guest_events);
  p.guest_link->FallSilent();
  EXPECT_EQ(PlayUntilLost(*p.host), "nothing heard for 2 s");
  // The same without a word but after the link's own goodbye: the other side left.
  Pair q = Connect(SomeValues(), "1.0", "1.0", faults);
  ASSERT_TRUE(q.host_ok && q.guest_ok) << q.host_error << q.guest_error;
  PlayFrames(q, 10, host_events, guest_events);
  q.guest_link->Close();
  EXPECT_EQ(PlayUntilLost(*q.host), "the other side left");
}

// The host tells a new delay and the moment it holds from: the guest changes exactly then, and its
// keys pressed afterwards come through the new delay on both sides.
TEST(NetSession, TheGuestTakesTheHostsNewDelayFromTheMomentItNames) {
  Pair p = Connect(SomeValues());
  ASSERT_TRUE(p.host_ok && p.guest_ok) << p.host_error << p.guest_error;
  ASSERT_DOUBLE_EQ(p.guest->InputDelay(), kFrame);
  std::string host_events, guest_events;
  PlayFrames(p, 3, host_events, guest_events);
  Message change;
  change.type = MessageType::kDelay;
  change.delay = 4 * kFrame;
  change.from = 10 * kFrame;
  p.host_link->Send(change);  // as the host would
  for (int f = 4; f <= 12; ++f) {
    PlayFrames(p, f, host_events, guest_events);  // frames up to f (those passed pass at once)
    EXPECT_DOUBLE_EQ(p.guest->InputDelay(), f < 10 ? kFrame : 4 * kFrame) << "frame " << f;
  }
  using K = input::KeyEvent;
  p.guest->RouteLiveEvent(Key(12 * kFrame, K::kDown, platform::kKeyLeft));
  host_events.clear();
  guest_events.clear();
  PlayFrames(p, 20, host_events, guest_events);
  EXPECT_EQ(host_events, guest_events);
  EXPECT_EQ(host_events, std::to_string(16 * kFrame) + " down " + std::to_string(platform::kKeyS) + "\n");
}

// The host's delay follows the round trips measured during play. A guest stand-in that answers the
// handshake's last pings slowly (a slow spell) gets a long delay; answering promptly during play, it is
// told a shorter one, from a moment ahead of the host's clock, and the host changes then too.
// --net-delay fixes the delay: nothing is told.
TEST(NetSession, TheHostsDelayFollowsTheRoundTripsOfPlayUnlessFixed) {
  std::chrono::steady_clock::duration took_to_follow{};
  for (const double fixed : {-1.0, 0.2}) {
    SCOPED_TRACE(fixed);
    auto [host_end, guest_end] = LoopbackLink::Pair();
    Session host(Role::kHost, std::move(host_end));
    std::string host_error;
    auto shake = std::async(std::launch::async, [&] {
      StartValues values = SomeValues();
      SessionOptions options = Options(Role::kHost, "1.0", fixed);
      options.rollback_frames = 0;  // plain lockstep: the delay covers the whole way there
      return host.Handshake(options, values, host_error);
    });
    std::string error;
    ASSERT_TRUE(guest_end->WaitConnected(1000, error)) << error;
    Message hello;
    hello.type = MessageType::kHello;
    hello.version = "1.0";
    guest_end->Send(hello);
    for (bool welcomed = false; !welcomed;) {
      std::vector<Message> in;
      ASSERT_TRUE(guest_end->Poll(20, in, error)) << error;
      for (const Message& m : in) {
        if (m.type == MessageType::kPing) {
          if (m.hash >= 3) std::this_thread::sleep_for(std::chrono::milliseconds(150));  // the last two
          Message pong;
          pong.type = MessageType::kPong;
          pong.hash = m.hash;
          guest_end->Send(pong);
        }
        welcomed = welcomed || m.type == MessageType::kWelcome;
      }
    }
    ASSERT_TRUE(shake.get()) << host_error;
    const double first = host.InputDelay();
    EXPECT_DOUBLE_EQ(first, fixed >= 0 ? fixed : 4 * kFrame);  // 150 ms there and back
    Message input;  // the stand-in's keys are complete far ahead: the host never waits for them
    input.type = MessageType::kInput;
    input.complete_until = 1000;
    guest_end->Send(input);
    Message told;
    double delay_before_from = 0;
    // Fixed, it plays on for as long as the host took to follow, and a second more.
    const auto play_start = std::chrono::steady_clock::now();
    const auto give_up =
        play_start + (fixed >= 0 ? took_to_follow + std::chrono::seconds(1) : std::chrono::seconds(8));
    for (int f = 1; std::chrono::steady_clock::now() < give_up; ++f) {
      ASSERT_TRUE(host.Gate(f * kFrame));
      if (told.type == MessageType::kDelay && f * kFrame < told.from) delay_before_from = host.InputDelay();
      if (told.type == MessageType::kDelay && f * kFrame >= told.from) break;
      std::vector<Message> in;
      ASSERT_TRUE(guest_end->Poll(0, in, error)) << error;
      for (const Message& m : in) {
        if (m.type == MessageType::kClockPing) {
          Message pong;
          pong.type = MessageType::kClockPong;
          pong.hash = m.hash;
          guest_end->Send(pong, Delivery::kUnreliable);
        }
        if (m.type == MessageType::kDelay) {
          EXPECT_GE(m.from, (f + 8) * kFrame);  // a quarter second ahead at least
          told = m;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (fixed >= 0) {
      EXPECT_NE(told.type, MessageType::kDelay);
      EXPECT_DOUBLE_EQ(host.InputDelay(), fixed);
      continue;
    }
    ASSERT_EQ(told.type, MessageType::kDelay) << "no new delay told";
    took_to_follow = std::chrono::steady_clock::now() - play_start;
    EXPECT_LT(told.delay, first);
    EXPECT_GE(told.delay, kFrame - 1e-12);
    EXPECT_LT(host.MeasuredRoundTrip(), 0.1);  // the slow spell is forgotten
    EXPECT_DOUBLE_EQ(delay_before_from, first);
    EXPECT_DOUBLE_EQ(host.InputDelay(), told.delay);
  }
}

// Through menus, play and back on a 100 ms round trip: the menus' delay covers the way there, play
// lowers it to two frames a moment after it starts, leaving play raises it again, and play that comes
// and goes with every few frames changes nothing. Both sides use the same delay at every frame.
TEST(NetSession, TheDelayCoversTheWayInTheMenusAndOnlyPlaysOwnInPlay) {
  LoopbackFaults slow;
  slow.delay_ms = 50;
  Pair p = Connect(SomeValues(), "1.0", "1.0", slow);
  ASSERT_TRUE(p.host_ok && p.guest_ok) << p.host_error << p.guest_error;
  int frame = 0;
  // Plays the next frame on both sides (as window clocks would, about a frame apart); false when a
  // side's delay differs from the other's or the frame never passed.
  auto next_frame = [&](bool playing) {
    const double window = playing ? 8 * kFrame : 0;
    p.host->PlayAhead(window);
    p.guest->PlayAhead(window);
    const double t = ++frame * kFrame;
    bool host_passed = false, guest_passed = false;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!(host_passed && guest_passed) && std::chrono::steady_clock::now() < give_up) {
      host_passed = p.host->Gate(t) || host_passed;
      guest_passed = p.guest->Gate(t) || guest_passed;
    }
    p.host->TakeDueEvents(t);
    p.guest->TakeDueEvents(t);
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    return host_passed && guest_passed && p.host->InputDelay() == p.guest->InputDelay();
  };
  const double menus = 0.05 + kFrame - kUnseenWait;  // the way there, and a frame
  EXPECT_GE(p.host->InputDelay(), menus);
  // The menus, until enough round trips are measured for the delay to follow them (ten pings).
  const auto measured = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
  while (std::chrono::steady_clock::now() < measured) ASSERT_TRUE(next_frame(false)) << frame;
  EXPECT_GE(p.host->InputDelay(), menus);
  // A change is told a quarter second ahead at least, twice the round trip on a slow (loaded) run.
  const auto notice = [&] {
    return static_cast<int>(std::max(0.25, 2 * p.host->MeasuredRoundTrip()) / kFrame) + 1;
  };
  // Play: two frames once play has run a while and the change's notice has passed; well before
  // the two seconds a lower delay otherwise waits for.
  const int play_from = frame;
  while (p.host->InputDelay() >= menus && frame < play_from + 100) ASSERT_TRUE(next_frame(true)) << frame;
  EXPECT_DOUBLE_EQ(p.host->InputDelay(), 2 * kFrame);
  EXPECT_GE(frame, play_from + DelayRule::kPlayHeldFrames + 8);  // told a quarter second ahead
  EXPECT_LE(frame, play_from + DelayRule::kPlayHeldFrames + notice() + 10)
      << "play went on with the menus' delay";
  for (int f = 0; f < 20; ++f) ASSERT_TRUE(next_frame(true)) << frame;
  EXPECT_DOUBLE_EQ(p.host->InputDelay(), 2 * kFrame);
  // Back in the menus: raised again, as soon as the notice allows.
  const int menus_from = frame;
  while (p.host->InputDelay() < menus && frame < menus_from + 100) ASSERT_TRUE(next_frame(false)) << frame;
  EXPECT_GE(p.host->InputDelay(), menus);
  EXPECT_LE(frame, menus_from + notice() + 10);
  // A prompt that opens and closes every few frames: the menus' delay throughout.
  for (int f = 0; f < 80; ++f) {
    ASSERT_TRUE(next_frame(f % 5 != 0)) << frame;
    ASSERT_GE(p.host->InputDelay(), menus) << frame;
  }
}

// What the link brings while a window's clock sleeps is kept for the gate, the other side's loss
// included: nothing is lost and nothing throws outside the gate.
TEST(NetSession, WhatIsReadWhileTheClockSleepsReachesTheGate) {
  Pair p = Connect(SomeValues());
  ASSERT_TRUE(p.host_ok && p.guest_ok) << p.host_error << p.guest_error;
  std::string host_events, guest_events;
  PlayFrames(p, 2, host_events, guest_events);
  p.guest->AddScript({Key(3 * kFrame, input::KeyEvent::kDown, platform::kKeyLeft)});
  p.guest->Gate(3 * kFrame);  // announces its keys (it may pass only once the host's are in)
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  p.host->ReadWhileIdle();  // takes the guest's keys off the link
  bool passed = false;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (!passed && std::chrono::steady_clock::now() < give_up) passed = p.host->Gate(3 * kFrame);
  EXPECT_TRUE(passed);
  for (passed = false; !passed && std::chrono::steady_clock::now() < give_up + std::chrono::seconds(1);)
    passed = p.guest->Gate(3 * kFrame);
  EXPECT_TRUE(passed);
  const std::string host_due = Text(p.host->TakeDueEvents(3 * kFrame));
  EXPECT_EQ(host_due, std::to_string(3 * kFrame) + " down " + std::to_string(platform::kKeyS) + "\n");
  EXPECT_EQ(host_due, Text(p.guest->TakeDueEvents(3 * kFrame)));
  p.guest->Stop();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  p.host->ReadWhileIdle();
  EXPECT_EQ(PlayUntilLost(*p.host), "the other side left");
}

std::vector<std::string>* notices = nullptr;
void RecordNotice(const std::string& line) { notices->push_back(line); }

// A wait at the gate is told after half a second, with the time waited, and taken away when play
// goes on; the longest wait is kept for --stats.
TEST(NetSession, ALongWaitIsToldAfterHalfASecondAndTakenAwayWhenPlayGoesOn) {
  Pair p = Connect(SomeValues());
  ASSERT_TRUE(p.host_ok && p.guest_ok) << p.host_error << p.guest_error;
  std::vector<std::string> shown;
  notices = &shown;
  p.host->SetWaitNotice(RecordNotice);
  // The guest has announced nothing yet: the host waits at its first frame.
  const auto start = std::chrono::steady_clock::now();
  auto since = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  while (since() < 0.4) ASSERT_FALSE(p.host->Gate(kFrame));
  EXPECT_TRUE(shown.empty()) << shown.front();
  while (since() < 0.9) ASSERT_FALSE(p.host->Gate(kFrame));
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front().rfind("Waiting for the other player 0.", 0), 0u) << shown.front();
  EXPECT_GE(shown.front(), "Waiting for the other player 0.5 s");
  EXPECT_LE(shown.size(), 8u);             // about ten times a second, not every call
  EXPECT_NE(shown.back(), shown.front());  // the seconds go on
  const size_t while_waiting = shown.size();
  std::string host_events, guest_events;
  PlayFrames(p, 2, host_events, guest_events);
  ASSERT_EQ(shown.size(), while_waiting + 1);
  EXPECT_EQ(shown.back(), "");  // play goes on: the notice goes
  // The wait began just after start: a little under the 0.9 s waited here.
  EXPECT_GE(p.host->LongestWait(), 0.8);
  EXPECT_LT(p.host->LongestWait(), 5);
  notices = nullptr;
}

TEST(NetSession, TheGuestsKeysAreTheGameKeysOfPlayerOneStandingForPlayerTwo) {
  const struct {
    int own, player2;
  } keys[] = {{platform::kKeyLeft, platform::kKeyS},
              {platform::kKeyRight, platform::kKeyF},
              {platform::kKeyUp, platform::kKeyE},
              {platform::kKeyDown, platform::kKeyD},
              {platform::kKeyEnter, platform::kKeyQ},
              {platform::kKeyS, 0},
              {platform::kKeyEsc, 0}};
  for (const auto& k : keys) {
    EXPECT_EQ(GuestKeyToPlayer2(k.own), k.player2) << k.own;
    if (k.player2 == 0) continue;
    const NetEvent press{0, NetEvent::kDown, static_cast<uint8_t>(k.player2)};
    EXPECT_TRUE(PeerMaySend(Role::kGuest, press));
    EXPECT_FALSE(PeerMaySend(Role::kHost, press));
  }
  const NetEvent host_key{0, NetEvent::kDown, static_cast<uint8_t>(platform::kKeyLeft)};
  const NetEvent typed{0, NetEvent::kType, 'A'};
  EXPECT_TRUE(PeerMaySend(Role::kHost, host_key));
  EXPECT_FALSE(PeerMaySend(Role::kGuest, host_key));
  EXPECT_TRUE(PeerMaySend(Role::kHost, typed));
  EXPECT_FALSE(PeerMaySend(Role::kGuest, typed));
}

}  // namespace
}  // namespace net
