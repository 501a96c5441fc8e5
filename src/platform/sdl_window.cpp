/*
 * Shows the game's 8-bit pages in an SDL window and turns keyboard events into game keys and typed
 * characters. OpenWindow creates the window, an accelerated renderer with SDL's software renderer
 * as fallback, and a streaming texture of the page's size. ShowPage converts each page through a
 * 256-entry colour table into that texture and presents it, scaled by whole multiples. PumpEvents
 * drains SDL's queue. All of them share the file-scope handles, so ShowPage does nothing until
 * OpenWindow has succeeded.
 */
#include "platform/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/keyboard.h"

namespace platform::sdl {
namespace {

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
// The palette as opaque 0xAARRGGBB colours, rebuilt only when ShowPage is told the palette
// changed.
uint32_t argb[256] = {};
// Set by an Alt+Enter press so that the Enter release that follows is swallowed too.
bool alt_enter_seen = false;

// SDL scancodes of the keys the game reads, by the game's scan codes.
struct KeyMap {
  SDL_Scancode sdl;
  int game;
};
// Both Enter keys give kKeyEnter.
constexpr KeyMap kKeyMap[] = {
    {SDL_SCANCODE_ESCAPE, kKeyEsc},   {SDL_SCANCODE_BACKSPACE, kKeyBackspace},
    {SDL_SCANCODE_RETURN, kKeyEnter}, {SDL_SCANCODE_KP_ENTER, kKeyEnter},
    {SDL_SCANCODE_F1, kKeyF1},        {SDL_SCANCODE_F2, kKeyF2},
    {SDL_SCANCODE_UP, kKeyUp},        {SDL_SCANCODE_DOWN, kKeyDown},
    {SDL_SCANCODE_LEFT, kKeyLeft},    {SDL_SCANCODE_RIGHT, kKeyRight},
};

// Looks in the table first, then letters: SDL_SCANCODE_C is SDL_SCANCODE_A + 2, so it becomes 'C'.
// Any other key gives 0, which PumpEvents passes over.
int GameScanCode(SDL_Scancode code) {
  for (const KeyMap& k : kKeyMap)
    if (k.sdl == code) return k.game;
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
    return ScanCodeOfLetter(static_cast<char>('A' + (code - SDL_SCANCODE_A)));
  return 0;
}

// Desktop full screen keeps the desktop's mode and lets the renderer letterbox the page.
void ToggleFullScreen() {
  const bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace

// display_flags 1 opens full screen; other values open a window.
bool OpenWindow(int display_flags) {
  if (window) return true;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "quellmar: cannot open the screen: %s\n", SDL_GetError());
    return false;
  }
  // Open at the largest whole multiple of 640 x 480 that fits the desktop, at most 3x.
  int scale = 1;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    // With a usable area of 1920 x 1040: min(3, 1000 / 480 = 2) = 2, a 1280 x 960 window. The
    // clamp turns a desktop smaller than 640 x 480 into 1.
    scale = std::clamp(std::min(usable.w / 640, (usable.h - 40) / 480), 1, 3);
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (display_flags == 1) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window = SDL_CreateWindow("Quellmar", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640 * scale,
                            480 * scale, flags);
  if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer) {
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                kScreenWidth, kScreenHeight);
  }
  // Any failure, whether window, renderer or texture, ends here; CloseWindow frees whichever of
  // them exist.
  if (!texture) {
    std::fprintf(stderr, "quellmar: cannot open the screen: %s\n", SDL_GetError());
    CloseWindow();
    return false;
  }
  // A logical size with integer scaling draws the page at whole multiples, centred between bars.
  SDL_RenderSetLogicalSize(renderer, kScreenWidth, kScreenHeight);
  SDL_RenderSetIntegerScale(renderer, SDL_TRUE);
  SDL_ShowCursor(SDL_DISABLE);
  return true;
}

// Frees in the order texture, renderer, window, each made from the next, and works with only some
// of them created.
void CloseWindow() {
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  texture = nullptr;
  renderer = nullptr;
  window = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool WindowOpen() { return window != nullptr; }

void ShowPage(const uint8_t* page, const Rgb* palette, bool palette_changed) {
  // No texture means no open window, so the page is dropped.
  if (!texture) return;
  if (palette_changed) {
    // For r = 255, g = 128, b = 0 the entry is 0xFFFF8000.
    for (int i = 0; i < 256; ++i)
      argb[i] = 0xFF000000u | (palette[i].r << 16) | (palette[i].g << 8) | palette[i].b;
  }
  void* pixels = nullptr;
  int pitch = 0;
  // When the lock fails this frame is not shown.
  if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return;
  for (int y = 0; y < kScreenHeight; ++y) {
    // Rows step by the texture's pitch, which may be wider than kScreenWidth * 4 bytes.
    uint32_t* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
    const uint8_t* in = page + y * kScreenWidth;
    for (int x = 0; x < kScreenWidth; ++x) out[x] = argb[in[x]];
  }
  SDL_UnlockTexture(texture);
  // Clearing to black first paints the bars around the scaled page.
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
}

// On SDL_QUIT it returns false at once, leaving any remaining events for a later call.
bool PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        return false;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        const SDL_Scancode code = e.key.keysym.scancode;
        const bool enter = code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER;
        if (enter && down && (e.key.keysym.mod & KMOD_ALT)) {
          // Alt+Enter toggles full screen; the game never sees that Enter.
          if (!e.key.repeat) ToggleFullScreen();
          alt_enter_seen = true;
          break;
        }
        if (enter && !down && alt_enter_seen) {
          alt_enter_seen = false;
          break;
        }
        const int game_code = GameScanCode(code);
        // Repeats are not filtered: a held Backspace sets the key again and queues another 8 on
        // each repeat.
        if (game_code) SetKey(game_code, down);
        if (down && code == SDL_SCANCODE_BACKSPACE) QueueChar(8);
        break;
      }
      case SDL_TEXTINPUT:
        for (const char* c = e.text.text; *c; ++c)
          if (static_cast<unsigned char>(*c) < 128) QueueChar(*c);
        break;
      default:
        break;
    }
  }
  return true;
}

// The counter's origin is arbitrary; only differences between calls mean anything.
double RealSeconds() { return SDL_GetPerformanceCounter() / static_cast<double>(SDL_GetPerformanceFrequency()); }

void SetTitle(const char* title) {
  if (window) SDL_SetWindowTitle(window, title);
}

}  // namespace platform::sdl
