#pragma once
// What the platform runs on, behind one interface: the window (or the page's canvas) that shows
// the visible page, its events and pads turned into key events, and the speakers. Three backends
// implement it: the desktop's SDL2 (platform/sdl/), the browser's (platform/web/) and the headless
// one (no window, no sound). ChooseBackend is the one place that picks among them; the build
// compiles the desktop's folder or the browser's, never both.
#include <cstdint>
#include <string>

#include "platform/audio_device.h"
#include "platform/screen.h"

namespace platform {

class Backend {
 public:
  virtual ~Backend() = default;
  // Called once chosen, before anything waits (the browser starts game time on the page's clock).
  virtual void Start() {}
  // Opens the window (full screen when display_flags is 1); pages are shown through the loops
  // given. False when none can be opened (always, headless).
  virtual bool OpenWindow(int display_flags, const PixelLoops& loops) = 0;
  // Closes the window if one is open.
  virtual void CloseWindow() = 0;
  virtual bool WindowOpen() = 0;
  // Shows a page through the palette (palette_changed: the palette differs from the last call's).
  virtual void ShowPage(const uint8_t* page, const Rgb* palette, bool palette_changed) = 0;
  // Collects the window's and the pads' events (keys become live key events, applied when the
  // wait ends); false once the window was closed.
  virtual bool PumpEvents() = 0;
  virtual void SetTitle(const char* title) = 0;
  // The speakers, as declared in platform/audio_device.h.
  virtual bool OpenAudioDevice(int rate, int buffer_frames, AudioFill fill, void* user,
                               std::string& error) = 0;
  virtual void CloseAudioDevice() = 0;
  virtual int AudioBufferFrames() = 0;
  virtual bool AudioDeviceStarted() = 0;
};

// Makes the headless backend or this build's window backend the backend of the run and starts
// it. Called by InitPlatform, the only caller.
Backend& ChooseBackend(bool headless);
// The backend chosen last; the headless one before any choice.
Backend& CurrentBackend();
// This build's window backend: SDL2's on the desktop, the page's in a browser. Defined once, in
// the backend folder the build compiles (platform/sdl/ or platform/web/); ChooseBackend's to call.
Backend& WindowBackend();

}  // namespace platform
