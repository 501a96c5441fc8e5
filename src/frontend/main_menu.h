#pragma once
#include <string>
// The main menu's pieces, which RunMainMenu strings together and the tests run one by one.

namespace frontend {

// The (re)start of the menu after an action: the menu music on lines 1 and 2, every line back
// to its resting brightness.
void RestartMainMenu();
// Runs menu frames until Enter chooses a line; returns that line (1..6) with the chosen frame
// drawn and enlarged on the work page and the latch closed.
int RunMainMenuFrames();
// Carries out the action of a line 1..5 and leaves the selection as the menu shows it next.
// Line 6 ends the program.
void ActOnMainMenuLine(int line);
// A line under the menu (network play: "HOST 1.2.3.4:27960"); empty: none.
void SetMainMenuNote(const std::string& note);
// Offers joining a game on the local network: without a note, the menu shows the join line, and a
// press of key (scan code) runs join, after which the menu goes on as it was (join may also end
// the program). The six lines and their keys are untouched. Null: nothing offered (the default).
using MainMenuJoin = void (*)();
void SetMainMenuJoin(MainMenuJoin join, int key);
// The line the menu shows while joining is offered.
constexpr const char* kJoinLine = "JOIN A GAME ON THIS NETWORK: PRESS J";

}  // namespace frontend
