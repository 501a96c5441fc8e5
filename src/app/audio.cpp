#include "app/audio.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/files.h"
#include "files/folders.h"
#include "files/printable.h"
#include "platform/audio_device.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/sound.h"
#include "sound/command_queue.h"
#include "sound/format.h"
#include "sound/library.h"
#include "sound/mixer.h"
#include "sound/pan.h"
#include "sound/recorder.h"
#include "state/world.h"

namespace app {
namespace {

// About 10.7 ms at 48 kHz: quick enough that a shot is heard with its flash.
constexpr int kDeviceBufferFrames = 512;

// The hooks' calls go to the file (mixed at once, at the clock's sample) and to the audio thread
// (through the lock-free queue). The volumes are read from the settings whenever the clock moves
// and before each call, so a change on the options screen takes effect at the moment it is made.
class GameSink : public platform::SoundSink {
 public:
  void Effect(platform::Sound s, const platform::SoundFrom& from) override {
    sound::Listeners l;
    l.players = state::world.player_count == 2 ? 2 : 1;
    for (int p = 1; p <= 2; ++p) {
      l.alive[p] = state::world.players[p].alive != 0;
      l.x[p] = state::world.players[p].x;
      l.y[p] = state::world.players[p].y;
    }
    Send({sound::Command::Kind::kEffect, static_cast<int>(s), 0, sound::PanFor(from, l)});
  }
  void Music(const std::string& file_name) override {
    const std::optional<sound::Piece> piece = sound::PieceForName(file_name);
    if (piece) {
      Send({sound::Command::Kind::kMusic, static_cast<int>(*piece)});
    } else {
      Send({sound::Command::Kind::kStopMusic});
    }
  }
  void StopMusic() override { Send({sound::Command::Kind::kStopMusic}); }

  // The clock moved: the file catches up, and sound held for the browser's start goes out.
  void Tick(double now) {
    SyncVolumes();
    if (recorder) {
      recorder->AdvanceTo(sound::SampleAt(now));
      // A sound file cut short is no record of the run: end now; the shutdown reports it.
      if (recorder->Error() != 0) platform::RequestQuit();
    }
    for (auto& part : parts) part->AdvanceTo(sound::SampleAt(now));
    if (device_mixer && platform::AudioDeviceStarted()) ReleaseHeld();
  }

  std::unique_ptr<sound::Library> library;
  std::unique_ptr<sound::Recorder> recorder;
  std::vector<std::unique_ptr<sound::Recorder>> parts;  // --audio-parts: the music, the effects
  std::unique_ptr<sound::Mixer> device_mixer;           // the audio thread's
  sound::CommandQueue queue;

