#include "net/session.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <iterator>
#include <memory>
#include <utility>

#include "net/link.h"
#include "net/lockstep.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/key_events.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "record/snapshot.h"

namespace net {
namespace {

constexpr double kFramePeriod = 1.0 / platform::kNormalSpeed;
// The state of play is compared every this many frames (a second at normal speed).
constexpr long long kHashEvery = 33;
// Hashes kept while waiting for the other side's of the same frame.
constexpr size_t kHashesKept = 64;
constexpr int kHandshakeTimeoutMs = 10000;
constexpr int kPings = 5;
constexpr double kKeepAliveSeconds = 0.25;

// The guest's own keys (player 1's) and player 2's keys they stand for; the guest sends only
// these, and the host only the others.
struct GuestKey {
  int own, player2;
};
constexpr GuestKey kGuestKeys[] = {{platform::kKeyLeft, platform::kKeyS},
                                   {platform::kKeyRight, platform::kKeyF},
                                   {platform::kKeyUp, platform::kKeyE},
                                   {platform::kKeyDown, platform::kKeyD},
                                   {platform::kKeyEnter, platform::kKeyQ}};

struct Session {
  Role role = Role::kNone;
  bool (*still_waiting)() = nullptr;
  Link link;
  Lockstep lockstep;
  double delay = 2 * kFramePeriod;
  double round_trip = 0;
  std::string peer;
  long long waits = 0;
  long long waits_that_waited = 0;
  std::deque<std::pair<long long, uint64_t>> own_hashes, peer_hashes;
  std::vector<Message> handshake_queue;
  // Why the other side is gone, once it is: the clock goes on while the events it sent before
  // leaving cover the way, and the loss is raised when they no longer do.
  std::string gone;
  double gate_target = -1;  // the wait the gate is holding, and whether it had to hold it
  bool gate_waited = false;
  double last_keep_alive = 0;  // when a waiting side last told the other it is there
};
std::unique_ptr<Session> session;

double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

uint64_t Fnv1a(const std::string& text) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : text) h = (h ^ c) * 0x100000001b3ull;
  return h;
}

Message Typed(MessageType type) {
  Message m;
  m.type = type;
  return m;
}

[[noreturn]] void Lose(const std::string& why) {
  session->link.Close();
  throw ConnectionLost(why);
}

// Waits for the next message of the handshake; false on silence or loss.
// Lets the window show the wait; false once the player gave up.
bool StillWaiting(std::string& error) {
  if (!session->still_waiting || session->still_waiting()) return true;
  error = kGaveUp;
  return false;
}

bool NextMessage(Link& link, Message& out, std::string& error) {
  std::vector<Message>& pending = session->handshake_queue;
  const double end = Seconds() + kHandshakeTimeoutMs / 1000.0;
  while (pending.empty()) {
    if (Seconds() > end) return error = "no answer from the other side", false;
    if (!link.Poll(20, pending, error) || !StillWaiting(error)) return false;
  }
  out = pending.front();
  pending.erase(pending.begin());
  return true;
}

bool CheckHello(const Message& hello, const std::string& version, std::string& error) {
  if (hello.type != MessageType::kHello)
    return error = "the other side does not speak this game's protocol", false;
  if (hello.protocol != kProtocolVersion || hello.version != version) {
    error = "the other side runs version " + hello.version + " (protocol " + std::to_string(hello.protocol) +
            "), this one " + version + " (protocol " + std::to_string(kProtocolVersion) + ")";
    return false;
  }
  return true;
}

// Tells the other side why, then gives up.
bool Refuse(Link& link, const std::string& reason, std::string& error) {
  Message refuse = Typed(MessageType::kRefuse);
  refuse.reason = reason.substr(0, 200);
  link.Send(refuse);
  link.Close();
  error = reason;
  return false;
}

