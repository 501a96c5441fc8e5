#pragma once
// A host that lost its guest listens for another: while it shows the loss and while it is back at
// its menus (answering searches of the local network meanwhile). One that joins then starts a new
// session with it at the main menu; while the host plays a game of its own, one is refused.
#include <cstdint>
#include <memory>

#include "net/session.h"

namespace app {

// Thrown out of a wait of the clock once a guest passed the handshake; the program takes the
// session (TakeJoinedGuest) and starts the main menu again with it.
struct GuestJoined {};

// What a guest is told when it comes while the host plays a game of its own.
constexpr const char* kHostIsPlaying =
    "the host is playing a game of its own; join when it is back at its menu";

// The host's start values as they stand now (the table and the settings file may have changed
// since the program started): seed and switches as given, the files' bytes read now.
net::StartValues HostStartValues(uint64_t seed, const net::SharedSwitches& switches);
// Listens on the options' port (and answers searches on discovery_port) for a guest; the wait gate
// looks at every wait whether one came. A port that cannot be had is told on stderr, and the
// program goes on without listening.
void ListenForAnotherGuest(const net::SessionOptions& options, uint16_t discovery_port, uint64_t seed);
// While the loss is shown, a guest is taken as at the menu (the menu comes next).
void SetShowingTheLoss(bool showing);
// The session with the guest that joined (null when none did); the listening ends.
std::unique_ptr<net::Session> TakeJoinedGuest();
// Stops listening, if it listens.
void StopListening();

}  // namespace app
