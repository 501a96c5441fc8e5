/*
 * Provides the headless backend and routes the platform's audio calls to whichever backend
 * ChooseBackend selected last, the headless one until then.
 */
#include "platform/backend.h"

namespace platform {
namespace {

// No window and no speakers: the pages stay in memory, keys come from the script.
class HeadlessBackend final : public Backend {
 public:
  bool OpenWindow(int, const PixelLoops&) override { return false; }
  void CloseWindow() override {}
  bool WindowOpen() override { return false; }
  void ShowPage(const uint8_t*, const Rgb*, bool) override {}
  // Always true: with no window there is never a close to report.
  bool PumpEvents() override { return true; }
  void SetTitle(const char*) override {}
  // Always refuses, filling error with the reason.
  bool OpenAudioDevice(int, int, AudioFill, void*, std::string& error) override {
    error = "no speakers without a window";
    return false;
  }
  void CloseAudioDevice() override {}
  int AudioBufferFrames() override { return 0; }
  bool AudioDeviceStarted() override { return false; }
};

HeadlessBackend headless_backend;
// Starts on the headless backend so the forwarding calls below work before any choice.
Backend* current = &headless_backend;

}  // namespace

Backend& ChooseBackend(bool headless) {
  // The cast gives both branches of the conditional one pointer type; Start runs on every choice,
  // even a repeated one.
  current = headless ? static_cast<Backend*>(&headless_backend) : &WindowBackend();
  current->Start();
  return *current;
}

Backend& CurrentBackend() { return *current; }

bool OpenAudioDevice(int rate, int buffer_frames, AudioFill fill, void* user, std::string& error) {
  return current->OpenAudioDevice(rate, buffer_frames, fill, user, error);
}

void CloseAudioDevice() { current->CloseAudioDevice(); }

int AudioBufferFrames() { return current->AudioBufferFrames(); }

bool AudioDeviceStarted() { return current->AudioDeviceStarted(); }

}  // namespace platform
