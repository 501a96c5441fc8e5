#include "platform/web/web_window.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/key_names.h"
#include "platform/platform.h"
#include "platform/raw_input.h"
#include "platform/real_time_pacer.h"
#include "platform/web/web_pads.h"

// The page's side (pre.js sets up Module.quellmarPage): the canvas, the frame hook, the title.
EM_JS(int, quellmar_open_canvas, (), { return Module.quellmarPage.openCanvas() ? 1 : 0; });
EM_JS(void, quellmar_put_image, (const uint8_t* rgba, double frames),
      { Module.quellmarPage.putImage(rgba, frames); });
EM_JS(void, quellmar_frame_shown, (double frames), { Module.quellmarPage.frameShown(frames); });
EM_JS(void, quellmar_set_title, (const char* title), { document.title = UTF8ToString(title); });
EM_JS(int, quellmar_unpaced, (), { return Module.quellmarPage.unpaced ? 1 : 0; });

namespace platform::web {
namespace {

bool open = false;
RealTimePacer pacer;
PixelLoops loops = {};  // render's, given when the canvas is taken

// One RGBA pixel per page pixel, as ImageData holds them (bytes R, G, B, A).
std::vector<uint32_t> rgba(kPageBytes);
uint32_t table[256] = {};
std::vector<uint8_t> shown(kPageBytes);
bool must_present = true;
double last_put_ms = -1e9;  // performance.now() of the last picture put into the canvas

// A key event from the page, applied when the program's clock next moves.
struct PageKey {
  int scan_code;  // 0: none (a character alone); -1: the focus lost
  bool down;
  int character;   // 0: none
  int touch = -1;  // an on-screen control (RawInput::kTouch), or -1
};
std::vector<PageKey> pending;
// The keys the page's keyboard holds (a key script's keys are not among them), and the on-screen
// controls held.
bool held[kKeyCount] = {};
bool touch_held[7] = {};

// The page's key names (KeyboardEvent.code) of the keys the game reads besides the letters.
struct KeyName {
  const char* code;
  int game;
};
constexpr KeyName kKeyNames[] = {
    {"Escape", kKeyEsc},     {"Backspace", kKeyBackspace},
    {"Enter", kKeyEnter},    {"NumpadEnter", kKeyEnter},
    {"F1", kKeyF1},          {"F2", kKeyF2},
    {"ArrowUp", kKeyUp},     {"ArrowDown", kKeyDown},
    {"ArrowLeft", kKeyLeft}, {"ArrowRight", kKeyRight},
};

int GameScanCode(const char* code) {
  for (const KeyName& k : kKeyNames)
    if (std::strcmp(k.code, code) == 0) return k.game;
  // "KeyA" .. "KeyZ": the key's place on the keyboard, whatever letter the layout prints on it.
  if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && code[4] == 0)
    return ScanCodeOfLetter(code[3]);
  return 0;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*) {
  const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
  const int code = GameScanCode(e->code);
  // With Ctrl, Alt or Meta the key belongs to the browser (reload, tabs, the address bar).
  const bool browser_shortcut = e->ctrlKey || e->altKey || e->metaKey;
  int character = 0;
  if (down && !browser_shortcut) {
    if (code == kKeyBackspace) {
      character = 8;
    } else if (e->key[0] != 0 && e->key[1] == 0 && e->key[0] >= 32 && e->key[0] < 127) {
      character = e->key[0];  // a printable character, as typed (the name entry reads these)
    }
  }
  if (code || character) pending.push_back({code, down, character});
  if (code) held[code] = down;
  // The game's own keys must not scroll the page or open the browser's help.
  return code != 0 && !browser_shortcut;
}

// A page that loses the focus never hears its keys let go: release the ones it held. A player who
// turns to another tab or window in the middle of play finds the game paused, as on the desktop (a
// tap of the key the game names, Esc during play; nothing in the menus). Going to another tab both
// hides the page and takes its focus: one tap for both, as the desktop window's one focus event.
bool away = false;

void LoseFocus() {
  for (int k = 1; k < kKeyCount; ++k) {
    if (held[k]) pending.push_back({k, false, 0});
    held[k] = false;
  }
  for (int which = 0; which < 7; ++which)
    if (std::exchange(touch_held[which], false)) pending.push_back({0, false, 0, which});
  if (std::exchange(away, true)) return;
  pending.push_back({-1, true, 0});
}

EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void*) {
  LoseFocus();
  return false;
}

EM_BOOL OnFocus(int, const EmscriptenFocusEvent*, void*) {
  away = false;
  return false;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  if (e->hidden)
    LoseFocus();
  else
    away = false;
  return false;
}

