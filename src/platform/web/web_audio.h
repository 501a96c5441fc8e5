#pragma once
// The browser's speakers (Web Audio), private to the browser backend; the contracts are those of
// platform/audio_device.h.
#include <string>

#include "platform/audio_device.h"

namespace platform::web {

bool OpenAudioDevice(int rate, int buffer_frames, AudioFill fill, void* user, std::string& error);
void CloseAudioDevice();
int AudioBufferFrames();
bool AudioDeviceStarted();

}  // namespace platform::web
