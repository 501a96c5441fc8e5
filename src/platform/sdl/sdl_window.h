#pragma once
// The SDL2 window backend, private to the platform layer.
#include <cstdint>

#include "platform/screen.h"

namespace platform::sdl {

// Opens the window (full screen when display_flags is 1). False when SDL cannot open one.
bool OpenWindow(int display_flags);
void CloseWindow();
bool WindowOpen();
// Converts the page through the palette and presents it.
void ShowPage(const uint8_t* page, const Rgb* palette, bool palette_changed);
// Collects window and keyboard events (keys become live key events, applied when the wait ends);
// returns false once the window was closed, or destroyed from outside (an X error).
bool PumpEvents();
// Milliseconds of the real clock (64-bit).
double RealSeconds();
void SetTitle(const char* title);

}  // namespace platform::sdl
