#pragma once
// View composition: each player's view is drawn unturned on the work page with the camera at the
// top-left, captured, turned around the ship so that the ship points up, cut down to the part
// shown, and finally put on the screen enlarged by two.

namespace game {

// The far and near star layers with their wrapped copies, for player p's view.
void DrawStars(int p);
// Planets, suns and the vortex (spinning once per frame) and the vortex catch of ship p.
void DrawCelestials(int p);
// Two players only: the other ship in p's view, with its flame and wrapped copies.
void DrawOtherShip(int p);
// Copies the square turned with the ship, (100, 20)-(539, 459), into view_capture[p].
void CaptureViewSquare(int p);
// Boss stage: at exit_timer[p] = 3 the same square goes into screen_capture[p] for the ending.
void CaptureBossScreen(int p);
// Draws view_capture[p] turned by p's heading around (320, 240), every pixel written; only the
// part that CaptureShownPart keeps, since the presentation writes over all the rest of the page.
void DrawRotatedView(int p);
// Tests set this to turn the whole view, to show that the part drawn is all that is seen.
inline bool turn_whole_view = false;
// Copies the part shown into view_capture[p]: (160, 120)-(480, 360) with one player,
// (240, 120)-(400, 360) with two.
void CaptureShownPart(int p);
// After the view passes: puts the views on the screen by graphic_mode, player 1 on the right
// with two players; with two players also the HUD (level 3); then the minimaps and the divider.
void PresentViews();
// The bars between the two halves of a two-player screen.
void DrawDivider();

}  // namespace game