bool HostHandshake(Session& s, const SessionOptions& options, StartValues& values, std::string& error) {
  std::printf("quellmar: hosting on UDP port %u, waiting for a guest\n", static_cast<unsigned>(options.port));
  std::fflush(stdout);
  while (!s.link.WaitConnected(100, error))
    if (error != kNoAnswerYet || !StillWaiting(error)) return false;
  Message hello;
  if (!NextMessage(s.link, hello, error)) return false;
  if (!CheckHello(hello, options.version, error)) return Refuse(s.link, error, error);
  Message mine = Typed(MessageType::kHello);
  mine.version = options.version;
  s.link.Send(mine);
  // The round trip, measured a few times: the input delay must cover the way there.
  double worst = 0;
  for (int i = 0; i < kPings; ++i) {
    Message ping = Typed(MessageType::kPing);
    ping.hash = static_cast<uint64_t>(i);
    const double sent = Seconds();
    s.link.Send(ping);
    s.link.Flush();
    Message pong;
    if (!NextMessage(s.link, pong, error)) return false;
    if (pong.type == MessageType::kRefuse) return error = pong.reason, false;
    if (pong.type != MessageType::kPong || pong.hash != ping.hash)
      return Refuse(s.link, "a damaged handshake", error);
    worst = std::max(worst, Seconds() - sent);
  }
  s.round_trip = worst;
  // At least two frames; otherwise the way there plus a frame, in whole frames.
  s.delay = options.delay >= 0
                ? options.delay
                : kFramePeriod * std::max(2.0, std::ceil((worst / 2 + kFramePeriod) / kFramePeriod));
  Message welcome = Typed(MessageType::kWelcome);
  welcome.seed = values.seed;
  welcome.delay = s.delay;
  welcome.switches = static_cast<uint8_t>((values.autopilot ? 1 : 0) | (values.invulnerable ? 2 : 0));
  welcome.settings = values.settings.substr(0, kMaxTextBytes);
  welcome.high_scores = values.high_scores.substr(0, kMaxTextBytes);
  s.link.Send(welcome);
  s.link.Flush();
  return true;
}

bool GuestHandshake(Session& s, const SessionOptions& options, StartValues& values, std::string& error) {
  std::printf("quellmar: Waiting for host %s:%u\n", options.host.c_str(),
              static_cast<unsigned>(options.port));
  std::fflush(stdout);
  bool connected = false;
  for (int waited = 0; !connected && waited < kHandshakeTimeoutMs; waited += 100) {
    connected = s.link.WaitConnected(100, error);
    if (!connected && (error != kNoAnswerYet || !StillWaiting(error))) return false;
  }
  if (!connected) return error = "no answer from " + options.host, false;
  Message mine = Typed(MessageType::kHello);
  mine.version = options.version;
  s.link.Send(mine);
  s.link.Flush();
  for (;;) {
    Message m;
    if (!NextMessage(s.link, m, error)) return false;
    switch (m.type) {
      case MessageType::kHello:
        if (!CheckHello(m, options.version, error)) return Refuse(s.link, error, error);
        break;
      case MessageType::kPing: {
        Message pong = Typed(MessageType::kPong);
        pong.hash = m.hash;
        s.link.Send(pong);
        s.link.Flush();
        break;
      }
      case MessageType::kWelcome:
        values.seed = m.seed;
        values.settings = m.settings;
        values.high_scores = m.high_scores;
        values.autopilot = (m.switches & 1) != 0;
        values.invulnerable = (m.switches & 2) != 0;
        s.delay = m.delay;
        s.round_trip = s.link.RoundTripMs() / 1000.0;  // the host measured; ENet's own estimate here
        return true;
      case MessageType::kRefuse:
        s.link.Close();
        return error = m.reason, false;
      default:
        return Refuse(s.link, "a damaged handshake", error);
    }
  }
}

void CheckHashes() {
  auto& own = session->own_hashes;
  auto& peer = session->peer_hashes;
  while (!own.empty() && !peer.empty()) {
    if (own.front().first < peer.front().first) {
      own.pop_front();
    } else if (peer.front().first < own.front().first) {
      peer.pop_front();
    } else {
      if (own.front().second != peer.front().second) {
        const long long frame = own.front().first;
        Message refuse = Typed(MessageType::kRefuse);
        refuse.reason = "out of step";
        session->link.Send(refuse);
        session->link.Flush();
        Lose("out of step at frame " + std::to_string(frame));
      }
      own.pop_front();
      peer.pop_front();
    }
  }
}

