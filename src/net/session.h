#pragma once
// Network play: two copies of the game, one per machine, in lockstep on the program clock. The
// host leads the menus and plays player 1; the guest plays player 2 with player 1's keys on its
// own keyboard. Both apply the same key events at the same program times, so both play the same
// game; a hash of the state of play, compared every second, proves it.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "input/key_events.h"
#include "net/input_delay.h"
#include "net/link.h"
#include "net/lockstep.h"
#include "net/protocol.h"
#include "net/round_trips.h"
#include "net/time_sync.h"

namespace net {

enum class Role { kNone, kHost, kGuest };

// How long a host in the middle of play holds the game for a guest that went quiet to come back
// (counted from the last word heard from it), seconds.
constexpr double kRejoinSeconds = 60;

struct SessionOptions {
  Role role = Role::kNone;
  std::string host;  // the guest's host name or address
  uint16_t port = 0;
  double delay = -1;  // the input delay in seconds; < 0: chosen from the measured round trip
  // How many frames play may run ahead of the other side's keys (--net-rollback; 0: lockstep):
  // the host's delay need not cover what rollback covers.
  int rollback_frames = 8;
  std::string version;  // the game's exact version; both sides must have the same
  // Host: a guest has this long, seconds, from its connection to the end of the handshake, or it is
  // turned away (and the host waits on for another).
  double handshake_limit = 5;
  // Host: how long play holds for a new guest once the one playing went quiet (kRejoinSeconds;
  // 0: the game ends at once, as when it said goodbye).
  double rejoin_limit = kRejoinSeconds;
  // Called about ten times a second while the handshake waits for the other side (the window shows
  // the wait); false gives up (the player closed the window). Null: wait without it.
  bool (*still_waiting)() = nullptr;
};

// The reason Connect gives when still_waiting gave up.
constexpr const char* kGaveUp = "given up";

// What both sides start from; the host's own values, the guest's from the host.
struct StartValues {
  uint64_t seed = 0;
  std::string settings;     // the settings file's bytes
  std::string high_scores;  // the high-score file's bytes
  SharedSwitches switches;  // the test switches must be the same on both sides
  // Guest: the state of the game the host is in the middle of, when it joins one (empty when both
  // start at the main menu), and the program time of the frame it is of.
  JoinPoint joins = JoinPoint::kStart;
  std::vector<uint8_t> running_game;
  double running_from = 0;
};

// Thrown out of a wait when the other side is gone ("the other side left" when it said goodbye,
// "nothing heard for N s" when it went quiet, or a broken rule);
// the program catches it and goes back to the main menu.
struct ConnectionLost : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Session {
 public:
  // A session over a link already made (the loopback in tests); Handshake comes next.
  Session(Role role, std::unique_ptr<Link> link);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Opens the UDP link the options ask for (the host listens for one guest, the guest connects)
  // and shakes hands over it. Null with a one-line reason on failure.
  static std::unique_ptr<Session> Open(const SessionOptions& options, StartValues& values,
                                       std::string& error);
  // The handshake checks the protocol and the version on both sides, measures the round trip
  // and hands the host's start values to the guest (values is the host's input and the guest's
  // output). False with a one-line reason (a version mismatch, no answer, ...); the other side is
  // told why when it can be.
  bool Handshake(const SessionOptions& options, StartValues& values, std::string& error);

