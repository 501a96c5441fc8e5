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

}  // namespace frontend
