// The browser's speakers: not connected yet, so the browser build plays silently (the game warns
// once, as for a machine without an audio device). Web Audio would take the mixer's samples here.
#include "platform/audio_device.h"

namespace platform {

bool OpenAudioDevice(int, int, AudioFill, void*, std::string& error) {
  error = "the browser build has no sound yet";
  return false;
}

void CloseAudioDevice() {}

int AudioBufferFrames() { return 0; }

}  // namespace platform
