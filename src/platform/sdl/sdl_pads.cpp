/*
 * Keeps up to kPadSlots SDL game controllers in numbered slots and turns what they hold into
 * queued raw input. Plug events reach HandlePadEvent, which opens a new pad into the lowest free
 * slot or closes the one whose instance id matches. UpdatePads then reads every slot into one
 * RawInput of kind kPads and pushes it. OpenPads must succeed first; ClosePads pushes a reading
 * with no pad present before shutting SDL's support down.
 */
#include "platform/sdl/sdl_pads.h"

#include <SDL.h>

#include <utility>

#include "platform/raw_input.h"

namespace platform::sdl {
namespace {

// A stick counts as pushed past half its travel, a trigger past a quarter.
constexpr int kStickThreshold = 16384;
constexpr int kTriggerThreshold = 8192;

// Pads by slot: the first pad plugged in takes slot 1, the next the lowest free slot.
SDL_GameController* pads[kPadSlots + 1] = {};
// Guards OpenPads and ClosePads so the subsystem is started once and quit only when started.
bool opened = false;

bool Button(SDL_GameController* c, SDL_GameControllerButton b) {
  return SDL_GameControllerGetButton(c, b) != 0;
}
int Axis(SDL_GameController* c, SDL_GameControllerAxis a) { return SDL_GameControllerGetAxis(c, a); }

PadState ReadPad(SDL_GameController* c) {
  PadState s;
  // SDL's y axis grows downward, so a negative y counts as up.
  const int x = Axis(c, SDL_CONTROLLER_AXIS_LEFTX), y = Axis(c, SDL_CONTROLLER_AXIS_LEFTY);
  // The d-pad and the stick are alternatives: x = -20000 sets left even with the d-pad at rest.
  s.left = Button(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT) || x < -kStickThreshold;
  s.right = Button(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) || x > kStickThreshold;
  s.up = Button(c, SDL_CONTROLLER_BUTTON_DPAD_UP) || y < -kStickThreshold;
  s.down = Button(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN) || y > kStickThreshold;
  s.a = Button(c, SDL_CONTROLLER_BUTTON_A);
  s.b = Button(c, SDL_CONTROLLER_BUTTON_B);
  s.start = Button(c, SDL_CONTROLLER_BUTTON_START);
  s.right_shoulder = Button(c, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
  s.right_trigger = Axis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > kTriggerThreshold;
  s.left_trigger = Axis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > kTriggerThreshold;
  return s;
}

// Devices that are not game controllers are ignored, and an instance id already in a slot is not
// opened twice.
void AddPad(int device_index) {
  if (!SDL_IsGameController(device_index)) return;
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device_index);
  for (int n = 1; n <= kPadSlots; ++n)
    if (pads[n] && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pads[n])) == id)
      return;  // seen already
  // Slot 0 is never used. With every slot taken the pad is not opened; if SDL cannot open it, the
  // slot stays empty.
  for (int n = 1; n <= kPadSlots; ++n) {
    if (pads[n]) continue;
    pads[n] = SDL_GameControllerOpen(device_index);
    return;
  }
}

// The loop does not stop at the first match, so every slot holding that instance id is closed.
void RemovePad(SDL_JoystickID id) {
  for (int n = 1; n <= kPadSlots; ++n) {
    if (!pads[n] || SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pads[n])) != id) continue;
    SDL_GameControllerClose(pads[n]);
    pads[n] = nullptr;
  }
  UpdatePads();  // its keys go up now, not at the next event
}

}  // namespace

void OpenPads() {
  if (opened) return;
  // A failed start leaves opened false, so a later OpenPads tries again.
  opened = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

void ClosePads() {
  if (!opened) return;
  for (int n = 1; n <= kPadSlots; ++n) {
    if (pads[n]) SDL_GameControllerClose(pads[n]);
    pads[n] = nullptr;
  }
  // All slots are empty now, so this reading reports no pad present.
  UpdatePads();
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  opened = false;
}

void HandlePadEvent(const SDL_Event& e) {
  // SDL gives a device index in the added event but a joystick instance id in the removed one.
  if (e.type == SDL_CONTROLLERDEVICEADDED) AddPad(e.cdevice.which);
  if (e.type == SDL_CONTROLLERDEVICEREMOVED) RemovePad(e.cdevice.which);
}

void UpdatePads() {
  RawInput read;
  read.kind = RawInput::kPads;
  for (int n = 1; n <= kPadSlots; ++n)
    if ((read.present[n] = pads[n] != nullptr)) read.pads[n] = ReadPad(pads[n]);
  PushRawInput(std::move(read));
}

}  // namespace platform::sdl
