#pragma once
// Key moves that are safe whatever screen the game is really on.
//
// A script written ahead cannot see the screen: a ship may die early, a stage may end, and the
// keys meant for play then land on the main menu, whose sixth line ends the program. The menu acts
// on Enter only when the key latch is open, that is when Enter goes down in a frame after one with
// none of Enter, Up and Down held. So the moves below press Enter either while Up or Down is held
// (the arrow acts first and closes the latch) or after Down seven times and then Up at least once,
// which leaves the menu on a line above 6 wherever it stood, even if it came up halfway through.
// Only ExitProgram ends on line 6 (menu_check.h checks every script for it).
#include <string>

#include "script.h"

namespace soak {

// Chooses line `line` (1..5) of the main menu from any line and presses Enter: Down seven times,
// then Up 6 - line times. In the shop (seven lines) this chooses line + 1.
void ChooseMenuLine(Script& s, int line);
// Chooses line `line` (1..6) of the shop from any line and presses Enter `presses` times: Down
// seven times, then Up 7 - line times. In the main menu this chooses line - 1 (line 1 stays).
void ChooseShopLine(Script& s, int line, int presses);
// Up and Down pressed `count` times each.
void Arrows(Script& s, const std::string& key, int count);
// An arrow held, Enter pressed under it, the arrow released, Enter released: Enter is held without
// acting in a latched menu (the stage score, the top scores and the name entry take it; the main
// menu only moves its selection).
void EnterUnder(Script& s, const std::string& arrow, int enter_hold_ms = 250);
// Leaves an upgrade shop turn of player 1 (and of player 2 when two_players) from any line: Down
// with the choose key held seven times; the shop leaves on line 7 with the key held. Up seven
// times afterwards takes the main menu, if that is where the keys landed, back to line 1.
void LeaveShop(Script& s, bool two_players);
// Brings the game back to the main menu from play, the pause prompt, the story pages, the ending,
// the final score prompt, the name entry, the top scores, the stage score and the shop; does
// nothing harmful in the main menu itself.
void BackToMenu(Script& s, Random& random, bool two_players);
// From the main menu starts a story game for `players` (1 or 2), or a head-on-head game for 0.
// Elsewhere these keys are a few thrusts and shots, shop purchases, or nothing. Two players are
// chosen with Up seven times and one Down in the mode selection: a menu that came up just before
// that Down, after a game, stands on line 1 or 2 and moves only to 2 or 3.
void StartGame(Script& s, int players);
// From the main menu: Down five times and Enter; the program ends.
void ExitProgram(Script& s);
// A name of 1..8 letters, sometimes in lower case.
std::string RandomName(Random& random);

}  // namespace soak
