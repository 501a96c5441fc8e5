#include "app/net_play.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <utility>

#include "app/startup.h"
#include "app/version.h"
#include "frontend/hs_file.h"
#include "frontend/main_menu.h"
#include "frontend/screen_common.h"
#include "frontend/screens.h"
#include "net/session.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/key_events.h"
#include "platform/key_script.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "platform/screen.h"
#include "render/present.h"
#include "render/text.h"
#include "state/switches.h"

namespace app {
namespace {

// How long the loss is shown before the menu comes back, program seconds.
constexpr double kLossShownSeconds = 1.5;

// The lost connection on the screen: two centred lines on black, then the menu again.
void ShowConnectionLost(const std::string& why) {
  const double end = platform::Now() + kLossShownSeconds;
  while (platform::Now() < end) {
    render::SelectPages();
    render::ClearScreen(0);
    render::DrawText("Connection lost", 0, 100, 1, 42);
    render::DrawText(why.substr(0, 40), 0, 120, 1, 10);
    render::Scale2xUpscale();
    render::EndScreenFrame(frontend::kMenuPeriod, false, false);
  }
}

// What the window shows while the handshake waits for the other side.
std::string waiting_line, waiting_address;

// Shows the wait in the window, outside the program clock; false once the window was closed.
bool ShowTheWait() {
  render::ClearScreen(0);
  render::DrawText(waiting_line, 0, 100, 1, 42);
  render::DrawText(waiting_address, 0, 120, 1, 10);
  render::Scale2xUpscale();
  platform::ShowWorkPageNow();
  return platform::PumpWindowOutsideTheClock();
}

}  // namespace

Connection ConnectForNetworkPlay(const CommandLine& cl, uint64_t& seed, std::string& error) {
  if (!cl.host && cl.join_host.empty()) return Connection::kReady;
  net::SessionOptions options;
  options.role = cl.host ? net::Role::kHost : net::Role::kGuest;
  options.host = cl.join_host;
  options.port = cl.port;
  options.delay = cl.net_delay;
  options.version = VersionText();
  if (!platform::IsHeadless()) {
    waiting_line = cl.host ? "Waiting for a guest" : "Waiting for host";
    waiting_address =
        cl.host ? "UDP port " + std::to_string(cl.port) : cl.join_host + ":" + std::to_string(cl.port);
    options.still_waiting = ShowTheWait;
  }
  net::StartValues values;
  if (cl.host) {
    values.seed = seed;
    const std::vector<uint8_t> settings =
        platform::ReadFileBytes(platform::GamePath("data/setup.dat"), platform::kMaxSettingsBytes);
    values.settings.assign(settings.begin(), settings.end());
    const std::vector<uint8_t> table = frontend::HighScoreFileBytes();
    values.high_scores.assign(table.begin(), table.end());
    values.autopilot = cl.autopilot;
    values.invulnerable = cl.invulnerable;
  }
  const bool connected = net::Connect(options, values, error);
  // Nothing of the wait stays: the page as the game left it, no key pressed meanwhile.
  render::ClearScreen(0);
  platform::ResetLiveKeys();
  if (!connected) return error == net::kGaveUp ? Connection::kWindowClosed : Connection::kFailed;
  if (!cl.host) {
    seed = values.seed;
    // The settings file holds only the display choice, which is each player's own; the table and
    // the switches decide play, so the guest takes the host's (the table kept in memory only).
    frontend::KeepHighScoresInMemory(
        std::vector<uint8_t>(values.high_scores.begin(), values.high_scores.end()));
    state::switches.autopilot = values.autopilot;
    state::switches.invulnerable = values.invulnerable;
  }
  return Connection::kReady;
}

void StartKeys(std::vector<platform::KeyEvent> script) {
  if (net::Active()) {
    net::Start(std::move(script));
    frontend::SetMainMenuNote(net::Describe());
  } else {
    platform::SetKeyScript(std::move(script));
  }
}

void UseGameKeysInNetworkPlay() {
  if (!net::Active()) return;
  platform::Controls& c = platform::controls;
  int pad_player[platform::kPadSlots + 1];
  std::copy(std::begin(c.pad_player), std::end(c.pad_player), pad_player);
  c.Reset();
  std::copy(std::begin(pad_player), std::end(pad_player), c.pad_player);
}

std::string NetworkTitle() { return net::Active() ? " " + net::Describe() : ""; }

void RunLogoAndMainMenu() {
  bool logo_shown = false;
  for (;;) {
    try {
      if (!std::exchange(logo_shown, true)) RunLogoScreen();
      frontend::RunMainMenu();
    } catch (const net::ConnectionLost& lost) {
      std::fprintf(stderr, "quellmar: Connection lost: %s\n", lost.what());
      std::fflush(stderr);
      net::Stop();
      // Nothing to unlock: every screen lock is a platform::ScreenLock, given back by the unwinding.
      platform::ResetKeyboard();
      frontend::SetMainMenuNote("");
      ShowConnectionLost(lost.what());
    }
  }
}

void EndNetworkPlay() { net::Stop(); }

void ShutdownAfterNetworkPlay() {
  // The shutdown's own waits are nobody else's: the other side is told goodbye first, so that no
  // wait of the shutdown is held for it (nor loses it).
  net::Stop();
  Shutdown();
}

std::string NetworkStats() {
  if (!net::Active()) return "";
  char text[120];
  std::snprintf(text, sizeof text, " net_delay=%.1fms net_rtt=%.2fms net_waited=%.4f",
                net::InputDelay() * 1000, net::MeasuredRoundTrip() * 1000, net::ShareOfWaitsThatWaited());
  return text;
}

}  // namespace app
