/*
 * Translates SDL scancodes into the game's scan codes. Named keys go through ScanCodeOfKeyName and
 * letters through ScanCodeOfLetter, both into one lookup array built on first use, which
 * GameScanCodeOfSdl then indexes.
 */
#include "platform/sdl/sdl_keys.h"

#include <SDL.h>

#include "platform/key_names.h"

namespace platform::sdl {
namespace {

// The name links the two code sets: SDL's scancode on one side, the game's code looked up by that
// name on the other.
struct SdlName {
  SDL_Scancode sdl;
  const char* name;  // as platform/key_names.cpp spells it
};
// Letters and the keys without a name of their own (keypad Enter is Enter) are handled below.
constexpr SdlName kSdlNames[] = {
    {SDL_SCANCODE_ESCAPE, "Esc"},
    {SDL_SCANCODE_1, "1"},
    {SDL_SCANCODE_2, "2"},
    {SDL_SCANCODE_3, "3"},
    {SDL_SCANCODE_4, "4"},
    {SDL_SCANCODE_5, "5"},
    {SDL_SCANCODE_6, "6"},
    {SDL_SCANCODE_7, "7"},
    {SDL_SCANCODE_8, "8"},
    {SDL_SCANCODE_9, "9"},
    {SDL_SCANCODE_0, "0"},
    {SDL_SCANCODE_MINUS, "Minus"},
    {SDL_SCANCODE_EQUALS, "Equals"},
    {SDL_SCANCODE_BACKSPACE, "Backspace"},
    {SDL_SCANCODE_TAB, "Tab"},
    {SDL_SCANCODE_LEFTBRACKET, "LeftBracket"},
    {SDL_SCANCODE_RIGHTBRACKET, "RightBracket"},
    {SDL_SCANCODE_RETURN, "Enter"},
    {SDL_SCANCODE_KP_ENTER, "Enter"},
    {SDL_SCANCODE_LCTRL, "LeftCtrl"},
    {SDL_SCANCODE_SEMICOLON, "Semicolon"},
    {SDL_SCANCODE_APOSTROPHE, "Quote"},
    {SDL_SCANCODE_GRAVE, "Backquote"},
    {SDL_SCANCODE_LSHIFT, "LeftShift"},
    {SDL_SCANCODE_BACKSLASH, "Backslash"},
    {SDL_SCANCODE_COMMA, "Comma"},
    {SDL_SCANCODE_PERIOD, "Period"},
    {SDL_SCANCODE_SLASH, "Slash"},
    {SDL_SCANCODE_RSHIFT, "RightShift"},
    {SDL_SCANCODE_KP_MULTIPLY, "KeypadMultiply"},
    {SDL_SCANCODE_LALT, "LeftAlt"},
    {SDL_SCANCODE_SPACE, "Space"},
    {SDL_SCANCODE_CAPSLOCK, "CapsLock"},
    {SDL_SCANCODE_F1, "F1"},
    {SDL_SCANCODE_F2, "F2"},
    {SDL_SCANCODE_F3, "F3"},
    {SDL_SCANCODE_F4, "F4"},
    {SDL_SCANCODE_F5, "F5"},
    {SDL_SCANCODE_F6, "F6"},
    {SDL_SCANCODE_F7, "F7"},
    {SDL_SCANCODE_F8, "F8"},
    {SDL_SCANCODE_F9, "F9"},
    {SDL_SCANCODE_F10, "F10"},
    {SDL_SCANCODE_F11, "F11"},
    {SDL_SCANCODE_F12, "F12"},
    {SDL_SCANCODE_UP, "Up"},
    {SDL_SCANCODE_DOWN, "Down"},
    {SDL_SCANCODE_LEFT, "Left"},
    {SDL_SCANCODE_RIGHT, "Right"},
    {SDL_SCANCODE_KP_MINUS, "KeypadMinus"},
    {SDL_SCANCODE_KP_PLUS, "KeypadPlus"},
    {SDL_SCANCODE_RCTRL, "RightCtrl"},
    {SDL_SCANCODE_KP_DIVIDE, "KeypadDivide"},
    {SDL_SCANCODE_RALT, "RightAlt"},
    {SDL_SCANCODE_HOME, "Home"},
    {SDL_SCANCODE_PAGEUP, "PageUp"},
    {SDL_SCANCODE_END, "End"},
    {SDL_SCANCODE_PAGEDOWN, "PageDown"},
    {SDL_SCANCODE_INSERT, "Insert"},
    {SDL_SCANCODE_DELETE, "Delete"},
    {SDL_SCANCODE_KP_0, "Keypad0"},
    {SDL_SCANCODE_KP_1, "Keypad1"},
    {SDL_SCANCODE_KP_2, "Keypad2"},
    {SDL_SCANCODE_KP_3, "Keypad3"},
    {SDL_SCANCODE_KP_4, "Keypad4"},
    {SDL_SCANCODE_KP_5, "Keypad5"},
    {SDL_SCANCODE_KP_6, "Keypad6"},
    {SDL_SCANCODE_KP_7, "Keypad7"},
    {SDL_SCANCODE_KP_8, "Keypad8"},
    {SDL_SCANCODE_KP_9, "Keypad9"},
    {SDL_SCANCODE_KP_PERIOD, "KeypadPeriod"},
};

// Built once: SDL scancode -> game scan code.
struct Table {
  // Zero-filled, so any SDL scancode in neither list maps to 0, which the keyboard's functions
  // reject.
  int code[SDL_NUM_SCANCODES] = {};
  Table() {
    // Return and keypad Enter are both named "Enter", so either gives the same game code.
    for (const SdlName& k : kSdlNames) code[k.sdl] = ScanCodeOfKeyName(k.name);
    // SDL numbers A to Z consecutively, so SDL_SCANCODE_A + i is the i-th letter.
    for (int i = 0; i < 26; ++i) code[SDL_SCANCODE_A + i] = ScanCodeOfLetter(static_cast<char>('A' + i));
  }
};

}  // namespace

int GameScanCodeOfSdl(int sdl_scancode) {
  // Built once, on the first call.
  static const Table table;
  // A negative scancode or one of SDL_NUM_SCANCODES or more gives 0 instead of reading outside the
  // table.
  return sdl_scancode >= 0 && sdl_scancode < SDL_NUM_SCANCODES ? table.code[sdl_scancode] : 0;
}

}  // namespace platform::sdl
