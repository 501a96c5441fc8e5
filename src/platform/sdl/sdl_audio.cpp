/*
 * Opens one 16-bit stereo SDL audio device at a time. Its callback passes each buffer to the
 * registered fill function, and the frame count SDL granted is kept for AudioBufferFrames.
 */
#include <SDL.h>

#include "platform/sdl/sdl_window.h"

namespace platform::sdl {
namespace {

SDL_AudioDeviceID device = 0;
int granted_frames = 0;
AudioFill fill_callback = nullptr;
void* fill_user = nullptr;

void OnAudio(void*, Uint8* stream, int len) {
  // len counts bytes, and a stereo frame of two 16-bit samples is 4 bytes, so 4096 bytes reach the
  // fill function as 1024 frames.
  fill_callback(fill_user, reinterpret_cast<int16_t*>(stream), len / 4);
}

}  // namespace

bool OpenAudioDevice(int rate, int buffer_frames, AudioFill fill, void* user, std::string& error) {
  // Closes any earlier device first, which also releases the audio subsystem it held.
  CloseAudioDevice();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  // Stored before the device opens and unpauses, so the callback never runs without a fill
  // function.
  fill_callback = fill;
  fill_user = user;
  SDL_AudioSpec want{}, have{};
  want.freq = rate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(buffer_frames);
  want.callback = OnAudio;
  // No changes allowed: SDL converts to whatever the hardware wants, so the mix is always ours.
  device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // SDL may grant a buffer size other than the one asked for; this is the one in use.
  granted_frames = have.samples;
  // SDL opens devices paused; unpausing starts the callbacks.
  SDL_PauseAudioDevice(device, 0);
  return true;
}

void CloseAudioDevice() {
  if (device == 0) return;
  SDL_CloseAudioDevice(device);
  device = 0;
  granted_frames = 0;
  // Balances the SDL_InitSubSystem in OpenAudioDevice.
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int AudioBufferFrames() { return granted_frames; }

bool AudioDeviceStarted() { return device != 0; }

}  // namespace platform::sdl
