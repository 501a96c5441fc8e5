#pragma once
// Network play: two copies of the game, one per machine, in lockstep on the program clock. The
// host leads the menus and plays player 1; the guest plays player 2 with player 1's keys on its
// own keyboard. Both apply the same key events at the same program times, so both play the same
// game; a hash of the state of play, compared every second, proves it.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "input/key_events.h"
#include "net/protocol.h"

namespace net {

enum class Role { kNone, kHost, kGuest };

struct SessionOptions {
  Role role = Role::kNone;
  std::string host;  // the guest's host name or address
  uint16_t port = 0;
  double delay = -1;    // the input delay in seconds; < 0: chosen from the measured round trip
  std::string version;  // the game's exact version; both sides must have the same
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
  bool autopilot = false;   // the test switches must be the same on both sides
  bool invulnerable = false;
};

// Thrown out of a wait when the other side is gone (left, silent for 4 s, or breaking the rules);
// the program catches it and goes back to the main menu.
struct ConnectionLost : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Connects: the host waits for one guest, the guest connects; the handshake checks the protocol
// and the version on both sides, measures the round trip and hands the host's start values to
// the guest (values is the host's input and the guest's output). False with a one-line reason
// (a version mismatch, no answer, ...); nothing is installed then.
bool Connect(const SessionOptions& options, StartValues& values, std::string& error);

// Installs the lockstep into the platform: local key events go through the input delay to both
// sides, the clock waits for the other side's events, and the events of both apply at the same
// times. script: this side's key-script events (scan codes of player 1 for the guest).
void Start(std::vector<input::KeyEvent> script);

// True while a session runs.
bool Active();
Role CurrentRole();
// "HOST 1.2.3.4:27960" or "GUEST 1.2.3.4:27960": for the window title and the main menu.
std::string Describe();
// The input delay in use, seconds.
double InputDelay();
// The round trip measured at the handshake, seconds.
double MeasuredRoundTrip();
// Waits, as a share of all waits, on which the clock had to wait for the other side.
double ShareOfWaitsThatWaited();

// Ends the session: says goodbye and closes (normal shutdown, or after a loss).
void Stop();

// The guest's translation of its own keys: player 1's play keys become player 2's; 0 for keys the
// guest may not press. Esc is handled apart (it asks the host to pause).
int GuestKeyToPlayer2(int scan_code);
// Whether an event from the other side is one that side may send: the guest only player 2's play
// keys, the host anything but them.
bool PeerMaySend(Role peer, const NetEvent& event);

}  // namespace net
