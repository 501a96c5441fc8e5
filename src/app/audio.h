#pragma once
// Sound for the program: the hooks' sink, the speakers in the window and the --audio-out file.
// Nothing is made or mixed when neither is wanted (a headless run without --audio-out).
#include <string>

namespace app {

struct AudioOptions {
  bool speakers = false;  // the window: play through the audio device
  std::string wav_file;   // --audio-out; empty: none
  bool parts = false;     // --audio-parts: also FILE.music.wav and FILE.effects.wav, each alone
};

// Builds the sounds and decodes the player's music files (bounded in size, length and memory), so
// that a slow file never holds up an open window: call before the window opens.
void PrepareAudio(const AudioOptions& options);
// Builds the sounds (unless PrepareAudio did), opens the file and the device and installs the hooks' sink.
// False (with a one-line reason) only when the file cannot be written; a missing audio device is one warning
// on stderr and silence. Call once the clock has been chosen.
bool StartAudio(const AudioOptions& options, std::string& error);
// A resumed game has set its clock: the file begins here instead of at the start-up clock.
void AlignAudioWithClock();
// " sfx_dropped=N" for --stats when the speakers play: the effects the audio thread never got
// because it had stalled; empty otherwise.
std::string AudioStats();
// Finishes the file up to the present clock, stops the device and removes the sink. Harmless
// when nothing was started; called by the shutdown.
void FinishAudio();
// After FinishAudio: the errno of the sound file's first failed write (0 when none) and its path.
int SoundFileError(std::string& path);

}  // namespace app
