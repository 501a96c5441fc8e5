// The desktop's backend: SDL2's window, keys, pads and speakers (this folder) behind the
// platform's one backend interface.
#include "platform/backend.h"
#include "platform/sdl/sdl_window.h"

namespace platform {
namespace {

// Each override forwards straight to the function of the same name in platform::sdl and keeps no
// state of its own. The audio device goes through the same interface as the window.
class SdlBackend final : public Backend {
 public:
  bool OpenWindow(int display_flags, const PixelLoops& loops) override {
    return sdl::OpenWindow(display_flags, loops);
  }
  void CloseWindow() override { sdl::CloseWindow(); }
  bool WindowOpen() override { return sdl::WindowOpen(); }
  void ShowPage(const uint8_t* page, const Rgb* palette, bool palette_changed) override {
    sdl::ShowPage(page, palette, palette_changed);
  }
  bool PumpEvents() override { return sdl::PumpEvents(); }
  void SetTitle(const char* title) override { sdl::SetTitle(title); }
  bool OpenAudioDevice(int rate, int buffer_frames, AudioFill fill, void* user, std::string& error) override {
    return sdl::OpenAudioDevice(rate, buffer_frames, fill, user, error);
  }
  void CloseAudioDevice() override { sdl::CloseAudioDevice(); }
  int AudioBufferFrames() override { return sdl::AudioBufferFrames(); }
  bool AudioDeviceStarted() override { return sdl::AudioDeviceStarted(); }
};

}  // namespace

// A function-local static: built on the first call, the same object is returned on every later
// call.
Backend& WindowBackend() {
  static SdlBackend backend;
  return backend;
}

}  // namespace platform
