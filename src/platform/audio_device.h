#pragma once
// The speakers, 16-bit stereo: SDL2's audio device on the desktop, whose audio thread asks a fill
// callback for each buffer; Web Audio in the browser (web/web_audio.cpp), which asks the same
// callback between the game's frames. The platform layer knows nothing of what makes the sound.
#include <cstdint>
#include <string>

namespace platform {

// Called on the audio thread (in the browser, on the game's own thread while the game sleeps):
// write frames of interleaved stereo into out. It must not block.
using AudioFill = void (*)(void* user, int16_t* out, int frames);

// Opens the default device at rate Hz with buffers of buffer_frames and starts it. False (with
// the reason in error) when there is none; the program then plays on silently. The browser's
// device opens waiting: a page may make sound only once the player has pressed a key or clicked.
bool OpenAudioDevice(int rate, int buffer_frames, AudioFill fill, void* user, std::string& error);
// Stops the device; when it returns the fill callback runs no more. Harmless when none is open.
void CloseAudioDevice();
// The device's buffer in frames, as granted (0 when none is open).
int AudioBufferFrames();
// True while an open device plays: on the desktop from the opening, in the browser from the
// player's first key press or click (and not while the browser holds the sound suspended).
bool AudioDeviceStarted();

}  // namespace platform