// The host answers the guest's Esc as if its own player had pressed it, during play only.
void PauseForGuest() {
  const int key = platform::FocusLossKey();
  if (key == 0) return;
  const double at = std::max(platform::Now() + session->delay, session->lockstep.LocalAnnounced());
  session->lockstep.AddLocal({at, NetEvent::kDown, static_cast<uint8_t>(key)});
  session->lockstep.AddLocal({at, NetEvent::kUp, static_cast<uint8_t>(key)});
}

// Takes what the other side sent, waiting up to timeout_ms for it.
void Receive(int timeout_ms) {
  std::vector<Message> received;
  std::string error;
  const bool alive = session->link.Poll(timeout_ms, received, error);
  for (const Message& m : received) {
    switch (m.type) {
      case MessageType::kInput: {
        const Role peer = session->role == Role::kHost ? Role::kGuest : Role::kHost;
        for (const NetEvent& e : m.events)
          if (!PeerMaySend(peer, e)) Lose("the other side sent a key it may not press");
        if (!session->lockstep.AcceptRemote(m, error)) Lose("the other side " + error);
        break;
      }
      case MessageType::kHash:
        if (session->peer_hashes.size() >= kHashesKept) session->peer_hashes.pop_front();
        session->peer_hashes.emplace_back(m.frame, m.hash);
        CheckHashes();
        break;
      case MessageType::kPause:
        if (session->role == Role::kHost) PauseForGuest();
        break;
      case MessageType::kRefuse:
        Lose(m.reason == "out of step" ? "out of step" : "the other side gave up: " + m.reason);
      case MessageType::kBye:
        session->gone = "the other side left";
        break;
      case MessageType::kPing:  // a waiting side saying it is there
        break;
      default:
        Lose("the other side broke the protocol");
    }
  }
  if (!alive && session->gone.empty()) session->gone = error;
}

// Before the clock moves to target: this side's events before target + delay go out, then the
// clock may pass only once the other side's have come in. The platform calls this again (pumping
// the window in between) for as long as it answers false; each call waits at most a millisecond
// for packets, so a waiting side rests instead of spinning.
bool Gate(double target) {
  Session& s = *session;
  if (target != s.gate_target) {
    s.gate_target = target;
    s.gate_waited = false;
    ++s.waits;
    for (const Message& m : s.lockstep.Announce(target + s.delay)) s.link.Send(m);
    s.link.Flush();
    Receive(0);
  }
  if (s.lockstep.CanPass(target)) return true;
  if (!s.gone.empty()) Lose(s.gone);
  if (!s.gate_waited) ++s.waits_that_waited;
  s.gate_waited = true;
  // While both sides wait on a packet being resent, ENet sends no pings of its own: a word every
  // quarter second keeps the silence rule for sides that are really gone.
  if (Seconds() - s.last_keep_alive > kKeepAliveSeconds) {
    s.last_keep_alive = Seconds();
    s.link.Send(Typed(MessageType::kPing));
    s.link.Flush();
  }
  Receive(1);
  return s.lockstep.CanPass(target);
}

// One of this side's own events, to take effect on both sides at `at` (or as soon after as the
// stream allows): the guest's player 1 keys become player 2's, and each side keeps to its keys.
void AddOwnEvent(const platform::KeyEvent& event, double at) {
  at = std::max(at, session->lockstep.LocalAnnounced());
  auto add = [&](NetEvent::Kind kind, int code) {
    if (code > 0 && code < platform::kKeyCount)
      session->lockstep.AddLocal({at, kind, static_cast<uint8_t>(code)});
  };
  if (event.kind == platform::KeyEvent::kType) {
    if (session->role != Role::kHost) return;  // names are the host's to type
    for (unsigned char c : event.text)
      if (c != 0) session->lockstep.AddLocal({at, NetEvent::kType, c});
    return;
  }
  const NetEvent::Kind kind = event.kind == platform::KeyEvent::kDown ? NetEvent::kDown : NetEvent::kUp;
  if (session->role == Role::kHost) {
    if (PeerMaySend(Role::kHost, {at, kind, static_cast<uint8_t>(event.scan_code)}))
      add(kind, event.scan_code);
    return;
  }
  add(kind, GuestKeyToPlayer2(event.scan_code));
}

