#pragma once
// Joining a game found on the local network: the search, the chooser in the window, and the main
// menu's way in (a fresh copy of the program started as the guest).
#include <cstdint>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "platform/raw_input.h"

namespace app {

enum class LanChoice { kChosen, kGivenUp, kNoneFound, kWindowClosed, kFailed };

// Looks for hosts answering on discovery_port. Headless: every host found named on stderr, one a
// line, and the first one chosen (kNoneFound with a one-line reason when none answered). In the window,
// outside the program clock: the hosts found, chosen with Up/Down and Enter (Enter on an empty list looks
// again), Esc gives up; a pad does the same (AddPadPresses). The keys pressed in the chooser go no further;
// their releases do, so no key stays held. kFailed with a reason when the network cannot be searched at all.
LanChoice ChooseLanGame(uint16_t discovery_port, bool headless, std::string& host, uint16_t& port,
                        std::string& error);
// With network play possible and no other copy involved (a window run that is not a recording played
// back and has no session): the main menu offers "JOIN A GAME ON THIS NETWORK" on its own key, which
// runs the chooser and, once a game is chosen, ends this run through the normal shutdown and then
// starts a fresh copy of the program as its guest (with this run's --window, --fullscreen and
// --data-dir): a game under way cannot take the host's seed, table and clock. Otherwise the menu
// offers nothing.
void OfferJoinFromMainMenu(const CommandLine& cl);
// A pad's presses as the chooser's keys, added to pressed in this order: up and down move (kKeyUp,
// kKeyDown), A or Start joins (kKeyEnter), B gives up (kKeyEsc). A button held in both reads is
// no new press.
void AddPadPresses(const platform::PadState& was, const platform::PadState& now, std::vector<int>& pressed);
// The arguments the fresh copy gets (without the program's name).
std::vector<std::string> GuestCopyArguments(const CommandLine& cl, const std::string& host, uint16_t port);

}  // namespace app
