#include "platform/screen.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/platform.h"

namespace platform {
namespace {

struct ScreenState {
  std::vector<uint8_t> pages[2] = {std::vector<uint8_t>(kPageBytes, 0), std::vector<uint8_t>(kPageBytes, 0)};
  Rgb palette[256] = {};
  int work = 0;
  int visible = 0;
  int lock_depth = 0;
  bool palette_changed = true;
  // For --stats: pages shown, when the last one was shown, the longest stretch between two.
  long long frames_shown = 0;
  double last_shown = 0;
  double longest_gap = 0;
};

ScreenState& State() {
  static ScreenState state;
  return state;
}

void ShowVisible() {
  ScreenState& s = State();
  ++s.frames_shown;
  // Measured from the first page on, so a clock restored at start-up (play resumed from a
  // snapshot) is no stretch without pages.
  const double now = Now();
  if (s.frames_shown > 1) s.longest_gap = std::max(s.longest_gap, now - s.last_shown);
  s.last_shown = now;
  Backend& backend = CurrentBackend();
  if (backend.WindowOpen() && !Resimulating()) {
    backend.ShowPage(s.pages[s.visible].data(), s.palette, s.palette_changed);
    s.palette_changed = false;
  }
}

}  // namespace

void ShowWorkPageNow() {
  ScreenState& s = State();
  Backend& backend = CurrentBackend();
  if (!backend.WindowOpen()) return;
  backend.ShowPage(s.pages[s.work].data(), s.palette, s.palette_changed);
  s.palette_changed = false;
}

long long FramesShown() { return State().frames_shown; }

void SetFramesShown(long long frames) { State().frames_shown = frames; }

double LongestFrameGap() { return std::max(State().longest_gap, Now() - State().last_shown); }

bool OpenScreen(int display_flags, const PixelLoops& loops) {
  State().palette_changed = true;
  if (IsHeadless()) return false;
  return CurrentBackend().OpenWindow(display_flags, loops);
}

void CloseScreen() { CurrentBackend().CloseWindow(); }

ScreenInfo GetScreenInfo() { return {kScreenWidth, kScreenHeight, 8}; }

void SetWorkPage(int page) { State().work = page & 1; }

void SetVisiblePage(int page) {
  State().visible = page & 1;
  ShowVisible();
}

int WorkPageIndex() { return State().work; }
int VisiblePageIndex() { return State().visible; }
uint8_t* WorkPage() { return State().pages[State().work].data(); }
uint8_t* Page(int page) { return State().pages[page & 1].data(); }

void LockScreen() { ++State().lock_depth; }
void UnlockScreen() {
  if (State().lock_depth > 0) --State().lock_depth;
}
int LockDepth() { return State().lock_depth; }

void SetPaletteEntry6(int index, int r6, int g6, int b6) {
  // A 6-bit component c shows at c * 255 / 63, the fraction dropped.
  auto expand = [](int c) { return static_cast<uint8_t>((c & 63) * 255 / 63); };
  SetPaletteEntry8(index, expand(r6), expand(g6), expand(b6));
}

void SetPaletteEntry8(int index, int r, int g, int b) {
  ScreenState& s = State();
  s.palette[index & 255] = {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
  // The window rebuilds its colour table once, when the next frame is shown.
  s.palette_changed = true;
}

Rgb GetPaletteEntry(int index) { return State().palette[index & 255]; }

void HideMousePointer() {}

void ResetScreen() {
  ScreenState& s = State();
  for (auto& page : s.pages) std::memset(page.data(), 0, page.size());
  std::memset(s.palette, 0, sizeof s.palette);
  s.work = s.visible = s.lock_depth = 0;
  s.palette_changed = true;
  s.frames_shown = 0;
  s.last_shown = s.longest_gap = 0;
}

}  // namespace platform