// A live key of this side, at the end of a wait: delayed, then applied on both sides alike. The
// guest's Esc asks the host to pause instead.
void RouteLiveEvent(const platform::KeyEvent& event) {
  if (session->role == Role::kGuest && event.kind != platform::KeyEvent::kType &&
      event.scan_code == platform::kKeyEsc) {
    if (event.kind == platform::KeyEvent::kDown) session->link.Send(Typed(MessageType::kPause));
    return;
  }
  AddOwnEvent(event, event.time + session->delay);
}

// After every frame of play: every 33rd, the state of play is hashed and compared with the other
// side's hash of the same frame.
void NoteFrame(long long frame) {
  if (!session || frame % kHashEvery != 0) return;
  Message hash = Typed(MessageType::kHash);
  hash.frame = frame;
  hash.hash = Fnv1a(record::SnapshotLine());
  session->link.Send(hash);
  if (session->own_hashes.size() >= kHashesKept) session->own_hashes.pop_front();
  session->own_hashes.emplace_back(frame, hash.hash);
  CheckHashes();
}

// At the end of every wait: the events of both sides that are due, in the same order on both.
void ApplyDueEvents(double now) {
  for (const NetEvent& e : session->lockstep.TakeDue(now)) {
    platform::KeyEvent event;
    event.time = now;
    if (e.kind == NetEvent::kType) {
      event.kind = platform::KeyEvent::kType;
      event.text = std::string(1, static_cast<char>(e.code));
    } else {
      event.kind = e.kind == NetEvent::kDown ? platform::KeyEvent::kDown : platform::KeyEvent::kUp;
      event.scan_code = e.code;
    }
    platform::ApplyKeyEvent(event);
  }
}

}  // namespace

int GuestKeyToPlayer2(int scan_code) {
  for (const GuestKey& k : kGuestKeys)
    if (k.own == scan_code) return k.player2;
  return 0;
}

bool PeerMaySend(Role peer, const NetEvent& event) {
  if (event.kind == NetEvent::kType) return peer == Role::kHost;
  if (event.code == 0 || event.code >= platform::kKeyCount) return false;
  const bool player2_key = std::any_of(std::begin(kGuestKeys), std::end(kGuestKeys),
                                       [&](const GuestKey& k) { return k.player2 == event.code; });
  return peer == Role::kGuest ? player2_key : !player2_key;
}

bool Connect(const SessionOptions& options, StartValues& values, std::string& error) {
  session = std::make_unique<Session>();
  session->role = options.role;
  session->still_waiting = options.still_waiting;
  session->lockstep = Lockstep(options.role == Role::kHost);
  bool ok = false;
  if (options.role == Role::kHost) {
    ok = session->link.Listen(options.port, error) && HostHandshake(*session, options, values, error);
  } else if (options.role == Role::kGuest) {
    ok = session->link.Connect(options.host, options.port, error) &&
         GuestHandshake(*session, options, values, error);
  } else {
    error = "no network role";
  }
  if (!ok) {
    session.reset();
    return false;
  }
  session->peer = session->link.PeerAddress();
  return true;
}

void Start(std::vector<platform::KeyEvent> script) {
  // A script's events keep their times (they are known ahead, so no delay is needed).
  for (const platform::KeyEvent& e : script) AddOwnEvent(e, e.time);
  platform::SetWaitGate(Gate);
  platform::SetLiveEventRouter(RouteLiveEvent);
  platform::SetTimedEventSource(ApplyDueEvents);
  record::SetFrameListener(NoteFrame);
}

bool Active() { return session != nullptr; }
Role CurrentRole() { return session ? session->role : Role::kNone; }

std::string Describe() {
  if (!session) return "";
  return std::string(session->role == Role::kHost ? "HOST " : "GUEST ") + session->peer;
}

double InputDelay() { return session ? session->delay : 0; }
double MeasuredRoundTrip() { return session ? session->round_trip : 0; }
double ShareOfWaitsThatWaited() {
  return session && session->waits > 0 ? static_cast<double>(session->waits_that_waited) / session->waits : 0;
}

void Stop() {
  if (!session) return;
  platform::SetWaitGate(nullptr);
  platform::SetLiveEventRouter(nullptr);
  platform::SetTimedEventSource(nullptr);
  record::SetFrameListener(nullptr);
  if (session->link.Connected()) {
    session->link.Send(Typed(MessageType::kBye));
    session->link.Flush();
  }
  session->link.Close();
  session.reset();
}

}  // namespace net
