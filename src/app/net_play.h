#pragma once
// Network play in the program's flow: connecting before the clock starts, and the main menu that
// a lost connection returns to.
#include <cstdint>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "input/key_events.h"

namespace app {

enum class Connection { kReady, kFailed, kWindowClosed };
// With --host or --join: connects and agrees on what both sides start from, the open window
// showing the wait ("Waiting for host"). The host's seed is seed (in), the guest's comes from the
// host (out); the guest keeps the host's high-score table in memory and takes its test switches.
// --join without an address looks for hosts on the local network first (headless: the first found;
// in the window: the player's choice, Esc counting as the window closed). A waiting host answers
// such searches. kFailed with a one-line reason; kWindowClosed when the player closed the window
// meanwhile; kReady at once without either option (a window run then offers the main menu's join
// line: app::OfferJoinFromMainMenu).
Connection ConnectForNetworkPlay(const CommandLine& given, uint64_t& seed, std::string& error);
// Installs the lockstep once the platform runs (with this side's key script), or the script alone
// without network play.
void StartKeys(std::vector<input::KeyEvent> script);
// Network play keeps the game's own keys on both sides (arrows and Enter, S F E D Q), so that both
// read the same keys alike; each side's pads still drive the players its controls.cfg names.
void UseGameKeysInNetworkPlay();
// "Quellmar HOST 1.2.3.4:27960" and the like: what the window title adds in network play; empty
// without it.
std::string NetworkTitle();
// The logo, then the main menu for good: when the other side is lost, says "Connection lost" (and
// why) on the screen and stderr, ends the session and starts the menu again as a game of one's own.
[[noreturn]] void RunLogoAndMainMenu();
// Ends a session that runs (the normal shutdown), saying goodbye to the other side.
void EndNetworkPlay();
// The program's shutdown: any session ended first, then the usual one.
[[noreturn]] void ShutdownAfterNetworkPlay();
// " net_delay=... net_rtt=... net_waited=... net_frames_waited=... net_longest_wait=..." for --stats in
// network play (the session running, or the last one, ended before the line is written); empty without one.
std::string NetworkStats();

}  // namespace app
