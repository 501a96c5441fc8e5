#pragma once
// The browser backend, private to the platform layer: the page's canvas shows the visible page
// through the palette, the page's keyboard events become the game's keys, and the program runs on
// game time (the virtual clock, each wait held until performance.now() reaches it).
#include <cstdint>

#include "platform/screen.h"

namespace platform::web {

// Starts game time on the page's clock; with ?fast=1 in the page's address the waits are never
// held, only yielded (tests). Called when the backend is chosen, before anything waits.
void StartGameTime();
// Takes the page's canvas (#canvas) and starts listening to the keyboard; pages are shown through
// loops. False without a canvas.
bool OpenWindow(int display_flags, const PixelLoops& loops);
// Stops listening to the keyboard; the canvas keeps its last picture.
void CloseWindow();
bool WindowOpen();
// Puts the page into the canvas through the palette (one ImageData per frame shown); a page
// identical to the one shown last is skipped unless the palette changed, and unpaced (?fast=1) the
// canvas takes at most one frame every 1/60 s.
void ShowPage(const uint8_t* page, const Rgb* palette, bool palette_changed);
// Applies the key events that arrived since the last call, in their order. Always true: a page
// is never closed from inside.
bool PumpEvents();
// Sets the page's title.
void SetTitle(const char* title);

}  // namespace platform::web
