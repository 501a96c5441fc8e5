#pragma once
// What the window says while the game waits for the other side of a network game.
#include <string>

namespace net {

// A wait shorter than this is not told (a hitch, not a wait).
constexpr double kNoticeAfter = 0.5;
// The notice is drawn again this often while the wait lasts (the seconds go on).
constexpr double kNoticeEvery = 0.1;

// The line for a wait of waited seconds: "Waiting for the other player 2.4 s" (tenths, rounded
// down so that it never runs ahead of the wait); empty below kNoticeAfter.
std::string WaitingLine(double waited);

}  // namespace net
