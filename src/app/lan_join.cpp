#include "app/lan_join.h"

#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>
#include <vector>

#include "app/notice_screen.h"
#include "frontend/main_menu.h"
#include "frontend/screen_common.h"
#include "net/discovery.h"
#include "platform/key_names.h"
#include "platform/platform.h"
#include "platform/raw_input.h"
#include "platform/screen.h"
#include "render/present.h"
#include "render/text.h"

extern char** environ;

namespace app {
namespace {

// Hosts listed at once in the window (the rest are left off).
constexpr size_t kShownHosts = 8;

void ShowLines(const std::string& title, const std::vector<std::string>& lines, int selected,
               const std::string& help) {
  render::ClearScreen(0);
  render::DrawText(title, frontend::CentredX(title), 60, 0, frontend::kSelectedGlow);
  // The hosts' lines start at one place, so their columns line up.
  float x = platform::kScreenWidth;
  for (const std::string& line : lines) x = std::min(x, frontend::CentredX(line));
  int y = 80;
  for (size_t i = 0; i < lines.size(); ++i, y += 10)
    render::DrawText(lines[i], x, static_cast<float>(y), 0,
                     static_cast<int>(i) == selected ? frontend::kSelectedGlow : frontend::kRestingGlow - 10);
  render::DrawText(help, frontend::CentredX(help), 200, 0, frontend::kRestingGlow);
  render::Scale2xUpscale();
  platform::ShowWorkPageNow();
}

std::string HostLine(const net::FoundHost& found) {
  char line[80];
  std::snprintf(line, sizeof line, "%-16.16s %s:%u", found.name.c_str(), found.address.c_str(), found.port);
  return line;
}

}  // namespace

void AddPadPresses(const platform::PadState& was, const platform::PadState& now, std::vector<int>& pressed) {
  const std::pair<bool platform::PadState::*, int> kButtons[] = {
      {&platform::PadState::up, platform::kKeyUp},   {&platform::PadState::down, platform::kKeyDown},
      {&platform::PadState::a, platform::kKeyEnter}, {&platform::PadState::start, platform::kKeyEnter},
      {&platform::PadState::b, platform::kKeyEsc},
  };
  for (const auto& [button, key] : kButtons)
    if (now.*button && !(was.*button)) pressed.push_back(key);
}

namespace {

// The chooser's keys, taken from the window's queue so the game never sees them; a release is put
// back afterwards, so no key stays held in the game, and so is the last read of the pads (a pad
// held through the chooser is not a new press for the game either).
class ChooserKeys {
 public:
  ~ChooserKeys() {
    for (int code : released_) platform::PushRawKey(code, false);
    if (pads_.kind == platform::RawInput::kPads) platform::PushRawInput(pads_);  // the pads as they are now
  }
  // The keys pressed since the last call (the pads' presses among them), in order; false once the
  // window was closed.
  bool Pressed(std::vector<int>& pressed) {
    pressed.clear();
    const bool open = platform::PumpWindowOutsideTheClock();
    for (platform::RawInput& in : platform::TakeRawInput()) {
      if (in.kind == platform::RawInput::kPads) {  // each read holds every pad
        // The first read is where the pads stand: only what changes after it is pressed.
        for (int slot = 1; slot <= platform::kPadSlots; ++slot)
          if (in.present[slot] && pads_.kind == platform::RawInput::kPads)
            AddPadPresses(pads_.present[slot] ? pads_.pads[slot] : platform::PadState{}, in.pads[slot],
                          pressed);
        pads_ = std::move(in);
      }
      if (in.kind != platform::RawInput::kKey) continue;
      if (in.down)
        pressed.push_back(in.code);
      else
        released_.push_back(in.code);
    }
    return open;
  }

