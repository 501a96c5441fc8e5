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
#include "net/link.h"
#include "net/lockstep.h"
#include "net/protocol.h"

namespace net {

enum class Role { kNone, kHost, kGuest };

struct SessionOptions {
  Role role = Role::kNone;
  std::string host;  // the guest's host name or address
  uint16_t port = 0;
  double delay = -1;    // the input delay in seconds; < 0: chosen from the measured round trip
  std::string version;  // the game's exact version; both sides must have the same
  // Host: a guest has this long, seconds, from its connection to the end of the handshake, or it is
  // turned away (and the host waits on for another).
  double handshake_limit = 5;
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
  // Ends the session: says goodbye and closes (normal shutdown, or after a loss).
  void Stop();

  Role role() const { return role_; }
  // "HOST 1.2.3.4:27960" or "GUEST 1.2.3.4:27960": for the window title and the main menu.
  std::string Describe() const;
  // The input delay in use, seconds.
  double InputDelay() const { return delay_; }
  // The round trip measured at the handshake, seconds.
  double MeasuredRoundTrip() const { return round_trip_; }
  // Waits, as a share of all waits, on which the clock had to wait for the other side.
  double ShareOfWaitsThatWaited() const;
  // The frames whose clock had to wait for the other side.
  long long FramesThatWaited() const { return waits_that_waited_; }

 private:
  bool StillWaiting(std::string& error);
  bool NextMessage(Message& out, std::string& error);
  bool Refuse(const std::string& reason, std::string& error);
  bool Tell(const std::string& reason);
  bool GreetGuest(const SessionOptions& options, const StartValues& values, std::string& error);
  bool HostHandshake(const SessionOptions& options, const StartValues& values, std::string& error);
  bool GuestHandshake(const SessionOptions& options, StartValues& values, std::string& error);
  [[noreturn]] void Lose(const std::string& why);
  std::string WhyGone() const;
  void CheckHashes();
  void PauseForGuest();
  void Receive(int timeout_ms);
  void AddOwnEvent(const input::KeyEvent& event, double at);
  void SendInput(double until);
  bool MayPass(double target) const;

  Role role_;
  std::unique_ptr<Link> link_;
  bool (*still_waiting_)() = nullptr;
  Lockstep lockstep_;
  double delay_;
  double round_trip_ = 0;
  std::string peer_;
  long long waits_ = 0;
  long long waits_that_waited_ = 0;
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
  double last_input_sent_ = 0;  // when this side last sent its input
  double play_ahead_ = 0;       // the rollback window, seconds (0: lockstep)
  long long rollbacks_ = 0, longest_rollback_ = 0;
};

// The input delay, seconds, for a measured round trip (seconds): a frame when the round trip is
// under a frame (a LAN), two beyond; fixed (--net-delay) when it is >= 0. The one place the delay
// is chosen.
double ChooseInputDelay(double round_trip, double fixed);

// The guest's translation of its own keys: player 1's play keys become player 2's (as the game's
// own controls have them); 0 for keys the guest may not press. Esc is handled apart (it asks the
// host to pause).
int GuestKeyToPlayer2(int scan_code);
// Whether an event from the other side is one that side may send: the guest only player 2's play
// keys, the host anything but them.
bool PeerMaySend(Role peer, const NetEvent& event);

}  // namespace net