  // This side's key-script events (scan codes of player 1 for the guest); they keep their times,
  // being known ahead.
  void AddScript(const std::vector<input::KeyEvent>& script);
  // Before the clock moves to target: this side's events before target + delay go out, then the
  // clock may pass (true) only once the other side's have come in. Called again for as long as
  // it answers false; each call waits at most a millisecond for packets. Throws ConnectionLost.
  bool Gate(double target);
  // Rollback: while window > 0 (seconds), Gate also lets the clock pass a moment the other side's
  // stream does not cover yet, as long as it lies less than window beyond what it covers; the
  // other side's keys are predicted meanwhile (nothing new pressed). 0: plain lockstep.
  void PlayAhead(double window) { play_ahead_ = window; }
  // The time of the earliest key of the other side that came for a wait already passed, or -1;
  // Rewind(to), to before it, makes every key taken after to due again (see Lockstep).
  double MispredictedFrom() const { return lockstep_.MispredictedFrom(); }
  void Rewind(double to) { lockstep_.Rewind(to); }
  // Takes what has come from the other side, without waiting. Throws ConnectionLost.
  void Listen() { Receive(0); }
  // True when the other side's keys up to and including t are all in (a wait at t is final).
  bool Covers(double t) const {
    return lockstep_.CanPass(t) && (lockstep_.MispredictedFrom() < 0 || lockstep_.MispredictedFrom() > t);
  }
  // Rollback's count: frames played again at once, noted by whoever plays them again.
  void NoteRollback(long long frames) {
    ++rollbacks_;
    longest_rollback_ = std::max(longest_rollback_, frames);
  }
  long long Rollbacks() const { return rollbacks_; }
  long long LongestRollback() const { return longest_rollback_; }
  // A live key of this side: delayed, then applied on both sides alike. The guest's Esc asks the
  // host to pause instead.
  void RouteLiveEvent(const input::KeyEvent& event);
  // At the end of every wait: the events of both sides due by now, in the same order on both.
  std::vector<input::KeyEvent> TakeDueEvents(double now);
  // After every frame of play: every 33rd, state_hash() (the hash of the state of play) is sent
  // and compared with the other side's of the same frame. Throws ConnectionLost on a difference.
  void NoteFrame(long long frame, uint64_t (*state_hash)());
  // Rollback: while on, the hashes of NoteFrame are held (a frame noted again, played again,
  // replaces its hash) until ReleaseHashes(frame) sends those up to that frame, confirmed, or
  // DropHashesFrom(frame) forgets those from that frame on. Off sends the held ones first.
  void HoldHashes(bool on);
  void ReleaseHashes(long long up_to_frame);
  void DropHashesFrom(long long frame);
  // Right after the handshake, the clock at now: this side's stream as far as the delay covers it
  // goes out at once, so that the other side's first wait is not held up by what this side still
  // does before its own first wait (opening the sound, the first screen).
  void AnnounceStart(double now) { SendInput(now + delay_); }
  // Ends the session: says goodbye and closes (normal shutdown, or after a loss).
  void Stop();
  // Host: the guest went quiet (it said no goodbye) and a new one may still take its place. Play
  // then goes on to the start of the next frame (the guest's keys end where they stopped), where
  // the game holds for TakeRejoiningGuest.
  bool GuestAway() const;
  // The other side went quiet (it said no goodbye): it may still be there to join again.
  bool PeerWentQuiet() const { return gone_ == kNothingHeard; }
  // Host, while GuestAway(), at the start of a frame all of whose keys are settled: listens for a
  // new guest, with the wait's notice, for a moment. True once one passed the handshake (told that
  // it joins a running game) and got state, the game's state at program time at, and high_scores,
  // the high-score file's bytes now: both sides' keys then start afresh from at. False while none
  // came yet (call again); one that fails the handshake is turned away as at the start. Throws
  // ConnectionLost ("nothing heard for N s") once the rejoin limit has passed since the old guest
  // was last heard.
  bool TakeRejoiningGuest(double at, const std::string& high_scores, const std::vector<uint8_t>& state);

  // A host that lost its guest listens for another on the options' port (no handshake yet); null
  // with a reason when the port cannot be had.
  static std::unique_ptr<Session> Listen(const SessionOptions& options, std::string& error);
  // Such a host: waits up to timeout_ms (0: only what has come) for a guest to connect; true when
  // one did. Then GreetAtMenu: with busy empty, the handshake (the guest told it joins at the main
  // menu; values the host's start values now), true once passed; with busy, the guest is refused
  // with busy as the reason. False with the reason it failed (the host listens on meanwhile).
  bool GuestKnocks(int timeout_ms);
  bool GreetAtMenu(const StartValues& values, const std::string& busy, std::string& error);
  // The host, to a guest that passed the handshake to join a game running (or its menu): the
  // game's state at program time at, in reliable pieces; both sides' keys start afresh from at.
  void SendState(double at, const std::vector<uint8_t>& state);
  // This side's own events that have not taken effect yet (its script's keys still to come), for
  // the program to keep when the session ends.
  std::vector<input::KeyEvent> OwnEventsToCome() const;

  Role role() const { return role_; }
  // "HOST 1.2.3.4:27960" or "GUEST 1.2.3.4:27960": for the window title and the main menu.
  std::string Describe() const;
  // The input delay in use, seconds. Unless --net-delay fixed it, the host moves it with the round
  // trips measured during play and tells the guest, both changing at the same program time.
  double InputDelay() const { return delay_; }
  // The round trip: the high percentile of the recent ones (RoundTrips), seconds; before any, the
  // handshake's (the link's own estimate on the guest).
  double MeasuredRoundTrip() const;
  // The longest single wait at the gate so far, real seconds.
  double LongestWait() const { return longest_wait_; }
  // How far this side's clock runs ahead of the other's in real time, seconds (negative: behind).
  double Ahead() const { return time_sync_.Ahead(); }
  // The window's notice of a long wait: called with the line to show ("Waiting for the other
  // player 2.4 s") about ten times a second once a wait at the gate has lasted kNoticeAfter, and
  // with "" when play goes on after it was shown. Null: nothing shown.
  void SetWaitNotice(void (*show)(const std::string& line)) { wait_notice_ = show; }
  // While a window's clock sleeps between frames (platform::SetRealTimeIdle): reads the link and
  // answers the other side's pings at once, keeping the rest for the gate. Never throws.
  void ReadWhileIdle();
  // Waits, as a share of all waits, on which the clock had to wait for the other side.
  double ShareOfWaitsThatWaited() const;
  // The frames whose clock had to wait for the other side.
  long long FramesThatWaited() const { return waits_that_waited_; }
  // The same two during play ahead (rollback) only: the menus, prompts and screens sliding in keep
  // the lockstep and wait whenever the way there is longer than the delay; play should not.
  long long PlayFramesThatWaited() const { return play_waits_that_waited_; }
  double LongestPlayWait() const { return longest_play_wait_; }
  // The waits at the gate long enough to show the notice (kNoticeAfter): the freezes a player saw.
  long long LongWaits() const { return long_waits_; }
  // The input delay at the last wait during play ahead, seconds (0: none yet).
  double PlayDelay() const { return play_delay_; }

