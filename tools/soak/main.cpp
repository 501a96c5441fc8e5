// soak-script: writes a random key script that plays Quellmar headless like a careless player, for
// the soak test (tools/soak.sh).
//
//   soak-script --seed N --minutes M [--autopilot] > keys.txt
//
// The script visits the options (changing some of them), the instructions and the top scores once,
// then plays story games for one and two players and head-on-head games in turn until M minutes of
// program clock have passed, and chooses EXIT at the end. Same seed, same script. With --autopilot
// the script is for a game run with --autopilot: the built-in pilot flies and answers the screens
// between stages, so the games are longer and the script only adds its screenshots, pauses and
// prompt answers.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "menu_check.h"
#include "moves.h"
#include "play.h"
#include "script.h"

namespace soak {
namespace {

// The main menu takes keys once the logo and the menu's slide-in are over.
constexpr int64_t kMenuReadyMs = 12500;
// A screen change: the closing and opening slides take about 0.75 s each.
constexpr int kScreenChangeMs = 2000;

// The run's first minute is known screen by screen, so the options can be left safely (their last
// line is reached the way the main menu's EXIT is).
void Tour(Script& s, Random& r) {
  s.Comment("options");
  Arrows(s, "Up", 7);
  Arrows(s, "Down", 2);
  s.Tap("Enter");
  s.Wait(kScreenChangeMs);
  for (int line = 1; line <= 5; ++line) {
    const int presses = line <= 2 ? r.Between(0, 5) : r.Between(0, 1);
    for (int i = 0; i < presses; ++i) {
      Arrows(s, "Up", 7);
      Arrows(s, "Down", line - 1);
      s.Tap("Enter");
    }
  }
  Arrows(s, "Down", 7);
  s.Tap("Enter");  // BACK TO MAIN MENU
  s.Wait(kScreenChangeMs + 800);

  s.Comment("instructions");
  ChooseMenuLine(s, 5);
  s.Wait(kScreenChangeMs);
  for (int i = r.Between(5, 20); i > 0; --i) {
    s.Tap(r.Chance(0.7) ? "Right" : "Left");
    s.Wait(r.Between(100, 800));
    if (r.Chance(0.1)) s.Tap("F1");
  }
  s.Tap("Esc");
  s.Wait(kScreenChangeMs);

  s.Comment("top scores");
  ChooseMenuLine(s, 4);
  s.Wait(kScreenChangeMs);
  s.Wait(r.Between(200, 3000));
  EnterUnder(s, "Up");
  s.Wait(kScreenChangeMs);
}

enum class Kind { kStory1, kStory2, kDuel };

void Session(Script& s, Random& r, Kind kind, int64_t budget_ms, bool autopilot) {
  const bool story = kind != Kind::kDuel;
  const int players = kind == Kind::kStory1 ? 1 : 2;
  const int64_t start = s.now;
  if (story) {
    s.Comment(std::string("story game, ") + (players == 1 ? "one player" : "two players"));
    StartGame(s, players);
    // The intro: mostly skipped, now and then read for a while or to its end. The pilot skips it
    // at once by itself.
    const double pick = r.Next();
    if (autopilot) {
      s.Wait(1000);
    } else if (pick < 0.7) {
      s.Wait(r.Between(300, 8000));
      s.Tap("Esc");
    } else if (pick < 0.9) {
      s.Wait(r.Between(8000, 40000));
      s.Tap("Esc");
    } else {
      s.Wait(players == 1 ? 83000 : 97000);
    }
    s.Wait(kScreenChangeMs);
  } else {
    s.Comment("head-on-head game");
    StartGame(s, 0);
  }
  // The way back takes a known time (only the typed names differ, and they take none).
  Script scratch;
  Random scratch_random = r;
  BackToMenu(scratch, scratch_random, players == 2);
  const int64_t left = budget_ms - (s.now - start) - scratch.now;
  PlayStyle style;
  style.players = players;
  style.story = story;
  style.autopilot = autopilot;
  Play(s, r, std::max<int64_t>(left, 10000), style);
  s.Comment("back to the main menu");
  BackToMenu(s, r, players == 2);
}

int Usage() {
  std::fputs("usage: soak-script --seed N --minutes M [--autopilot]\n", stderr);
  return 2;
}

}  // namespace
}  // namespace soak

int main(int argc, char** argv) {
  using namespace soak;
  uint64_t seed = 0;
  double minutes = -1;
  bool autopilot = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (std::strcmp(argv[i], "--autopilot") == 0) {
      autopilot = true;
    } else if (std::strcmp(argv[i], "--minutes") == 0 && i + 1 < argc) {
      minutes = std::strtod(argv[++i], nullptr);
    } else {
      return Usage();
    }
  }
  if (minutes <= 0) return Usage();
  const int64_t end_ms = static_cast<int64_t>(minutes * 60000);

  Random r(seed);
  Script s;
  char title[100];
  std::snprintf(title, sizeof title, "soak-script --seed %llu --minutes %g%s",
                static_cast<unsigned long long>(seed), minutes, autopilot ? " --autopilot" : "");
  s.Comment(title);
  s.now = kMenuReadyMs;
  Tour(s, r);
  const int64_t tour_end = s.now;
  // Both kinds of game come first, in a random order, then any kind.
  // With the pilot the story game comes first and takes most of a short run, to get past stage 1.
  Kind first[2] = {Kind::kDuel, r.Chance(0.5) ? Kind::kStory1 : Kind::kStory2};
  const bool swap = r.Chance(0.5);
  if (autopilot || swap) std::swap(first[0], first[1]);
  for (int n = 0; n < 2 || end_ms - s.now > 60000; ++n) {
    const Kind kind = n < 2 ? first[n] : static_cast<Kind>(r.Between(0, 2));
    const int64_t left = end_ms - s.now;
    int64_t budget = (kind == Kind::kDuel ? r.Between(60, 360) : r.Between(120, 720)) * 1000;
    if (autopilot && kind != Kind::kDuel) budget = r.Between(300, 1200) * 1000;  // to the boss
    if (n == 0 && autopilot) {
      budget = std::max<int64_t>(std::min(budget, left * 3 / 4), 30000);
    } else if (n < 2) {
      budget = std::max<int64_t>(std::min(budget, left / (2 - n)), 30000);
    } else if (left - budget < 60000) {
      budget = left;  // no short session at the end
    }
    Session(s, r, kind, budget, autopilot);
  }
  s.Comment("EXIT");
  ExitProgram(s);
  std::string why;
  if (!NeverExitsEarly(s.Text(), tour_end, why)) {
    std::fprintf(stderr, "soak-script: this script could end the program early: %s\n", why.c_str());
    return 1;
  }
  std::fputs(s.Text().c_str(), stdout);
  std::fprintf(stderr, "soak-script: %.1f minutes of keys, EXIT at %.1f s\n", s.now / 60000.0,
               s.now / 1000.0);
  return 0;
}
