#include "moves.h"

namespace soak {

void Arrows(Script& s, const std::string& key, int count) {
  for (int i = 0; i < count; ++i) s.Tap(key, 120, 120);
}

void ChooseMenuLine(Script& s, int line) {
  Arrows(s, "Down", 7);
  Arrows(s, "Up", 6 - line);
  s.Tap("Enter", 150, 200);
}

void ChooseShopLine(Script& s, int line, int presses) {
  Arrows(s, "Down", 7);
  Arrows(s, "Up", 7 - line);
  for (int i = 0; i < presses; ++i) s.Tap("Enter", 150, 200);
}

void EnterUnder(Script& s, const std::string& arrow, int enter_hold_ms) {
  s.Down(arrow);
  s.Wait(100);
  s.Down("Enter");
  s.Wait(100);
  s.Up(arrow);
  s.Wait(enter_hold_ms);
  s.Up("Enter");
  s.Wait(150);
}

void LeaveShop(Script& s, bool two_players) {
  for (int i = 0; i < 7; ++i) EnterUnder(s, "Down", 100);
  Arrows(s, "Up", 7);
  if (!two_players) return;
  // Player 2's turn: D moves down, Q chooses; neither does anything in the main menu.
  for (int i = 0; i < 7; ++i) {
    s.Down("D");
    s.Wait(100);
    s.Down("Q");
    s.Wait(100);
    s.Up("D");
    s.Wait(100);
    s.Up("Q");
    s.Wait(150);
  }
}

void BackToMenu(Script& s, Random& random, bool two_players) {
  s.ReleaseAll();
  s.Wait(200);
  for (int round = 0; round < 2; ++round) {
    s.Tap("Esc");  // opens the pause prompt; skips a story page; ends the ending's text
    s.Wait(1000);
    s.Tap("Y");  // quits at the pause prompt; records at the final score prompt
    s.Wait(1500);
    s.Type(RandomName(random));  // the name entry empties its queue first, so type after it opens
    EnterUnder(s, "Up");         // leaves the name entry
    s.Wait(1500);
    EnterUnder(s, "Up");  // leaves the top scores (which first wait for Enter to be released)
    s.Wait(1500);
    if (two_players) s.Tap("Q");  // player 2's stage score
    LeaveShop(s, two_players);
    s.Wait(1000);
  }
}

void StartGame(Script& s, int players) {
  if (players == 0) {
    ChooseMenuLine(s, 2);
    s.Wait(2000);  // the slides out of the menu and into the game
    return;
  }
  ChooseMenuLine(s, 1);
  s.Wait(2000);  // into the mode selection
  Arrows(s, "Up", 7);
  if (players == 2) Arrows(s, "Down", 1);
  s.Tap("Enter");
  s.Wait(2000);
}

void ExitProgram(Script& s) {
  s.ReleaseAll();
  s.Wait(300);
  Arrows(s, "Up", 7);
  Arrows(s, "Down", 5);
  s.Tap("Enter");
}

std::string RandomName(Random& random) {
  std::string name;
  const int length = random.Between(1, 8);
  const bool lower = random.Chance(0.2);
  for (int i = 0; i < length; ++i) name += static_cast<char>((lower ? 'a' : 'A') + random.Between(0, 25));
  return name;
}

}  // namespace soak
