#pragma once
// Presentation: clearing, the Scale2x enlargement, the page-flip convention and the band
// transitions shared by every screen loop.
#include <cstdint>

#include "platform/image.h"
#include "render/simd.h"

namespace render {

struct Presentation {
  int work_page = 0;           // the page being drawn; the other one is shown
  int transition_pending = 0;  // 1 while the next screen's first frame should slide in
  double last_frame_time = 0;  // clock at the end of the previous paced frame
  int screenshot_counter = 1;  // number of the next screenshot file

  void Reset() { *this = Presentation(); }
};
extern Presentation presentation;

// Fills the work page (target null) or the target Image with colour (clamped to 0..255).
void ClearScreen(int colour, platform::ImageBuffer* target = nullptr);
// Enlarges the work page's top-left 320 x 240 to the whole page by the Scale2x rule, with the
// loop's chosen path.
void Scale2xUpscale();
// The same on any 640 x 480 page (row pitch 640) with the given path: for the start-up timing and
// the tests that compare the paths.
void Scale2xPage(uint8_t* page, render::Path path);
// Slides the work page's picture out in bands; returns with transition_pending = 1 and
// work_page as before.
void TransitionOut();
// If a transition is pending, slides the work page's picture in and clears the flag.
void TransitionIn();

// Start of every screen frame: draw on work_page, show the other page.
void SelectPages();
// End of a screen frame, the skeleton every screen loop shares: enlarge the 320 x 240 picture
// (when scale2x), run a pending opening transition, toggle work_page, take a screenshot when F1
// is held (when screenshots), then pace to period seconds after last_frame_time.
void EndScreenFrame(double period, bool scale2x = true, bool screenshots = true);
// F1 held: save the selected work page (the frame just drawn) as "screenshot" + counter + ".bmp",
// advance the counter, then wait without drawing until F1 is released.
void TakeScreenshotIfAsked();
// Waits until period seconds have passed since last_frame_time, sets it to the clock, sleeps 1 ms.
void PaceFrame(double period);
// Saves the work page as "screenshot" + counter + ".bmp", taking the next counter whose name is
// free (screenshots of earlier sessions are never replaced), and advances the counter past it
// (even when the file cannot be written).
void SaveScreenshot();
// Whether F1 writes pictures (on unless a replay was started without --screenshots): when off, F1
// is still waited out as usual, so the game goes on exactly as when the picture was taken.
void SetScreenshotsWritten(bool written);

}  // namespace render
