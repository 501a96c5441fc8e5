#include "net/session.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <utility>

#include "input/controls.h"
#include "input/key_events.h"
#include "input/keyboard.h"
#include "net/session_clock.h"
#include "net/udp_link.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "record/snapshot.h"

namespace net {
namespace {

// The state of play is compared every this many frames (a second at normal speed).
constexpr long long kHashEvery = 33;
// Hashes kept while waiting for the other side's of the same frame.
constexpr size_t kHashesKept = 64;
constexpr int kHandshakeTimeoutMs = 10000;
constexpr int kPings = 5;
// A side held at its gate sends its input again this often: the other may have lost the last one,
// and it tells the other that this side is there.
constexpr double kResendSeconds = kFramePeriod;

std::string Format(const char* format, double value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

Message Typed(MessageType type) {
  Message m;
  m.type = type;
  return m;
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

// The game's own controls: the guest presses player 1's keys of them, which stand for player 2's,
// and sends only those; the host sends only the others.
const input::Controls& GameKeys() {
  static const input::Controls defaults = [] {
    input::Controls c;
    c.Reset();
    return c;
  }();
  return defaults;
}

// An event of the lockstep as the key stream takes it, at time.
input::KeyEvent ToKeyEvent(const NetEvent& e, double time) {
  input::KeyEvent event;
  event.time = time;
  if (e.kind == NetEvent::kType) {
    event.kind = input::KeyEvent::kType;
    event.text = std::string(1, static_cast<char>(e.code));
  } else {
    event.kind = e.kind == NetEvent::kDown ? input::KeyEvent::kDown : input::KeyEvent::kUp;
    event.scan_code = e.code;
  }
  return event;
}

}  // namespace

int GuestKeyToPlayer2(int scan_code) {
  const input::Controls& game = GameKeys();
  for (int action = 0; action < input::kActionCount; ++action)
    if (game.keys[1][action] == scan_code) return game.keys[2][action];
  return 0;
}

bool PeerMaySend(Role peer, const NetEvent& event) {
  if (event.kind == NetEvent::kType) return peer == Role::kHost;
  if (event.code == 0 || event.code >= platform::kKeyCount) return false;
  const int(&player2)[input::kActionCount] = GameKeys().keys[2];
  const bool player2_key = std::find(std::begin(player2), std::end(player2), event.code) != std::end(player2);
  return peer == Role::kGuest ? player2_key : !player2_key;
}

Session::Session(Role role, std::unique_ptr<Link> link)
    : role_(role), link_(std::move(link)), lockstep_(role == Role::kHost), delay_(2 * kFramePeriod) {}

std::unique_ptr<Session> Session::Open(const SessionOptions& options, StartValues& values,
                                       std::string& error) {
  auto link = std::make_unique<UdpLink>();
  bool opened = false;
  if (options.role == Role::kHost) {
    opened = link->Listen(options.port, error);
  } else if (options.role == Role::kGuest) {
    opened = link->Connect(options.host, options.port, error);
  } else {
    error = "no network role";
  }
  if (!opened) return nullptr;
  auto session = std::make_unique<Session>(options.role, std::move(link));
  if (!session->Handshake(options, values, error)) return nullptr;
  return session;
}

bool Session::Handshake(const SessionOptions& options, StartValues& values, std::string& error) {
  still_waiting_ = options.still_waiting;
  options_ = options;
  if (role_ == Role::kHost) values_ = values;
  const bool ok = role_ == Role::kHost    ? HostHandshake(options, values, error)
                  : role_ == Role::kGuest ? GuestHandshake(options, values, error)
                                          : (error = "no network role", false);
  if (ok) peer_ = link_->PeerAddress();
  last_heard_ = Seconds();
  return ok;
}

// Lets the window show the wait; false once the player gave up.
bool Session::StillWaiting(std::string& error) {
  if (rejoin_listening_) return !GoOnWaiting();  // in the middle of play: the wait's notice
  if (!still_waiting_ || still_waiting_()) return true;
  error = kGaveUp;
  return false;
}

// Waits for the next message of the handshake; false on silence or loss.
bool Session::NextMessage(Message& out, std::string& error) {
  const double end = Seconds() + kHandshakeTimeoutMs / 1000.0;
  while (handshake_queue_.empty()) {
    if (handshake_end_ > 0 && Seconds() > handshake_end_)
      return error = "no handshake within " + Format("%g", handshake_limit_) + " s", false;
    if (Seconds() > end) return error = "no answer from the other side", false;
    if (!link_->Poll(20, handshake_queue_, error) || !StillWaiting(error)) return false;
  }
  out = handshake_queue_.front();
  handshake_queue_.erase(handshake_queue_.begin());
  return true;
}

// Tells the other side why (the host then drops it and waits on).
bool Session::Tell(const std::string& reason) {
  Message refuse = Typed(MessageType::kRefuse);
  refuse.reason = reason.substr(0, 200);
  link_->Send(refuse);
  link_->Flush();
  return false;
}

// Tells the other side why, then gives up.
bool Session::Refuse(const std::string& reason, std::string& error) {
  Message refuse = Typed(MessageType::kRefuse);
  refuse.reason = reason.substr(0, 200);
  link_->Send(refuse);
  link_->Close();
  error = reason;
  return false;
}

// The host waits for a guest that completes the handshake: one that fails it (silent, another
// version, junk) is turned away with its reason on stderr, and the host waits on.
bool Session::HostHandshake(const SessionOptions& options, const StartValues& values, std::string& error) {
  for (;;) {
    while (!link_->WaitConnected(100, error))
      if (error != kNoAnswerYet || !StillWaiting(error)) return false;
    handshake_limit_ = options.handshake_limit;
    handshake_end_ = Seconds() + handshake_limit_;
    if (GreetGuest(options, values, JoinPoint::kStart, error)) {
      handshake_end_ = 0;
      link_->Settle();
      return true;
    }
    if (error == kGaveUp || !TurnAway(error)) return false;
  }
}

// A guest that failed the handshake: its reason on stderr, and the host listens on (false when
// the link cannot).
bool Session::TurnAway(const std::string& why) {
  std::fprintf(stderr, "quellmar: turned away %s: %s\n", link_->PeerAddress().c_str(), why.c_str());
  std::fflush(stderr);
  handshake_queue_.clear();
  return link_->DropPeer();
}

// The handshake with the guest that came; false with the reason it failed (the guest is told the
// reason when it is its own: another version). joins: where it joins the host's game.
bool Session::GreetGuest(const SessionOptions& options, const StartValues& values, JoinPoint joins,
                         std::string& error) {
  Message hello;
  if (!NextMessage(hello, error)) return false;
  if (!CheckHello(hello, options.version, error)) return Tell(error);
  Message mine = Typed(MessageType::kHello);
  mine.version = options.version;
  link_->Send(mine);
  // The round trip, measured a few times: the input delay must cover the way there.
  round_trips_ = RoundTrips();  // none of a guest turned away before
  for (int i = 0; i < kPings; ++i) {
    Message ping = Typed(MessageType::kPing);
    ping.hash = static_cast<uint64_t>(i);
    const double sent = Seconds();
    link_->Send(ping);
    link_->Flush();
    Message pong;
    if (!NextMessage(pong, error)) return false;
    if (pong.type == MessageType::kRefuse) return error = pong.reason, false;
    if (pong.type != MessageType::kPong || pong.hash != ping.hash) return Tell(error = "a damaged handshake");
    round_trips_.Add(Seconds() - sent);
  }
  // The way there plus a frame (a high percentile of the pings: one lost ping must not decide the
  // whole game); later the round trips measured during play move it.
  round_trip_ = round_trips_.HighPercentile();
  delay_fixed_ = options.delay >= 0;
  delay_rule_ = DelayRule(round_trip_, kFramePeriod, options.rollback_frames);
  delay_ = delay_fixed_ ? options.delay : kFramePeriod * delay_rule_.Current();
  Message welcome = Typed(MessageType::kWelcome);
  welcome.seed = values.seed;
  welcome.delay = delay_;
  welcome.switches = values.switches;
  welcome.settings = values.settings.substr(0, kMaxTextBytes);
  welcome.high_scores = values.high_scores.substr(0, kMaxTextBytes);
  welcome.joins = joins;
  link_->Send(welcome);
  link_->Flush();
  return true;
}

bool Session::GuestHandshake(const SessionOptions& options, StartValues& values, std::string& error) {
  bool connected = false;
  for (int waited = 0; !connected && waited < kHandshakeTimeoutMs; waited += 100) {
    connected = link_->WaitConnected(100, error);
    if (!connected && (error != kNoAnswerYet || !StillWaiting(error))) return false;
  }
  if (!connected) return error = "no answer from " + options.host, false;
  Message mine = Typed(MessageType::kHello);
  mine.version = options.version;
  link_->Send(mine);
  link_->Flush();
  for (;;) {
    Message m;
    if (!NextMessage(m, error)) return false;
    switch (m.type) {
      case MessageType::kHello:
        if (!CheckHello(m, options.version, error)) return Refuse(error, error);
        break;
      case MessageType::kPing: {
        Message pong = Typed(MessageType::kPong);
        pong.hash = m.hash;
        link_->Send(pong);
        link_->Flush();
        break;
      }
      case MessageType::kInput:  // the host's first keys, unsequenced, may overtake its welcome
        early_.push_back(m);
        break;
      case MessageType::kWelcome:
        values.running_game.clear();
        values.joins = m.joins;
        if (m.joins != JoinPoint::kStart && !TakeRunningGame(values, error)) return false;
        if (m.joins != JoinPoint::kStart) lockstep_.Restart(values.running_from);
        early_.insert(early_.end(), handshake_queue_.begin(), handshake_queue_.end());
        handshake_queue_.clear();
        values.seed = m.seed;
        values.settings = m.settings;
        values.high_scores = m.high_scores;
        values.switches = m.switches;
        delay_ = m.delay;
        round_trip_ = link_->RoundTripMs() / 1000.0;  // the host measured; the link's own estimate here
        return true;
      case MessageType::kRefuse:
        link_->Close();
        return error = m.reason, false;
      case MessageType::kClockPing:
      case MessageType::kClockPong:
        break;  // play's, unsequenced, ahead of a welcome that had to be sent again: one ping less
      default:
        return Refuse("a damaged handshake", error);
    }
  }
}

// The guest joining a running game: the state's pieces, in order, as the host sent them.
bool Session::TakeRunningGame(StartValues& values, std::string& error) {
  std::vector<uint8_t>& state = values.running_game;
  uint32_t size = 0;
  for (;;) {
    Message m;
    if (!NextMessage(m, error)) return false;
    switch (m.type) {
      case MessageType::kState:
        if (state.empty() && size == 0) {
          size = m.state_size;
          values.running_from = m.from;
        }
        if (size == 0 || m.state_size != size || m.from != values.running_from ||
            m.state_offset != state.size())
          return Refuse("a damaged handshake", error);
        state.insert(state.end(), m.piece.begin(), m.piece.end());
        if (state.size() == size) return true;
        if (m.piece.empty()) return Refuse("a damaged handshake", error);
        break;
      case MessageType::kInput:  // the host's first keys may overtake the state
        early_.push_back(m);
        break;
      case MessageType::kClockPing:
      case MessageType::kClockPong:
        break;
      case MessageType::kRefuse:
        link_->Close();
        return error = m.reason, false;
      default:
        return Refuse("a damaged handshake", error);
    }
  }
}

void Session::SendState(double at, const std::vector<uint8_t>& state) {
  lockstep_.Restart(at);
  for (size_t offset = 0; offset == 0 || offset < state.size(); offset += kStatePieceBytes) {
    Message piece = Typed(MessageType::kState);
    piece.from = at;
    piece.state_size = static_cast<uint32_t>(state.size());
    piece.state_offset = static_cast<uint32_t>(offset);
    const size_t n = std::min(kStatePieceBytes, state.size() - offset);
    piece.piece.assign(state.begin() + static_cast<std::ptrdiff_t>(offset),
                       state.begin() + static_cast<std::ptrdiff_t>(offset + n));
    link_->Send(piece);
  }
  link_->Flush();
}

bool Session::GuestAway() const {
  return role_ == Role::kHost && options_.rejoin_limit > 0 && gone_ == kNothingHeard;
}

bool Session::TakeRejoiningGuest(double at, const std::string& high_scores,
                                 const std::vector<uint8_t>& state) {
  if (Seconds() - last_heard_ >= options_.rejoin_limit) Lose(WhyGone());
  if (!rejoin_listening_) {
    if (!link_->DropPeer()) Lose(WhyGone());
    rejoin_listening_ = true;
    wait_started_ = last_heard_;  // the notice counts from the last word of the guest
    std::fprintf(stderr, "quellmar: the other side went quiet; waiting for it to join again\n");
    std::fflush(stderr);
  }
  GoOnWaiting();
  std::string error;
  if (!link_->WaitConnected(10, error)) return false;
  handshake_limit_ = options_.handshake_limit;
  handshake_end_ = Seconds() + handshake_limit_;
  StartValues values = values_;
  values.high_scores = high_scores;
  const bool ok = GreetGuest(options_, values, JoinPoint::kPlay, error);
  handshake_end_ = 0;
  if (!ok) {
    if (!TurnAway(error)) Lose(WhyGone());
    return false;
  }
  link_->Settle();
  SendState(at, state);
  ForgetOldGuest();
  peer_ = link_->PeerAddress();
  std::fprintf(stderr, "quellmar: %s joined the running game\n", peer_.c_str());
  std::fflush(stderr);
  return true;
}

std::unique_ptr<Session> Session::Listen(const SessionOptions& options, std::string& error) {
  auto link = std::make_unique<UdpLink>();
  if (!link->Listen(options.port, error)) return nullptr;
  auto session = std::make_unique<Session>(Role::kHost, std::move(link));
  session->options_ = options;
  session->still_waiting_ = nullptr;  // the program goes on meanwhile: no window of the wait
  return session;
}

bool Session::GuestKnocks(int timeout_ms) {
  std::string error;
  return link_->WaitConnected(timeout_ms, error);
}

bool Session::GreetAtMenu(const StartValues& values, const std::string& busy, std::string& error) {
  bool ok = false;
  if (!busy.empty()) {
    error = busy;
    Tell(busy);
  } else {
    handshake_limit_ = options_.handshake_limit;
    handshake_end_ = Seconds() + handshake_limit_;
    ok = GreetGuest(options_, values, JoinPoint::kMenu, error);
    handshake_end_ = 0;
  }
  if (!ok) {
    TurnAway(error);
    return false;
  }
  link_->Settle();
  values_ = values;
  peer_ = link_->PeerAddress();
  last_heard_ = Seconds();
  std::fprintf(stderr, "quellmar: %s joined at the main menu\n", peer_.c_str());
  std::fflush(stderr);
  return true;
}

std::vector<input::KeyEvent> Session::OwnEventsToCome() const {
  std::vector<input::KeyEvent> events;
  for (const NetEvent& e : lockstep_.LocalToCome()) events.push_back(ToKeyEvent(e, e.time));
  return events;
}

// What was kept of the guest that went quiet: its hashes, pings, clock and the loss itself.
void Session::ForgetOldGuest() {
  own_hashes_.clear();
  peer_hashes_.clear();
  held_hashes_.clear();
  pings_out_.clear();
  time_sync_ = TimeSync();
  next_delay_ = -1;
  idle_received_.clear();
  idle_lost_ = false;
  idle_error_.clear();
  early_.clear();
  gone_.clear();
  gate_target_ = -1;
  rejoin_listening_ = false;
  last_heard_ = Seconds();
  EndWait();
}

void Session::Lose(const std::string& why) {
  link_->Close();
  throw ConnectionLost(why);
}

void Session::CheckHashes() {
  while (!own_hashes_.empty() && !peer_hashes_.empty()) {
    if (own_hashes_.front().first < peer_hashes_.front().first) {
      own_hashes_.pop_front();
    } else if (peer_hashes_.front().first < own_hashes_.front().first) {
      peer_hashes_.pop_front();
    } else {
      if (own_hashes_.front().second != peer_hashes_.front().second) {
        const long long frame = own_hashes_.front().first;
        Message refuse = Typed(MessageType::kRefuse);
        refuse.reason = "out of step";
        link_->Send(refuse);
        link_->Flush();
        Lose("out of step at frame " + std::to_string(frame));
      }
      own_hashes_.pop_front();
      peer_hashes_.pop_front();
    }
  }
}

// The host answers the guest's Esc as if its own player had pressed it, during play only.
void Session::PauseForGuest() {
  const int key = input::FocusLossKey();
  if (key == 0) return;
  const double at = std::max(platform::Now() + delay_, lockstep_.LocalAnnounced());
  lockstep_.AddLocal({at, NetEvent::kDown, static_cast<uint8_t>(key)});
  lockstep_.AddLocal({at, NetEvent::kUp, static_cast<uint8_t>(key)});
}

// Takes what the other side sent, waiting up to timeout_ms for it.
void Session::Receive(int timeout_ms) {
  // What came with the guest's welcome, then what was read while the clock slept, then the link.
  std::vector<Message> received = std::exchange(early_, {});
  for (Message& m : std::exchange(idle_received_, {})) received.push_back(std::move(m));
  std::string error = idle_error_;
  const bool alive = !idle_lost_ && link_->Poll(timeout_ms, received, error);
  if (!received.empty()) last_heard_ = Seconds();
  for (const Message& m : received) {
    switch (m.type) {
      case MessageType::kInput: {
        const Role peer = role_ == Role::kHost ? Role::kGuest : Role::kHost;
        for (const NetEvent& e : m.events)
          if (!PeerMaySend(peer, e)) Lose("the other side sent a key it may not press");
        if (!lockstep_.AcceptRemote(m, error)) Lose("the other side " + error);
        break;
      }
      case MessageType::kHash:
        if (peer_hashes_.size() >= kHashesKept) peer_hashes_.pop_front();
        peer_hashes_.emplace_back(m.frame, m.hash);
        CheckHashes();
        break;
      case MessageType::kPause:
        if (role_ == Role::kHost) PauseForGuest();
        break;
      case MessageType::kRefuse:
        Lose(m.reason == "out of step" ? "out of step" : "the other side gave up: " + m.reason);
      case MessageType::kBye:
        gone_ = kOtherSideLeft;
        break;
      case MessageType::kPing:  // a waiting side saying it is there
        break;
      case MessageType::kClockPing:
      case MessageType::kClockPong:
      case MessageType::kDelay:
        TakeClockMessage(m);
        break;
      default:
        Lose("the other side broke the protocol");
    }
  }
  if (!alive && gone_.empty()) gone_ = error;
  last_look_ = Seconds();
}

// "The other side left" only when it said goodbye; a side that went quiet is told as such, with
// the time since its last message.
std::string Session::WhyGone() const {
  if (gone_ != kNothingHeard) return gone_;
  return "nothing heard for " + std::to_string(std::lround(Seconds() - last_heard_)) + " s";
}

// Lockstep: the other side's stream covers target. Playing ahead: or target lies within the
// window beyond what it covers (a side gone plays on only as far as its keys cover).
bool Session::MayPass(double target) const {
  if (lockstep_.CanPass(target)) return true;
  // A guest gone quiet in the middle of play: its keys end where they stopped, and play goes on to
  // the next frame's start, where it holds for a new guest.
  if (play_ahead_ > 0 && GuestAway()) return true;
  return play_ahead_ > 0 && gone_.empty() && lockstep_.LocalAnnounced() > target &&
         target < lockstep_.RemoteComplete() + play_ahead_;
}

bool Session::Gate(double target) {
  if (target != gate_target_) {
    gate_target_ = target;
    gate_waited_ = false;
    ++waits_;
    KeepTime(target);
    SendInput(target + delay_);
    Receive(0);
  } else if (Seconds() - last_input_sent_ > kResendSeconds) {
    SendInput(lockstep_.LocalAnnounced());
  }
  if (MayPass(target)) return EndWait();
  if (!gone_.empty()) Lose(WhyGone());
  if (!gate_waited_) ++waits_that_waited_;
  if (!gate_waited_ && play_ahead_ > 0) ++play_waits_that_waited_;
  gate_waited_ = true;
  Receive(1);
  return MayPass(target) ? EndWait() : GoOnWaiting();
}

// This side's input message, announcing its stream complete before until: unreliable, since the
// next one carries the same events again until the other side acknowledges them.
void Session::SendInput(double until) {
  link_->Send(lockstep_.Announce(until), Delivery::kUnreliable);
  link_->Flush();
  last_input_sent_ = Seconds();
}

void Session::AddScript(const std::vector<input::KeyEvent>& script) {
  for (const input::KeyEvent& e : script) AddOwnEvent(e, e.time);
}

// One of this side's own events, to take effect on both sides at `at` (or as soon after as the
// stream allows): the guest's player 1 keys become player 2's, and each side keeps to its keys.
void Session::AddOwnEvent(const input::KeyEvent& event, double at) {
  at = std::max(at, lockstep_.LocalAnnounced());
  auto add = [&](NetEvent::Kind kind, int code) {
    if (code > 0 && code < platform::kKeyCount) lockstep_.AddLocal({at, kind, static_cast<uint8_t>(code)});
  };
  if (event.kind == input::KeyEvent::kType) {
    if (role_ != Role::kHost) return;  // names are the host's to type
    for (unsigned char c : event.text)
      if (c != 0) lockstep_.AddLocal({at, NetEvent::kType, c});
    return;
  }
  const NetEvent::Kind kind = event.kind == input::KeyEvent::kDown ? NetEvent::kDown : NetEvent::kUp;
  if (role_ == Role::kHost) {
    if (PeerMaySend(Role::kHost, {at, kind, static_cast<uint8_t>(event.scan_code)}))
      add(kind, event.scan_code);
    return;
  }
  add(kind, GuestKeyToPlayer2(event.scan_code));
}

void Session::RouteLiveEvent(const input::KeyEvent& event) {
  if (role_ == Role::kGuest && event.kind != input::KeyEvent::kType && event.scan_code == platform::kKeyEsc) {
    if (event.kind == input::KeyEvent::kDown) link_->Send(Typed(MessageType::kPause));
    return;
  }
  AddOwnEvent(event, event.time + delay_);
}

void Session::NoteFrame(long long frame, uint64_t (*state_hash)()) {
  if (frame % kHashEvery != 0) return;
  if (!holding_hashes_) return SendHash(frame, state_hash());
  DropHashesFrom(frame);
  held_hashes_.emplace_back(frame, state_hash());
}

void Session::SendHash(long long frame, uint64_t value) {
  Message hash = Typed(MessageType::kHash);
  hash.frame = frame;
  hash.hash = value;
  link_->Send(hash);
  if (own_hashes_.size() >= kHashesKept) own_hashes_.pop_front();
  own_hashes_.emplace_back(frame, hash.hash);
  CheckHashes();
}

void Session::HoldHashes(bool on) {
  if (!on) ReleaseHashes(std::numeric_limits<long long>::max());
  holding_hashes_ = on;
}

void Session::ReleaseHashes(long long up_to_frame) {
  while (!held_hashes_.empty() && held_hashes_.front().first <= up_to_frame) {
    const auto [frame, value] = held_hashes_.front();
    held_hashes_.pop_front();
    SendHash(frame, value);
  }
}

void Session::DropHashesFrom(long long frame) {
  while (!held_hashes_.empty() && held_hashes_.back().first >= frame) held_hashes_.pop_back();
}

std::vector<input::KeyEvent> Session::TakeDueEvents(double now) {
  std::vector<input::KeyEvent> due;
  for (const NetEvent& e : lockstep_.TakeDue(now)) due.push_back(ToKeyEvent(e, now));
  return due;
}

std::string Session::Describe() const {
  return std::string(role_ == Role::kHost ? "HOST " : "GUEST ") + peer_;
}

double Session::ShareOfWaitsThatWaited() const {
  return waits_ > 0 ? static_cast<double>(waits_that_waited_) / waits_ : 0;
}

void Session::Stop() {
  if (link_->Connected()) {
    // The last keys reliably before the goodbye: the other side plays on as far as they cover.
    link_->Send(lockstep_.Announce(lockstep_.LocalAnnounced()));
    link_->Send(Typed(MessageType::kBye));
    link_->Flush();
  }
  link_->Close();
}

}  // namespace net
