#pragma once
// The graphics facility: two 640 x 480 pages of palette indices, the page drawn on and the page
// shown, a 256-colour palette, and the screen lock. The window backend shows the visible page;
// the headless backend keeps the same pages in memory only.
#include <cstdint>

namespace platform {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kPageBytes = kScreenWidth * kScreenHeight;

struct ScreenInfo {
  int width;
  int height;
  int depth;
};

struct Rgb {
  uint8_t r, g, b;
};

// The loops that turn palette indices into 32-bit pixels through a 256-entry table: render's
// fastest (render::PagePixelLoops), handed down when the screen opens, so the window shows pages
// at the speed the game draws them without the platform knowing the processor's vector paths.
struct PixelLoops {
  // The table of the 256 palette entries as 0xFFRRGGBB.
  void (*argb_table)(const Rgb* palette, uint32_t* table);
  // A width x height picture (rows width bytes apart) into rows out_pitch bytes apart.
  void (*convert)(const uint8_t* page, int width, int height, const uint32_t* table, uint32_t* out,
                  int out_pitch);
  // The same with every pixel a scale x scale block (scale 1 to 8).
  void (*convert_scaled)(const uint8_t* page, int width, int height, const uint32_t* table, int scale,
                         uint32_t* out, int out_pitch);
};

// Opens the screen with the settings file's display flags (1 = full screen in a window backend),
// showing pages through loops. Called once by start-up; headless runs never open a window.
// Returns false if no window opened.
bool OpenScreen(int display_flags, const PixelLoops& loops);
// Closes the window if one is open; the pages stay usable.
void CloseScreen();
// Width, height and depth of the screen mode (640, 480, 8).
ScreenInfo GetScreenInfo();

// Selects the page that drawing goes to (0 or 1).
void SetWorkPage(int page);
// Selects the page that is shown, and shows it at once.
void SetVisiblePage(int page);
int WorkPageIndex();
int VisiblePageIndex();
// The work page's pixels, row pitch 640.
uint8_t* WorkPage();
// Either page's pixels (for tests and screenshots).
uint8_t* Page(int page);

// The screen lock, taken around every pixel loop; locks nest. Take it through ScreenLock.
void LockScreen();
void UnlockScreen();
int LockDepth();

// Holds the screen lock for one drawing operation (nested operations nest their locks) and gives
// it back however the operation ends, an exception included.
class ScreenLock {
 public:
  ScreenLock() { LockScreen(); }
  ~ScreenLock() { UnlockScreen(); }
  ScreenLock(const ScreenLock&) = delete;
  ScreenLock& operator=(const ScreenLock&) = delete;
};

// Sets palette entry i from 6-bit components (each shown at c * 255 / 63).
void SetPaletteEntry6(int index, int r6, int g6, int b6);
// Sets palette entry i from 8-bit components (BMP colour tables).
void SetPaletteEntry8(int index, int r, int g, int b);
// The colour shown for entry i, 8 bits per component.
Rgb GetPaletteEntry(int index);

// Hides the mouse pointer (and parks it at (50, 50)).
void HideMousePointer();
// Shows the work page in the window at once, outside the program clock and uncounted (a wait for
// the other side of a network game, before the game starts); nothing happens without a window.
void ShowWorkPageNow();

// Clears both pages, the palette, the selection and the count of pages shown; for tests.
void ResetScreen();

}  // namespace platform
