#include "platform/sdl/sdl_window.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/key_names.h"
#include "platform/raw_input.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_pads.h"

namespace platform::sdl {
namespace {

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
uint32_t argb[256] = {};
PixelLoops loops = {};  // render's, given when the window opens
bool alt_enter_seen = false;

// Frames go either through an SDL renderer that a graphics processor runs (a streaming texture,
// scaled by the hardware), or, when rendering would fall to the processor anyway (no accelerated
// renderer, or OpenGL drawn in software), straight into the window's own pixels: the palette
// conversion then writes the whole-multiple enlargement itself, which costs a fraction of what a
// software OpenGL driver or SDL's generic scaler spend on it.
bool direct = false;
// The page last presented, to skip frames that show nothing new (menus at rest, pauses).
std::vector<uint8_t> shown(kPageBytes);
// Set when the next frame must be presented whatever it shows: first frame, new palette, the
// window exposed, resized or restored.
bool must_present = true;
// The window surface size the letterbox bars were last cleared for.
int cleared_w = 0, cleared_h = 0;

// Set when the X server reported an error: the window was destroyed from outside (a window
// manager or a tool such as "xdotool windowclose"). Without a handler of our own, Xlib's default
// one would end the program with code 1; the game takes it as a close instead.
bool window_lost = false;

int OnXError(void* /*display*/, void* /*event*/) {
  window_lost = true;
  return 0;
}

// Replaces Xlib's error handler in the copy of libX11 SDL has loaded (SDL loads it itself, so
// the game needs no link to it). Nothing happens on other video drivers.
void CatchXErrors() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return;
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!x11) return;
  using Handler = int (*)(void*, void*);
  using SetHandler = Handler (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(x11, "XSetErrorHandler"))) set(OnXError);
  dlclose(x11);  // only drops the count taken above: SDL still holds the library
}

// Every key a controls file can name has a game scan code (platform/sdl/sdl_keys.cpp).
int GameScanCode(SDL_Scancode code) { return GameScanCodeOfSdl(code); }

void ToggleFullScreen() {
  const bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// True when the renderer is OpenGL drawn by the processor (llvmpipe, softpipe, swrast): a virtual
// machine, a remote display or a test X server.
bool SoftwareOpenGl(SDL_Renderer* r) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const GLubyte*(APIENTRY*)(GLenum);
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const GLubyte* name = get_string ? get_string(GL_RENDERER) : nullptr;
  if (!name) return false;
  const char* text = reinterpret_cast<const char*>(name);
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
    if (std::strstr(text, soft)) return true;
  return false;
}

// Switches to drawing into the window's own pixels. False when the window has none that fit
// (not 32 bits per pixel, red above green above blue).
bool UseWindowSurface() {
  // Without this SDL would present the window surface through an OpenGL texture again.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) return false;
  const Uint32 format = surface->format->format;
  return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}

bool OpenRenderer() {
  texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                              kScreenHeight);
  if (!texture) return false;
  SDL_RenderSetLogicalSize(renderer, kScreenWidth, kScreenHeight);
  SDL_RenderSetIntegerScale(renderer, SDL_TRUE);
  return true;
}

// True when SDL settled on a driver that shows nothing (offscreen, dummy and its evdev variant)
// although the player did not name it in SDL_VIDEODRIVER: with no display to be found, SDL falls
// back to one of these, and the game would play unseen.
bool FellBackToAnInvisibleDriver() {
  const char* current = SDL_GetCurrentVideoDriver();
  if (!current) return false;
  bool invisible = false;
  for (const char* name : {"offscreen", "dummy", "evdev"})
    invisible = invisible || SDL_strcasecmp(current, name) == 0;
  if (!invisible) return false;
  // SDL_VIDEODRIVER may name one driver or a comma-separated list of them.
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  const std::string list = asked ? asked : "";
  size_t at = 0;
  while (at <= list.size()) {
    const size_t comma = std::min(list.find(',', at), list.size());
    if (SDL_strcasecmp(list.substr(at, comma - at).c_str(), current) == 0) return false;
    at = comma + 1;
  }
  return true;
}

