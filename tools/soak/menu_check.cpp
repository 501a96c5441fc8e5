/*
 * Replays a key script frame by frame against a model of the main menu. The model tracks every
 * menu state that could be on screen, including those that came up part way through, and catches
 * any of them reaching EXIT before the script's last 13 presses. MenuEvents reduces the script to
 * Up, Down and Enter transitions. NeverExitsEarly steps those transitions at the menu's frame
 * rate.
 */
#include "menu_check.h"

#include <sstream>
#include <vector>

namespace soak {
namespace {

enum Key { kUp, kDown, kEnter, kOther };

struct Event {
  int64_t ms;
  Key key;
  bool down;
};

// Each line is expected to read as time, then down or up, then the key name; other lines and other
// keys are dropped.
std::vector<Event> MenuEvents(const std::string& script) {
  std::vector<Event> events;
  std::istringstream in(script);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    int64_t ms = 0;
    std::string verb, name;
    if (!(words >> ms >> verb >> name) || (verb != "down" && verb != "up")) continue;
    const Key key = name == "Up" ? kUp : name == "Down" ? kDown : name == "Enter" ? kEnter : kOther;
    if (key != kOther) events.push_back({ms, key, verb == "down"});
  }
  return events;
}

// The menu runs at 65 frames a second, about 15.4 ms per frame.
constexpr double kMenuFrameMs = 1000.0 / 65;

}  // namespace

bool NeverExitsEarly(const std::string& script, int64_t from_ms, std::string& why) {
  const std::vector<Event> events = MenuEvents(script);
  // The final move: Up seven times, Down five times and Enter, the last 13 presses.
  size_t final_move = events.size();
  // Walking back over 13 key-down events lands final_move on the first press of the final move.
  // With fewer presses it stops at event 0.
  for (int presses = 0; final_move > 0 && presses < 13;) {
    --final_move;
    if (events[final_move].down) ++presses;
  }
  // With no events there is nothing to check.
  if (final_move == events.size()) return true;
  const double end_ms = static_cast<double>(events[final_move].ms);

  // Menus that have come up and not acted yet, by line (1..6) and latch; came[][] holds the time
  // the oldest of them came up, for the message.
  bool alive[7][2] = {};
  double came[7][2] = {};
  bool held[3] = {};
  size_t next = 0;
  for (double t = 0; t < end_ms; t += kMenuFrameMs) {
    while (next < events.size() && events[next].ms <= t) {
      held[events[next].key] = events[next].down;
      ++next;
    }
    if (t >= from_ms) {
      for (int line = 1; line <= 2; ++line)
        for (int latch = 0; latch <= 1; ++latch)
          if (!alive[line][latch]) alive[line][latch] = true, came[line][latch] = t;
    }
    bool now[7][2] = {};
    double now_came[7][2] = {};
    const bool none = !held[kUp] && !held[kDown] && !held[kEnter];
    for (int line = 1; line <= 6; ++line) {
      for (int latch = 0; latch <= 1; ++latch) {
        if (!alive[line][latch]) continue;
        int to = line;
        bool open = latch;
        // Up takes precedence over Down, and Down over Enter. Each acts only with the latch open
        // and closes it.
        if (held[kUp] && open) {
          to = line > 1 ? line - 1 : 1;
          open = false;
        } else if (held[kDown] && open) {
          to = line < 6 ? line + 1 : 6;
          open = false;
        } else if (held[kEnter] && open) {
          if (line == 6) {
            std::ostringstream text;
            text << "a main menu that came up at " << static_cast<int64_t>(came[line][latch])
                 << " ms chooses EXIT at " << static_cast<int64_t>(t) << " ms";
            why = text.str();
            return false;
          }
          continue;  // it acted on another line: another screen runs
        }
        // A frame with none of the three keys held opens the latch for the next frame.
        if (none) open = true;
        // When several states merge into one, the earliest came time is kept for the message.
        if (!now[to][open] || came[line][latch] < now_came[to][open]) now_came[to][open] = came[line][latch];
        now[to][open] = true;
      }
    }
    for (int line = 1; line <= 6; ++line)
      for (int latch = 0; latch <= 1; ++latch)
        alive[line][latch] = now[line][latch], came[line][latch] = now_came[line][latch];
  }
  return true;
}

}  // namespace soak
