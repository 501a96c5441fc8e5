#pragma once
// The SDL2 backend's window and speakers, private to the platform layer (sdl_backend.cpp puts
// them behind platform::Backend).
#include <cstdint>
#include <string>

#include "platform/audio_device.h"
#include "platform/screen.h"

namespace platform::sdl {

// Opens the window (full screen when display_flags is 1), showing pages through loops. False when
// SDL cannot open one.
bool OpenWindow(int display_flags, const PixelLoops& loops);
void CloseWindow();
bool WindowOpen();
// Converts the page through the palette and presents it.
void ShowPage(const uint8_t* page, const Rgb* palette, bool palette_changed);
// Collects window and keyboard events (keys become live key events, applied when the wait ends);
// returns false once the window was closed, or destroyed from outside (an X error).
bool PumpEvents();
void SetTitle(const char* title);

// SDL's audio device, as declared in platform/audio_device.h (sdl_audio.cpp).
bool OpenAudioDevice(int rate, int buffer_frames, AudioFill fill, void* user, std::string& error);
void CloseAudioDevice();
int AudioBufferFrames();
bool AudioDeviceStarted();

}  // namespace platform::sdl