 private:
  bool StillWaiting(std::string& error);
  bool NextMessage(Message& out, std::string& error);
  bool Refuse(const std::string& reason, std::string& error);
  bool Tell(const std::string& reason);
  bool TurnAway(const std::string& why);
  bool GreetGuest(const SessionOptions& options, const StartValues& values, JoinPoint joins,
                  std::string& error);
  bool TakeRunningGame(StartValues& values, std::string& error);
  void ForgetOldGuest();
  bool HostHandshake(const SessionOptions& options, const StartValues& values, std::string& error);
  bool GuestHandshake(const SessionOptions& options, StartValues& values, std::string& error);
  [[noreturn]] void Lose(const std::string& why);
  std::string WhyGone() const;
  void CheckHashes();
  void PauseForGuest();
  void Receive(int timeout_ms);
  void AddOwnEvent(const input::KeyEvent& event, double at);
  // The time kept during play (session_timing.cpp): pings, the adaptive delay, the pacing, the
  // notice of a long wait.
  void KeepTime(double target);
  void TakeClockMessage(const Message& m);
  void FollowRoundTrips(double target);
  bool EndWait();
  bool GoOnWaiting();
  void SendInput(double until);
  bool MayPass(double target) const;

  Role role_;
  std::unique_ptr<Link> link_;
  SessionOptions options_;         // the handshake's, kept for a guest that comes back
  StartValues values_;             // the host's, likewise
  bool rejoin_listening_ = false;  // the host listens for a new guest in the middle of play
  bool (*still_waiting_)() = nullptr;
  Lockstep lockstep_;
  double delay_;
  double round_trip_ = 0;
  std::string peer_;
  long long waits_ = 0;
  long long waits_that_waited_ = 0;
  long long play_waits_that_waited_ = 0;
  std::deque<std::pair<long long, uint64_t>> own_hashes_, peer_hashes_;
  bool holding_hashes_ = false;
  std::deque<std::pair<long long, uint64_t>> held_hashes_;  // by frame, oldest first
  void SendHash(long long frame, uint64_t value);
  std::vector<Message> handshake_queue_;
  std::vector<Message> early_;  // what came with or before the welcome, for play
  double handshake_end_ = 0;    // the host's limit for the guest's handshake (0: none)
  double handshake_limit_ = 0;
  // Why the other side is gone, once it is: the clock goes on while the events it sent before
  // leaving cover the way, and the loss is raised when they no longer do.
  std::string gone_;
  double last_heard_ = 0;    // when the last message from the other side came
  double gate_target_ = -1;  // the wait the gate is holding, and whether it had to hold it
  bool gate_waited_ = false;
  // The time kept during play (session_timing.cpp).
  struct PingOut {
    uint64_t id;
    double real, schedule;  // when it went, in real time and on this side's schedule
  };
  std::deque<PingOut> pings_out_;
  uint64_t last_ping_id_ = 0;
  double next_ping_ = 0;  // real time of the next ping
  double last_look_ = 0;  // real time the link was last read
  RoundTrips round_trips_;
  TimeSync time_sync_;
  bool delay_fixed_ = false;       // --net-delay
  DelayRule delay_rule_{0, 1, 0};  // the host's, made at the handshake
  double next_delay_ = -1;         // a change of the delay told, and the program time it holds from
  double next_delay_from_ = 0;
  double last_frame_kept_ = -1;         // the target of the last frame counted
  std::vector<Message> idle_received_;  // read while idle, for the gate
  bool idle_lost_ = false;              // and the link's loss, if it came then
  std::string idle_error_;
  double wait_started_ = 0;  // real time the gate's current wait began (0: not waiting)
  double longest_wait_ = 0;
  double longest_play_wait_ = 0;
  long long long_waits_ = 0;
  double play_delay_ = 0;
  double notice_shown_ = 0;  // real time the wait's notice was last shown
  bool notice_up_ = false;
  void (*wait_notice_)(const std::string& line) = nullptr;
  double last_input_sent_ = 0;  // when this side last sent its input
  double play_ahead_ = 0;       // the rollback window, seconds (0: lockstep)
  long long rollbacks_ = 0, longest_rollback_ = 0;
};

// The guest's translation of its own keys: player 1's play keys become player 2's (as the game's
// own controls have them); 0 for keys the guest may not press. Esc is handled apart (it asks the
// host to pause).
int GuestKeyToPlayer2(int scan_code);
// Whether an event from the other side is one that side may send: the guest only player 2's play
// keys, the host anything but them.
bool PeerMaySend(Role peer, const NetEvent& event);

}  // namespace net
