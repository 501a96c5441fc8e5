#pragma once
// Pieces the front-end screens share: the brightness update and the key latch of the menu-like
// screens, the frame-rate bookkeeping, the usual start of a frame, waiting for keys, and number
// conversions.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "input/controls.h"

namespace frontend {

// Frame periods of the screens, in seconds.
constexpr double kMenuPeriod = 1.0 / 65.0;                  // menus, shop, stage score, options
constexpr double kScorePeriod = 1.0 / input::kNormalSpeed;  // high scores, play again, instructions, ending
constexpr double kStoryPeriod = 1.0 / 22.0;                 // story pages
constexpr double kClosingPeriod = 1.0 / 50.0;               // the ending's closing text

// Glow levels of the menu-like screens' lines. A line at rest is drawn light enough to read
// against black in both palettes (contrast at least 4.5 : 1); the selected one is white.
constexpr int kRestingGlow = 28;
constexpr int kSelectedGlow = 42;

// Brightness update of lines 1..lines: the selected line +5 up to kSelectedGlow, the others -5
// down to kRestingGlow.
void StepGlow(int lines);
// Up / Down with the latch: moves the selection by one within 1..lines and closes the latch.
// Up is tested first, so with both held only Up acts.
void MoveSelection(int lines, int up_key, int down_key);
// Opens the latch when none of the keys is held.
void RearmLatch(std::initializer_list<int> keys);
// True when any of the keys is held.
bool AnyKeyDown(std::initializer_list<int> keys);
// The x that centres a line of front-end text on the 320-pixel screen the menus draw before
// enlarging it (render::DrawText's own centring is for the whole 640-pixel page).
float CentredX(const std::string& text);
// True when any key at all is held.
bool AnyKeyHeld();
// Waits without drawing until the key is released.
void WaitForRelease(int scan_code);

// tick5 := tick5 mod 2 + 1: the menus toggle the game's counter between 1 and 2.
void StepTick5Pair();
// Select the pages, clear the work page and step the menu star field forward (mode 1).
void BeginStarFrame();

// A number with at most `digits` significant digits, no trailing zeros, no trailing point.
std::string ShortestText(double value, int digits);

}  // namespace frontend
