#pragma once
// Where network play meets the rest of the program: the platform's clock and key stream and the
// recorder's frames. The one place that installs and removes its hooks.
#include "net/session.h"

namespace net {

// Puts session into the program: the clock waits at its gate, it is the key stream's network
// source (it takes the live keys and applies the events of both sides as they fall due), and every frame of
// play is offered to it with the hash of the state of play. Null takes the session out and the hooks off
// again. The session must outlive its attachment.
void AttachToPlatform(Session* session);

}  // namespace net