// Waits (emscripten_sleep yields to the browser) until the page's clock reaches the program clock.
void PaceTo(double program_seconds) {
  const double now = emscripten_get_now() / 1000.0;
  const double left = SecondsToSleep(pacer, program_seconds, now);
  if (left > 0) {
    emscripten_sleep(static_cast<unsigned>(std::ceil(left * 1000.0)));
  } else if (MustYield(pacer, now)) {
    emscripten_sleep(0);
    MarkYield(pacer, emscripten_get_now() / 1000.0);
  }
}

}  // namespace

void StartGameTime() {
  pacer = RealTimePacer{};
  pacer.unpaced = quellmar_unpaced();
  UseVirtualClock(true);
  SetClockPacer(PaceTo);
}

bool OpenWindow(int, const PixelLoops& pixel_loops) {
  if (open) return true;
  loops = pixel_loops;
  if (!quellmar_open_canvas()) return false;
  const char* target = EMSCRIPTEN_EVENT_TARGET_WINDOW;
  emscripten_set_keydown_callback(target, nullptr, true, OnKey);
  emscripten_set_keyup_callback(target, nullptr, true, OnKey);
  emscripten_set_blur_callback(target, nullptr, true, OnBlur);
  emscripten_set_focus_callback(target, nullptr, true, OnFocus);
  emscripten_set_visibilitychange_callback(nullptr, true, OnVisibility);
  away = false;
  open = true;
  must_present = true;
  return true;
}

void CloseWindow() {
  if (!open) return;
  const char* target = EMSCRIPTEN_EVENT_TARGET_WINDOW;
  emscripten_set_keydown_callback(target, nullptr, true, nullptr);
  emscripten_set_keyup_callback(target, nullptr, true, nullptr);
  emscripten_set_blur_callback(target, nullptr, true, nullptr);
  emscripten_set_focus_callback(target, nullptr, true, nullptr);
  emscripten_set_visibilitychange_callback(nullptr, true, nullptr);
  pending.clear();
  open = false;
}

bool WindowOpen() { return open; }

void ShowPage(const uint8_t* page, const Rgb* palette, bool palette_changed) {
  if (!open) return;
  if (palette_changed) {
    for (int i = 0; i < 256; ++i)
      table[i] = 0xFF000000u | (static_cast<uint32_t>(palette[i].b) << 16) |
                 (static_cast<uint32_t>(palette[i].g) << 8) | palette[i].r;
    must_present = true;
  }
  const double frames = static_cast<double>(FramesShown());
  // Unpaced (tests), frames come far faster than a screen shows them: the canvas takes one every
  // 1/60 s of real time.
  const double now_ms = emscripten_get_now();
  const bool too_soon = pacer.unpaced && now_ms - last_put_ms < 1000.0 / 60;
  // The same picture again (a still menu, a pause): the canvas shows it already.
  if (!too_soon && (must_present || std::memcmp(page, shown.data(), kPageBytes) != 0)) {
    last_put_ms = now_ms;
    std::memcpy(shown.data(), page, kPageBytes);
    must_present = false;
    loops.convert(page, kScreenWidth, kScreenHeight, table, rgba.data(), kScreenWidth * 4);
    quellmar_put_image(reinterpret_cast<const uint8_t*>(rgba.data()), frames);
  }
  quellmar_frame_shown(frames);
}

bool PumpEvents() {
  // Through the one key-event path, as the desktop window's keys: taps and recordings alike.
  for (const PageKey& e : pending) {
    if (e.scan_code < 0) PushRawFocusLost();
    if (e.touch >= 0) PushRawTouch(e.touch, e.down);
    if (e.scan_code > 0) PushRawKey(e.scan_code, e.down);
    // Backspace's 8 comes with the key itself.
    if (e.character && e.character != 8) PushRawText(std::string(1, static_cast<char>(e.character)));
  }
  pending.clear();
  UpdatePads();
  return true;
}

void SetTitle(const char* title) { quellmar_set_title(title); }

}  // namespace platform::web

// The on-screen touch controls (touch.js): which is 0..4 for player 1's left, right, thrust,
// reverse and fire (the keys player 1 has chosen), 5 for Enter, 6 for Esc; down 1 or 0.
extern "C" EMSCRIPTEN_KEEPALIVE void quellmar_touch_key(int which, int down) {
  using namespace platform;
  if (!web::open || which < 0 || which >= 7) return;
  web::pending.push_back({0, down != 0, 0, which});
  web::touch_held[which] = down != 0;
}
