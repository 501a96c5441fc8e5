/*
 * Lets a host that lost its guest take a new one while it keeps running. ListenForAnotherGuest
 * opens the listening session, starts answering network searches and installs a wait gate. At each
 * wait of the clock the gate checks for a knocking guest and greets it, throwing GuestJoined once
 * the greeting succeeds. TakeJoinedGuest then hands the session to the caller and ends the
 * listening, which StopListening also does alone. All of these share the file's listener,
 * responder, loss flag and seed.
 */
#include "app/host_listener.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "files/files.h"
#include "files/folders.h"
#include "frontend/hs_file.h"
#include "net/discovery.h"
#include "pilot/screen_up.h"
#include "platform/clock.h"
#include "state/switches.h"

namespace app {
namespace {

std::unique_ptr<net::Session> listener;
net::DiscoveryResponder responder;
bool showing_loss = false;
uint64_t start_seed = 0;

// Before the clock moves: a guest that came is greeted (at the menus) or refused (in a game).
bool LookForAGuest(double) {
  if (!listener || !listener->GuestKnocks(0)) return true;
  // A guest is accepted while the loss is still shown, or at the menus; anywhere else
  // kHostIsPlaying goes with the greeting as the refusal.
  const bool at_menu = showing_loss || pilot::CurrentScreen() == pilot::Screen::kMenus;
  std::string error;
  // HostStartValues is called at greeting time, so the guest gets the settings and the high-score
  // table as they stand now.
  if (listener->GreetAtMenu(
          HostStartValues(start_seed, {state::switches.autopilot, state::switches.invulnerable}),
          at_menu ? "" : kHostIsPlaying, error))
    throw GuestJoined{};
  return true;
}

}  // namespace

net::StartValues HostStartValues(uint64_t seed, const net::SharedSwitches& switches) {
  net::StartValues values;
  values.seed = seed;
  // The read is capped at kMaxSettingsBytes.
  const std::vector<uint8_t> settings =
      files::ReadFileBytes(files::GamePath("data/setup.dat"), files::kMaxSettingsBytes);
  values.settings.assign(settings.begin(), settings.end());
  const std::vector<uint8_t> table = frontend::HighScoreFileBytes();
  values.high_scores.assign(table.begin(), table.end());
  values.switches = switches;
  return values;
}

void ListenForAnotherGuest(const net::SessionOptions& options, uint16_t discovery_port, uint64_t seed) {
  start_seed = seed;
  std::string error;
  listener = net::Session::Listen(options, error);
  if (!listener) {
    std::fprintf(stderr, "quellmar: no other guest can join: %s\n", error.c_str());
    return;
  }
  if (!responder.Start(discovery_port, net::MachineName(), options.port, error))
    std::fprintf(stderr, "quellmar: this game cannot be found by searching: %s\n", error.c_str());
  // Installed only once the listener exists; a responder that failed to start costs only the
  // searches.
  platform::SetWaitGate(LookForAGuest);
}

void SetShowingTheLoss(bool showing) { showing_loss = showing; }

std::unique_ptr<net::Session> TakeJoinedGuest() {
  // The session is moved out before StopListening, whose reset() would otherwise destroy it.
  std::unique_ptr<net::Session> joined = std::move(listener);
  StopListening();
  return joined;
}

void StopListening() {
  responder.Stop();
  listener.reset();
  platform::SetWaitGate(nullptr);
}

}  // namespace app
