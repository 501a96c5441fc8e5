#include "app/net_play.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <thread>
#include <utility>

#include "app/audio.h"
#include "app/host_listener.h"
#include "app/lan_join.h"
#include "app/net_rollback.h"
#include "app/notice_screen.h"
#include "app/running_game.h"
#include "app/startup.h"
#include "app/version.h"
#include "app/wait_overlay.h"
#include "frontend/hs_file.h"
#include "frontend/main_menu.h"
#include "frontend/screen_common.h"
#include "frontend/screens.h"
#include "game/play_frame.h"
#include "input/controls.h"
#include "input/key_events.h"
#include "input/key_script.h"
#include "input/keyboard.h"
#include "net/discovery.h"
#include "net/platform_hooks.h"
#include "net/session.h"
#include "net/session_clock.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/raw_input.h"
#include "platform/screen.h"
#include "render/present.h"
#include "render/text.h"
#include "state/switches.h"

namespace app {
namespace {

// The session of network play, from the connection to its end; null without one.
std::unique_ptr<net::Session> session;
// Its rollback during play, while the session runs.
std::unique_ptr<NetRollback> rollback;
// How far play may run ahead of the other side's keys, in frames of play (--net-rollback).
int rollback_frames = 8;
// The guest that joined a game in the middle of play or at the host's menu: its state, until the
// game takes it up, and where it joined.
std::vector<uint8_t> running_game;
net::JoinPoint running_joins = net::JoinPoint::kStart;
// The guest's options: it joins again by itself after its host went quiet.
net::SessionOptions guest_options;
// The host's options and seed, and where it answers searches: it listens again after a loss.
net::SessionOptions host_options;
uint64_t host_seed = 0;
uint16_t host_discovery_port = 0;

// How long a host holds play for a guest that went quiet: net::kRejoinSeconds, or for the tests
// the seconds in QUELLMAR_REJOIN_SECONDS (no player's setting: a test cannot wait a minute).
double RejoinLimit() {
  const char* given = std::getenv("QUELLMAR_REJOIN_SECONDS");
  if (!given) return net::kRejoinSeconds;
  char* end = nullptr;
  const double seconds = std::strtod(given, &end);
  return end != given && *end == 0 && seconds >= 0 && seconds <= net::kRejoinSeconds ? seconds
                                                                                     : net::kRejoinSeconds;
}

// The --stats fields of a session.
std::string StatsOf(const net::Session& s) {
  char text[360];
  std::snprintf(
      text, sizeof text,
      " net_delay=%.1fms net_rtt=%.2fms net_waited=%.4f net_frames_waited=%lld net_longest_wait=%.1fms"
      " net_play_frames_waited=%lld net_longest_play_wait=%.1fms net_rollbacks=%lld "
      "net_rollback_longest=%lld net_long_waits=%lld net_play_delay=%.1fms",
      s.InputDelay() * 1000, s.MeasuredRoundTrip() * 1000, s.ShareOfWaitsThatWaited(), s.FramesThatWaited(),
      s.LongestWait() * 1000, s.PlayFramesThatWaited(), s.LongestPlayWait() * 1000, s.Rollbacks(),
      s.LongestRollback(), s.LongWaits(), s.PlayDelay() * 1000);
  return text;
}

// The last session's --stats fields, kept when it ends: the stats line is written after it.
std::string ended_session_stats;

// Ends the session, if one runs: takes it out of the program, says goodbye and closes.
void EndSession() {
  if (!session) return;
  ended_session_stats = StatsOf(*session);
  game::SetFrameGuard(nullptr);
  rollback.reset();
  net::AttachToPlatform(nullptr);
  session->Stop();
  session.reset();
}

// How long the loss is shown before the menu comes back, program seconds.
constexpr double kLossShownSeconds = 1.5;
// The lost connection on the screen, then the menu again.
void ShowConnectionLost(const std::string& why) {
  const double end = platform::Now() + kLossShownSeconds;
  while (platform::Now() < end) {
    render::SelectPages();
    DrawNotice("Connection lost", why);
    render::EndScreenFrame(frontend::kMenuPeriod, false, false);
  }
}

// What the window shows while the handshake waits for the other side.
std::string waiting_line, waiting_address;

// Shows the wait in the window, outside the program clock; false once the window was closed.
bool ShowTheWait() {
  DrawNotice(waiting_line, waiting_address);
  platform::ShowWorkPageNow();
  return platform::PumpWindowOutsideTheClock();
}

// The guest that joined a game in the middle of play or at the host's menu: the host's state put
// in place; in play, the game played on from it, then the main menu as after any game (at the
// menu, the menu comes next). A state this copy cannot take ends the session (ConnectionLost).
void JoinRunningGame() {
  std::string error;
  if (!EnterRunningGame(std::exchange(running_game, {}), error)) throw net::ConnectionLost(error);
  AlignAudioWithClock();
  if (running_joins == net::JoinPoint::kPlay) frontend::ContinueGameThenMainMenu();
}

void InstallSession(std::vector<input::KeyEvent> script);

// The guest takes what the host's start values decide: the table (kept in memory only: the
// settings file holds only the display choice, which is each player's own), the switches, and
// the game's state when it joins one under way.
void TakeHostValues(net::StartValues& values) {
  frontend::KeepHighScoresInMemory(
      std::vector<uint8_t>(values.high_scores.begin(), values.high_scores.end()));
  state::switches.autopilot = values.switches.autopilot;
  state::switches.invulnerable = values.switches.invulnerable;
  running_game = std::move(values.running_game);
  running_joins = values.joins;
}

// How long a guest whose host went quiet tries to join it again, real seconds.
double join_again_until = 0;
bool join_again_given_up = false;

// The window while the guest joins again: the time left; Esc gives up (as does closing it).
bool ShowJoiningAgain() {
  const double left = std::max(0.0, join_again_until - net::Seconds());
  DrawNotice("Joining again", guest_options.host + ":" + std::to_string(guest_options.port) + " " +
                                  std::to_string(static_cast<int>(left)) + " s (Esc: give up)");
  platform::ShowWorkPageNow();
  const bool open = platform::PumpWindowOutsideTheClock();
  for (const platform::RawInput& in : platform::TakeRawInput())
    if (in.kind == platform::RawInput::kKey && in.down && in.code == platform::kKeyEsc)
      join_again_given_up = true;
  return open && !join_again_given_up;
}

// The guest whose host went quiet: joins it again by itself (the host holds its game, or took it
// back to its menu) for as long as the host would wait. True with the session running and the
// state to enter; false when the time ran out, the player gave up or the host has started anew.
bool JoinAgain() {
  std::fprintf(stderr, "quellmar: joining again\n");
  std::fflush(stderr);
  net::SessionOptions options = guest_options;
  if (!platform::IsHeadless()) options.still_waiting = ShowJoiningAgain;
  join_again_until = net::Seconds() + options.rejoin_limit;
  join_again_given_up = false;
  while (net::Seconds() < join_again_until) {
    net::StartValues values;
    std::string error;
    session = net::Session::Open(options, values, error);
    const bool anew = session && values.joins == net::JoinPoint::kStart;
    if (anew) {
      session->Stop();  // a host started anew: its game is not this one
      session.reset();
      error = "the host started anew";
    }
    if (session) {
      TakeHostValues(values);
      render::ClearScreen(0);
      input::ResetLiveKeys();
      InstallSession({});
      return true;
    }
    std::fprintf(stderr, "quellmar: not joined again yet: %s\n", error.c_str());
    std::fflush(stderr);
    if (error == net::kGaveUp || anew) return false;
    // A moment before the next try (the host may not listen yet), the window still answering.
    const double next = net::Seconds() + 0.25;
    while (net::Seconds() < next) {
      if (options.still_waiting && !options.still_waiting()) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  return false;
}

// Runs the session: this side's script keys go through it, the platform's waits pass its gate
// and play rolls back with it.
void InstallSession(std::vector<input::KeyEvent> script) {
  session->AddScript(script);
  net::AttachToPlatform(session.get());
  rollback =
      std::make_unique<NetRollback>(*session, static_cast<double>(rollback_frames) / input::kNormalSpeed);
  game::SetFrameGuard(rollback.get());
  frontend::SetMainMenuNote(session->Describe());
  if (!platform::IsHeadless()) session->SetWaitNotice(ShowLineOverShownPage);
}

// The host, once a guest joined it at the menu: the game as it stands goes to the guest, and the
// session runs with the host's script keys still to come.
void StartSessionWithJoinedGuest() {
  SetShowingTheLoss(false);
  session = TakeJoinedGuest();
  if (!session) return;
  session->SendState(platform::Now(), RunningGameBytes());
  InstallSession(input::TakeKeyScript());
}

// The loss on the screen; a guest that joins meanwhile is taken as at the menu.
void ShowTheLoss(const std::string& why) {
  SetShowingTheLoss(true);
  ShowConnectionLost(why);
  SetShowingTheLoss(false);
}

}  // namespace

Connection ConnectForNetworkPlay(const CommandLine& given, uint64_t& seed, std::string& error) {
  OfferJoinFromMainMenu(given);
  CommandLine cl = given;
  if (cl.join_search) {  // the host is looked for on the local network first
    const LanChoice choice =
        ChooseLanGame(cl.discovery_port, platform::IsHeadless(), cl.join_host, cl.port, error);
    if (choice == LanChoice::kGivenUp || choice == LanChoice::kWindowClosed) return Connection::kWindowClosed;
    if (choice != LanChoice::kChosen && !platform::IsHeadless()) ShowNoNetworkGame(error);
    if (choice != LanChoice::kChosen) return Connection::kFailed;
  }
  if (!cl.host && cl.join_host.empty()) return Connection::kReady;
  net::SessionOptions options;
  options.role = cl.host ? net::Role::kHost : net::Role::kGuest;
  options.host = cl.join_host;
  options.port = cl.port;
  options.delay = cl.net_delay;
  rollback_frames = cl.net_rollback;
  options.rollback_frames = rollback_frames;
  options.version = VersionText();
  options.rejoin_limit = RejoinLimit();
  guest_options = options;
  guest_options.still_waiting = nullptr;
  if (cl.host) {
    host_options = options;
    host_options.still_waiting = nullptr;
    host_seed = seed;
    host_discovery_port = cl.discovery_port;
  }
  if (!platform::IsHeadless()) {
    waiting_line = cl.host ? "Waiting for a guest" : "Waiting for host";
    waiting_address =
        cl.host ? "UDP port " + std::to_string(cl.port) + ", seen on the network as " + net::MachineName()
                : cl.join_host + ":" + std::to_string(cl.port);
    options.still_waiting = ShowTheWait;
  }
  net::StartValues values;
  if (cl.host) values = HostStartValues(seed, {cl.autopilot, cl.invulnerable});
  // While a host waits for its guest, others on the network can find it.
  net::DiscoveryResponder responder;
  if (std::string why; cl.host && !responder.Start(cl.discovery_port, net::MachineName(), cl.port, why))
    std::fprintf(stderr, "quellmar: this game cannot be found by searching: %s\n", why.c_str());
  session = net::Session::Open(options, values, error);
  responder.Stop();
  const bool connected = session != nullptr;
  // Nothing of the wait stays: the page as the game left it, no key pressed meanwhile.
  render::ClearScreen(0);
  input::ResetLiveKeys();
  if (!connected && error == net::kGaveUp) return Connection::kWindowClosed;
  if (!connected) {
    if (!platform::IsHeadless()) ShowNoNetworkGame(error);
    return Connection::kFailed;
  }
  if (!cl.host) {
    seed = values.seed;
    TakeHostValues(values);
  }
  return Connection::kReady;
}

void StartKeys(std::vector<input::KeyEvent> script) {
  if (session) {
    InstallSession(std::move(script));
    // A guest joining a game under way takes up the host's clock first; the rest announce now.
    if (running_game.empty()) session->AnnounceStart(platform::Now());
  } else {
    input::SetKeyScript(std::move(script));
  }
}

void UseGameKeysInNetworkPlay() {
  if (!session) return;
  input::Controls& c = input::controls;
  int pad_player[platform::kPadSlots + 1];
  std::copy(std::begin(c.pad_player), std::end(c.pad_player), pad_player);
  c.Reset();
  std::copy(std::begin(pad_player), std::end(pad_player), c.pad_player);
}

std::string NetworkTitle() { return session ? ' ' + session->Describe() : ""; }

void RunLogoAndMainMenu() {
  bool logo_shown = false;
  std::string loss;  // the loss to show before the menu
  for (;;) {
    try {
      if (!loss.empty()) ShowTheLoss(std::exchange(loss, ""));
      if (!running_game.empty()) {
        logo_shown = true;
        JoinRunningGame();
      }
      if (!std::exchange(logo_shown, true)) RunLogoScreen();
      frontend::RunMainMenu();
    } catch (const net::ConnectionLost& lost) {
      std::fprintf(stderr, "quellmar: Connection lost: %s\n", lost.what());
      std::fflush(stderr);
      // The host's own script keys still to come go on in its game of its own.
      const bool host = session && session->role() == net::Role::kHost;
      const bool host_went_quiet =
          session && session->role() == net::Role::kGuest && session->PeerWentQuiet();
      std::vector<input::KeyEvent> own = host ? session->OwnEventsToCome() : std::vector<input::KeyEvent>{};
      EndSession();
      // Nothing to unlock: every screen lock is a platform::ScreenLock, given back by the unwinding.
      input::ResetKeyboard();
      frontend::SetMainMenuNote("");
      if (host) {
        input::SetKeyScript(std::move(own));
        ListenForAnotherGuest(host_options, host_discovery_port, host_seed);
      }
      if (host_went_quiet && guest_options.rejoin_limit > 0 && JoinAgain()) continue;
      loss = lost.what();
    } catch (const GuestJoined&) {
      StartSessionWithJoinedGuest();
    }
  }
}

void EndNetworkPlay() {
  StopListening();
  EndSession();
}

void ShutdownAfterNetworkPlay() {
  // The shutdown's own waits are nobody else's: the other side is told goodbye first, so that no
  // wait of the shutdown is held for it (nor loses it). Frames of play not confirmed yet are
  // confirmed (and played again if they must) first, so that the outputs hold them.
  StopListening();
  if (rollback) {
    try {
      rollback->Settle(true);
    } catch (const net::ConnectionLost&) {
      rollback->Drop();
    }
  }
  EndSession();
  Shutdown();
}

std::string NetworkStats() { return session ? StatsOf(*session) : ended_session_stats; }

}  // namespace app