 private:
  void Send(const sound::Command& c) {
    SyncVolumes();
    Deliver(c);
  }
  void Deliver(const sound::Command& c) {
    if (recorder) recorder->Apply(c, sound::SampleAt(platform::Now()));
    for (auto& part : parts) part->Apply(c, sound::SampleAt(platform::Now()));
    if (!device_mixer) return;
    if (!platform::AudioDeviceStarted()) {
      Hold(c);
      return;
    }
    ReleaseHeld();
    queue.Push(c);
  }
  // Until the browser lets the page start its sound (the player's first key press or click),
  // effects are dropped, since nobody hears them and they must not all sound at the start; the
  // latest music and volumes are kept, so the first thing heard is the screen's own music.
  void Hold(const sound::Command& c) {
    if (c.kind == sound::Command::Kind::kVolumes) {
      held_volumes_ = c;
    } else if (c.kind != sound::Command::Kind::kEffect) {
      held_music_ = c;
    }
  }
  void ReleaseHeld() {
    if (held_volumes_) queue.Push(*held_volumes_);
    if (held_music_) queue.Push(*held_music_);
    held_volumes_.reset();
    held_music_.reset();
  }
  void SyncVolumes() {
    const state::Settings& s = state::settings;
    if (s.sfx_volume == sfx_ && s.music_volume == music_) return;
    sfx_ = s.sfx_volume;
    music_ = s.music_volume;
    Deliver({sound::Command::Kind::kVolumes, sfx_, music_});
  }
  int sfx_ = 3, music_ = 3;  // what the mixers start with
  std::optional<sound::Command> held_volumes_, held_music_;
};

std::unique_ptr<GameSink> sink;
std::unique_ptr<sound::Library> prepared;  // built before the window opens
std::string sound_file;
int sound_file_error = 0;
std::vector<std::string> part_files;  // the --audio-parts files, in the order of the sink's parts

std::unique_ptr<sound::Library> BuildLibrary() {
  std::vector<std::string> warnings;
  auto library =
      std::make_unique<sound::Library>(sound::BuildLibrary(files::MusicFolder(files::folders), warnings));
  for (const std::string& w : warnings) std::fprintf(stderr, "quellmar: %s\n", files::Printable(w).c_str());
  return library;
}
int64_t dropped_effects = -1;  // kept for --stats when the speakers stop (-1: none played)

void FillFromMixer(void* user, int16_t* out, int frames) {
  GameSink& s = *static_cast<GameSink*>(user);
  sound::Command c;
  while (s.queue.Pop(c)) s.device_mixer->Apply(c);
  s.device_mixer->Mix(out, frames);
}

// The sound recording keeps step with the clock, first at every wait's end.
class SoundClock : public platform::ClockObserver {
 public:
  void WaitEnded(double now) override {
    if (sink) sink->Tick(now);
  }
};
SoundClock sound_clock;

}  // namespace

void PrepareAudio(const AudioOptions& options) {
  if (options.speakers || !options.wav_file.empty()) prepared = BuildLibrary();
}

bool StartAudio(const AudioOptions& options, std::string& error) {
  if (!options.speakers && options.wav_file.empty()) return true;
  auto s = std::make_unique<GameSink>();
  s->library = prepared ? std::move(prepared) : BuildLibrary();
  if (!options.wav_file.empty()) {
    s->recorder = std::make_unique<sound::Recorder>(*s->library);
    sound_file = options.wav_file;
    if (!s->recorder->Open(options.wav_file, sound::SampleAt(platform::Now()))) {
      error = "cannot write the sound file " + files::Printable(options.wav_file) + ": " +
              files::OutputFailureText(s->recorder->Error());
      return false;
    }
    const std::string stem = options.wav_file.size() > 4 && options.wav_file.ends_with(".wav")
                                 ? options.wav_file.substr(0, options.wav_file.size() - 4)
                                 : options.wav_file;
    for (const bool music : {true, false}) {
      if (!options.parts) break;
      const std::string name = stem + (music ? ".music.wav" : ".effects.wav");
      auto part = std::make_unique<sound::Recorder>(*s->library);
      part->Keep(!music, music);
      if (!part->Open(name, sound::SampleAt(platform::Now()))) {
        error = "cannot write the sound file " + files::Printable(name) + ": " +
                files::OutputFailureText(part->Error());
        return false;
      }
      s->parts.push_back(std::move(part));
      part_files.push_back(name);
    }
  }
  if (options.speakers) {
    s->device_mixer = std::make_unique<sound::Mixer>(*s->library);
    std::string why;
    if (!platform::OpenAudioDevice(sound::kSampleRate, kDeviceBufferFrames, FillFromMixer, s.get(), why)) {
      std::fprintf(stderr, "quellmar: no sound (%s); playing on silently\n", files::Printable(why).c_str());
      s->device_mixer.reset();
    }
  }
  if (!s->recorder && !s->device_mixer) return true;
  sink = std::move(s);
  platform::SetSoundSink(sink.get());
  platform::AddClockObserver(&sound_clock, platform::WaitEndStep::kSound);
  // Whatever ends the program, the device stops before the sink goes and the file gets its sizes.
  static bool at_exit = false;
  if (!at_exit) at_exit = std::atexit(FinishAudio) == 0;
  return true;
}

std::string AudioStats() {
  if (sink && sink->device_mixer) dropped_effects = static_cast<int64_t>(sink->queue.Dropped());
  return dropped_effects < 0 ? "" : " sfx_dropped=" + std::to_string(dropped_effects);
}

void AlignAudioWithClock() {
  if (sink && sink->recorder) sink->recorder->Rebase(sound::SampleAt(platform::Now()));
  if (sink)
    for (auto& part : sink->parts) part->Rebase(sound::SampleAt(platform::Now()));
}

void FinishAudio() {
  if (!sink) return;
  platform::SetSoundSink(nullptr);
  platform::RemoveClockObserver(&sound_clock);
  platform::CloseAudioDevice();
  (void)AudioStats();
  if (sink->recorder && !sink->recorder->Finish(sound::SampleAt(platform::Now())))
    sound_file_error = sink->recorder->Error();
  for (size_t i = 0; i < sink->parts.size(); ++i)
    if (!sink->parts[i]->Finish(sound::SampleAt(platform::Now())) && sound_file_error == 0) {
      sound_file = part_files[i];
      sound_file_error = sink->parts[i]->Error();
    }
  sink.reset();
}

int SoundFileError(std::string& path) {
  path = sound_file;
  return sound_file_error;
}

}  // namespace app