// Wayland cannot be reached without XDG_RUNTIME_DIR (unless WAYLAND_DISPLAY is a full path), and
// the Wayland library says so on stderr itself while SDL tries it. When the player named no driver,
// SDL is offered every driver but that one: a game with no display says why in one line, its own.
void PassOverAnUnreachableWayland() {
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  if ((asked && *asked) || (runtime && *runtime) || (wayland && *wayland == '/')) return;
  std::string others;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* name = SDL_GetVideoDriver(i);
    if (!name || SDL_strcasecmp(name, "wayland") == 0) continue;
    if (!others.empty()) others += ',';
    others += name;
  }
  if (!others.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, others.c_str());
}

}  // namespace

bool OpenWindow(int display_flags, const PixelLoops& pixel_loops) {
  if (window) return true;
  loops = pixel_loops;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  PassOverAnUnreachableWayland();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "quellmar: cannot open the screen: %s\n", SDL_GetError());
    return false;
  }
  if (FellBackToAnInvisibleDriver()) {
    std::fprintf(stderr,
                 "quellmar: cannot open the screen: no display found (SDL chose its invisible \"%s\" video "
                 "driver; set DISPLAY or WAYLAND_DISPLAY, or --headless to play without a window)\n",
                 SDL_GetCurrentVideoDriver());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  OpenPads();
  // Open at the largest whole multiple of 640 x 480 that fits the desktop, at most 3x.
  int scale = 1;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    scale = std::clamp(std::min(usable.w / 640, (usable.h - 40) / 480), 1, 3);
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (display_flags == 1) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window = SDL_CreateWindow("Quellmar", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640 * scale,
                            480 * scale, flags);
  if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (renderer && SoftwareOpenGl(renderer)) {
    SDL_DestroyRenderer(renderer);
    renderer = nullptr;
  }
  if (window && !renderer) {
    direct = UseWindowSurface();
    // No usable window pixels either: SDL's own software renderer.
    if (!direct) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!window || (!direct && !(renderer && OpenRenderer()))) {
    std::fprintf(stderr, "quellmar: cannot open the screen: %s\n", SDL_GetError());
    CloseWindow();
    return false;
  }
  must_present = true;
  cleared_w = cleared_h = 0;
  window_lost = false;
  CatchXErrors();
  SDL_ShowCursor(SDL_DISABLE);
  return true;
}

