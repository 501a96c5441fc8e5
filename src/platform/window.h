#pragma once
// The window backend of this build, private to the platform layer: an SDL2 window on the desktop,
// the page's canvas in a browser. Both offer OpenWindow, CloseWindow, WindowOpen, ShowPage,
// PumpEvents and SetTitle with the same contracts.
#ifdef __EMSCRIPTEN__
#include "platform/web/web_window.h"
namespace platform {
namespace window = web;
}  // namespace platform
#else
#include "platform/sdl/sdl_window.h"
namespace platform {
namespace window = sdl;
}  // namespace platform
#endif
