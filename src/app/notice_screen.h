#pragma once
// A title and a few lines of text centred on black: what the window shows of network play's
// failures and losses, outside the game's own screens.
#include <string>
#include <vector>

namespace app {

// Text cut at its spaces into lines across the screen (a word too long is cut too), at most four.
std::vector<std::string> WrappedNoticeLines(const std::string& text);
// The title and the text under it on the work page, enlarged (not shown yet).
void DrawNotice(const std::string& title, const std::string& text);
// "No network game" and why, in the window for a few seconds of real time (the program clock may
// not run), the window's events pumped meanwhile; over at once when the window is closed.
void ShowNoNetworkGame(const std::string& why);

}  // namespace app