 private:
  std::vector<int> released_;
  platform::RawInput pads_;  // the last read of the pads (kind kKey: none yet)
};

// The search's second, with the window kept alive: its events pumped, Esc giving up.
struct Search {
  ChooserKeys& keys;
  LanChoice ended = LanChoice::kChosen;  // kWindowClosed or kGivenUp once the player ended it
  static bool KeepLooking(void* context) {
    Search& search = *static_cast<Search*>(context);
    ShowLines("Looking for games on this network", {}, -1, "");
    std::vector<int> pressed;
    if (!search.keys.Pressed(pressed)) search.ended = LanChoice::kWindowClosed;
    if (std::find(pressed.begin(), pressed.end(), platform::kKeyEsc) != pressed.end())
      search.ended = LanChoice::kGivenUp;
    return search.ended == LanChoice::kChosen;
  }
};

LanChoice ChooseInWindow(uint16_t discovery_port, std::string& host, uint16_t& port, std::string& error) {
  ChooserKeys keys;
  std::vector<int> pressed;
  for (;;) {
    std::vector<net::FoundHost> found;
    Search search{keys};
    if (!net::FindHosts(discovery_port, net::kDiscoveryListenMs, found, error, Search::KeepLooking, &search))
      return LanChoice::kFailed;
    if (search.ended != LanChoice::kChosen) return search.ended;
    if (found.size() > kShownHosts) found.resize(kShownHosts);
    std::vector<std::string> lines;
    for (const net::FoundHost& f : found) lines.push_back(HostLine(f));
    const std::string help =
        found.empty() ? "Enter: look again   Esc: give up" : "Up/Down: choose   Enter: join   Esc: give up";
    const std::string title = found.empty() ? "No game found on this network" : "Games on this network";
    int selected = 0;
    for (bool again = false; !again;) {
      ShowLines(title, lines, selected, help);
      if (!keys.Pressed(pressed)) return LanChoice::kWindowClosed;
      for (const int code : pressed) {
        const int count = static_cast<int>(found.size());
        if (code == platform::kKeyEsc) return LanChoice::kGivenUp;
        if (code == platform::kKeyUp && count > 0) selected = (selected + count - 1) % count;
        if (code == platform::kKeyDown && count > 0) selected = (selected + 1) % count;
        if (code == platform::kKeyEnter && count == 0) again = true;
        if (code == platform::kKeyEnter && count > 0) {
          host = found[static_cast<size_t>(selected)].address;
          port = found[static_cast<size_t>(selected)].port;
          return LanChoice::kChosen;
        }
        if (again) break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
}

// What the menu's join line needs of the run's command line.
CommandLine offered;

// The fresh copy to start once this program has ended: its path and arguments (empty: none).
std::vector<std::string> guest_copy;

// At exit, after the shutdown has closed this run's files and window (so the copy never meets
// them half written): starts the copy.
void StartGuestCopyAtExit() {
  if (guest_copy.empty()) return;
  std::vector<char*> argv;
  for (std::string& a : guest_copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
#ifdef __GLIBC__
  // The copy keeps nothing of this one's open files.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
  pid_t pid = 0;
  if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
    std::fprintf(stderr, "quellmar: cannot start the program again to join the game\n");
  posix_spawn_file_actions_destroy(&actions);
}

// Arranges for this program to start again, as a guest of host:port, once it has ended; false
// with a reason when it cannot find itself.
bool StartGuestCopyAfterExit(const std::string& host, uint16_t port, std::string& error) {
  char path[4096];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return error = "cannot find this program to start it again", false;
  path[length] = 0;
  if (::access(path, X_OK) != 0) return error = "cannot start this program again", false;
  guest_copy = GuestCopyArguments(offered, host, port);
  guest_copy.insert(guest_copy.begin(), path);
  static const bool registered = std::atexit(StartGuestCopyAtExit) == 0;
  if (!registered) return error = "cannot start this program again", false;
  return true;
}

void JoinFromMainMenu() {
  std::string host, error;
  uint16_t port = 0;
  switch (ChooseLanGame(offered.discovery_port, false, host, port, error)) {
    case LanChoice::kChosen:
      if (StartGuestCopyAfterExit(host, port, error)) {
        platform::RequestQuit();
        break;
      }
      ShowNoNetworkGame(error);
      break;
    case LanChoice::kWindowClosed:
      platform::RequestQuit();
      break;
    case LanChoice::kFailed:
      ShowNoNetworkGame(error);
      break;
    case LanChoice::kGivenUp:
    case LanChoice::kNoneFound:
      break;
  }
}

}  // namespace

LanChoice ChooseLanGame(uint16_t discovery_port, bool headless, std::string& host, uint16_t& port,
                        std::string& error) {
  if (!headless) return ChooseInWindow(discovery_port, host, port, error);
  std::vector<net::FoundHost> found;
  if (!net::FindHosts(discovery_port, net::kDiscoveryListenMs, found, error)) return LanChoice::kFailed;
  if (found.empty()) {
    error =
        "no game found on this network (no host answered on UDP port " + std::to_string(discovery_port) + ")";
    return LanChoice::kNoneFound;
  }
  // Every host found, one a line (names are printable: the answer was checked), the first joined.
  for (const net::FoundHost& f : found)
    std::fprintf(stderr, "quellmar: found a game on this network: %s at %s:%u%s\n", f.name.c_str(),
                 f.address.c_str(), f.port, &f == &found.front() ? ", joining it" : "");
  host = found.front().address;
  port = found.front().port;
  return LanChoice::kChosen;
}

std::vector<std::string> GuestCopyArguments(const CommandLine& cl, const std::string& host, uint16_t port) {
  std::vector<std::string> args = {"--join", host + ":" + std::to_string(port)};
  if (cl.display == 0) args.push_back("--window");
  if (cl.display == 1) args.push_back("--fullscreen");
  if (!cl.data_dir.empty()) args.insert(args.end(), {"--data-dir", cl.data_dir});
  return args;
}

void OfferJoinFromMainMenu(const CommandLine& cl) {
  const bool offer = net::DiscoveryAvailable() && !platform::IsHeadless() && cl.play_file.empty() &&
                     cl.replay_from.empty() && !cl.host && !cl.Joining();
  offered = cl;
  frontend::SetMainMenuJoin(offer ? JoinFromMainMenu : nullptr, platform::ScanCodeOfLetter('J'));
}

}  // namespace app
