// The browser's speakers: Web Audio. The browser has no audio thread for us, so the page's side
// (audio.js) keeps a few short blocks of sound scheduled ahead of its AudioContext's clock and asks
// quellmar_audio_fill for each new block from a timer. The timer runs between the game's frames,
// while the game sleeps in emscripten_sleep, so the fill callback (the mixer) and the game never
// run at once and neither ever waits for the other. The page may start its AudioContext only once
// the player acts: until then the device is open but not started.
#include "platform/web/web_audio.h"

#include <emscripten.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/audio_rate.h"

// The page's side (audio.js sets up Module.quellmarAudio).
EM_JS(int, quellmar_audio_open, (int rate, int block_frames),
      { return Module.quellmarAudio.open(rate, block_frames) ? 1 : 0; });
EM_JS(void, quellmar_audio_close, (), { Module.quellmarAudio.close(); });

namespace platform::web {
namespace {

// A block of about 5 ms at 48 kHz: the page schedules many of them back to back, so the sound
// stays about 40 ms ahead (audio.js) without ever being far behind a hook.
constexpr int kBlockFrames = 256;
// The most frames one call may ask for (the page asks for a block at a time).
constexpr int kMostFrames = 4096;

bool device_open = false;
bool device_running = false;
AudioFill fill_callback = nullptr;
void* fill_user = nullptr;
int mixer_rate = 0;
// Made when the page's context runs at another rate than the mixer's.
std::unique_ptr<RateConverter> converter;
int converter_rate = 0;
int64_t mixed_frames = 0;  // asked of the fill callback, at the mixer's rate
std::vector<int16_t> interleaved(2 * kMostFrames);
std::vector<float> planar(2 * kMostFrames);  // left, then right, as an AudioBuffer takes them

void CountedFill(void* user, int16_t* out, int frames) {
  mixed_frames += frames;
  fill_callback(user, out, frames);
}

}  // namespace

bool OpenAudioDevice(int rate, int, AudioFill fill, void* user, std::string& error) {
  CloseAudioDevice();
  fill_callback = fill;
  fill_user = user;
  mixer_rate = rate;
  if (!quellmar_audio_open(rate, kBlockFrames)) {
    error = "this browser has no Web Audio";
    return false;
  }
  device_open = true;
  return true;
}

void CloseAudioDevice() {
  if (!device_open) return;
  quellmar_audio_close();
  device_open = false;
  device_running = false;
  converter.reset();
  converter_rate = 0;
}

int AudioBufferFrames() { return device_open ? kBlockFrames : 0; }

bool AudioDeviceStarted() { return device_open && device_running; }

}  // namespace platform::web

// The page's AudioContext started running (1) or stopped (0).
extern "C" EMSCRIPTEN_KEEPALIVE void quellmar_audio_running(int yes) {
  platform::web::device_running = platform::web::device_open && yes != 0;
}

// The next frames at the page's rate (rate Hz) as two planes of floats in -1..1, left then right;
// null when no device is open.
extern "C" EMSCRIPTEN_KEEPALIVE float* quellmar_audio_fill(int frames, int rate) {
  using namespace platform;
  using namespace platform::web;
  if (!device_open || frames <= 0 || rate <= 0) return nullptr;
  frames = std::min(frames, kMostFrames);
  if (rate == mixer_rate) {
    CountedFill(fill_user, interleaved.data(), frames);
  } else {
    if (!converter || converter_rate != rate) {
      converter = std::make_unique<RateConverter>(mixer_rate, rate, CountedFill, fill_user);
      converter_rate = rate;
    }
    converter->Convert(interleaved.data(), frames);
  }
  for (int i = 0; i < frames; ++i) {
    planar[i] = interleaved[2 * i] / 32768.0f;
    planar[frames + i] = interleaved[2 * i + 1] / 32768.0f;
  }
  return planar.data();
}

// The frames the mixer has made for the page so far (at its own rate: the tests compare them with
// the frames delivered at the page's rate).
extern "C" EMSCRIPTEN_KEEPALIVE double quellmar_audio_mixed() {
  return static_cast<double>(platform::web::mixed_frames);
}