void CloseWindow() {
  // A window destroyed from outside is left as it is: destroying it again only brings the X
  // server's error back after SDL has put Xlib's default handler back, which ends the program
  // with code 1. The program is ending anyway.
  if (window_lost) return;
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  texture = nullptr;
  renderer = nullptr;
  window = nullptr;
  direct = false;
  ClosePads();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool WindowOpen() { return window != nullptr; }

namespace {

// The page, enlarged by the largest whole factor that fits, centred in the window's pixels. Only
// the rows that differ from the page last shown are converted and sent to the window system: a
// menu where only a line glows redraws a few rows, a game nearly all of them.
void PresentDirect(const uint8_t* page) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) return;
  const int scale = std::max(1, std::min(surface->w / kScreenWidth, surface->h / kScreenHeight));
  const int w = std::min(surface->w, kScreenWidth * scale), h = std::min(surface->h, kScreenHeight * scale);
  const SDL_Rect picture = {(surface->w - w) / 2, (surface->h - h) / 2, w, h};
  if (surface->w != cleared_w || surface->h != cleared_h) {
    // The bars around the picture are black; they only need painting when the size changes.
    SDL_FillRect(surface, nullptr, 0);
    cleared_w = surface->w;
    cleared_h = surface->h;
    must_present = true;
  }
  // Runs of changed rows, joined across short gaps so that the window system gets few rectangles.
  constexpr int kJoinGap = 4;
  SDL_Rect runs[kScreenHeight / kJoinGap + 2];
  int run_count = 0, run_start = -1, last_changed = -kJoinGap - 1;
  for (int y = 0; y <= kScreenHeight; ++y) {
    const bool changed = y < kScreenHeight &&
                         (must_present || std::memcmp(page + y * kScreenWidth,
                                                      shown.data() + y * kScreenWidth, kScreenWidth) != 0);
    if (changed) {
      if (run_start < 0) run_start = y;
      last_changed = y;
    } else if (run_start >= 0 && (y == kScreenHeight || y - last_changed > kJoinGap)) {
      runs[run_count++] = {0, run_start, kScreenWidth, last_changed + 1 - run_start};
      run_start = -1;
    }
  }
  if (run_count == 0) return;
  std::memcpy(shown.data(), page, kPageBytes);
  must_present = false;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  auto* pixels = static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(picture.y) * surface->pitch +
                 static_cast<ptrdiff_t>(picture.x) * 4;
  if (w == kScreenWidth * scale && h == kScreenHeight * scale) {
    for (int i = 0; i < run_count; ++i) {
      SDL_Rect& r = runs[i];
      loops.convert_scaled(
          page + r.y * kScreenWidth, kScreenWidth, r.h, argb, scale,
          reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(r.y) * scale * surface->pitch),
          surface->pitch);
      r = {picture.x, picture.y + r.y * scale, w, r.h * scale};
    }
  } else {
    // A window smaller than the page shows its top-left part, all of it redrawn.
    for (int y = 0; y < h; ++y) {
      auto* out = reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * surface->pitch);
      for (int x = 0; x < w; ++x) out[x] = argb[page[(y / scale) * kScreenWidth + x / scale]];
    }
    runs[0] = picture;
    run_count = 1;
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  SDL_UpdateWindowSurfaceRects(window, runs, run_count);
}

void PresentThroughRenderer(const uint8_t* page) {
  // The same picture again (a still menu, a pause): what is on the screen already shows it.
  if (!must_present && std::memcmp(page, shown.data(), kPageBytes) == 0) return;
  std::memcpy(shown.data(), page, kPageBytes);
  must_present = false;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return;
  loops.convert(page, kScreenWidth, kScreenHeight, argb, static_cast<uint32_t*>(pixels), pitch);
  SDL_UnlockTexture(texture);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
}

}  // namespace

void ShowPage(const uint8_t* page, const Rgb* palette, bool palette_changed) {
  if (!window || (!direct && !texture)) return;
  if (palette_changed) {
    loops.argb_table(palette, argb);
    must_present = true;
  }
  // A hidden or minimised window shows nothing: no work until it is back.
  if (SDL_GetWindowFlags(window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) {
    must_present = true;
    return;
  }
  if (direct)
    PresentDirect(page);
  else
    PresentThroughRenderer(page);
}

bool PumpEvents() {
  if (window_lost) return false;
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
        // Held keys repeat; only Backspace's repeats mean something (another character).
        if (e.key.repeat) {
          if (down && game_code == kKeyBackspace) PushRawText("\b");
          break;
        }
        if (game_code) PushRawKey(game_code, down);
        break;
      }
      case SDL_WINDOWEVENT:
        // The window system may have lost or scaled what was shown.
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN)
          must_present = true;
        // A player who clicks away in the middle of play finds the game paused.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) PushRawFocusLost();
        break;
      case SDL_TEXTINPUT: {
        std::string text;
        for (const char* c = e.text.text; *c; ++c)
          if (static_cast<unsigned char>(*c) < 128) text.push_back(*c);
        if (!text.empty()) PushRawText(text);
        break;
      }
      default:
        HandlePadEvent(e);
        break;
    }
  }
  UpdatePads();
  return true;
}

void SetTitle(const char* title) {
  if (window) SDL_SetWindowTitle(window, title);
}

}  // namespace platform::sdl
