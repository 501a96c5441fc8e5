#pragma once
// The speakers: SDL2's audio device, 16-bit stereo. SDL's audio thread asks a fill callback for
// each buffer; the platform layer knows nothing of what makes the sound.
#include <cstdint>
#include <string>

namespace platform {

// Called on the audio thread: write frames of interleaved stereo into out. It must not block.
using AudioFill = void (*)(void* user, int16_t* out, int frames);

// Opens the default device at rate Hz with buffers of buffer_frames and starts it. False (with
// SDL's reason in error) when there is none; the program then plays on silently.
bool OpenAudioDevice(int rate, int buffer_frames, AudioFill fill, void* user, std::string& error);
// Stops the device; when it returns the fill callback runs no more. Harmless when none is open.
void CloseAudioDevice();
// The device's buffer in frames, as granted (0 when none is open).
int AudioBufferFrames();

}  // namespace platform
