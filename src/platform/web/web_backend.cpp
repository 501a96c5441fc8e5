// The browser's backend: the page's canvas, keys, pads and Web Audio (this folder) behind the
// platform's one backend interface.
#include "files/files.h"
#include "platform/backend.h"
#include "platform/web/web_audio.h"
#include "platform/web/web_files.h"
#include "platform/web/web_window.h"

namespace platform {
namespace {

class WebBackend final : public Backend {
 public:
  void Start() override {
    web::StartGameTime();  // the page's clock, on game time
    files::file_calls.persist = web::SaveFiles;
  }
  bool OpenWindow(int display_flags, const PixelLoops& loops) override {
    return web::OpenWindow(display_flags, loops);
  }
  void CloseWindow() override { web::CloseWindow(); }
  bool WindowOpen() override { return web::WindowOpen(); }
  void ShowPage(const uint8_t* page, const Rgb* palette, bool palette_changed) override {
    web::ShowPage(page, palette, palette_changed);
  }
  bool PumpEvents() override { return web::PumpEvents(); }
  void SetTitle(const char* title) override { web::SetTitle(title); }
  bool OpenAudioDevice(int rate, int buffer_frames, AudioFill fill, void* user, std::string& error) override {
    return web::OpenAudioDevice(rate, buffer_frames, fill, user, error);
  }
  void CloseAudioDevice() override { web::CloseAudioDevice(); }
  int AudioBufferFrames() override { return web::AudioBufferFrames(); }
  bool AudioDeviceStarted() override { return web::AudioDeviceStarted(); }
};

}  // namespace

Backend& WindowBackend() {
  static WebBackend backend;
  return backend;
}

}  // namespace platform
