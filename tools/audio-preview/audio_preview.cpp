// Renders one sound of the game alone to a WAV file, through the game's own mixer at the default
// volumes: an effect (in the centre) or one whole loop of a piece of music. For whoever tunes the
// sound, and for measuring it (tools/sound-measure.py).
//   audio-preview NAME OUT.wav   one sound
//   audio-preview all FOLDER     every sound, as FOLDER/NAME.wav
//   audio-preview list           the names
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "sound/compositions.h"
#include "sound/library.h"
#include "sound/mixer.h"
#include "sound/sequencer.h"
#include "sound/wav_writer.h"

namespace {

constexpr const char* kEffectNames[platform::kSoundCount + 1] = {
    "",           "cannon", "small-explosion", "large-explosion", "light-gun",
    "salvo",      "module", "heavy-gun",       "missile",         "vortex",
    "transition", "repair", "equipment",       "score-line",      "alarm"};
constexpr const char* kPieceNames[sound::kPieceCount] = {"atmosphere", "battle", "endgame", "boss"};

bool Render(const sound::Library& lib, const std::string& name, const std::string& path) {
  sound::Mixer mixer(lib);
  int64_t frames = 0;
  for (int e = 1; e <= platform::kSoundCount; ++e)
    if (name == kEffectNames[e]) {
      mixer.Keep(true, false);
      mixer.Apply({sound::Command::Kind::kEffect, e});
      frames = static_cast<int64_t>(lib.effects[e].size()) * 11 / 10 + sound::kSampleRate / 10;
    }
  for (int p = 0; p < sound::kPieceCount; ++p)
    if (name == kPieceNames[p]) {
      mixer.Keep(false, true);
      mixer.Apply({sound::Command::Kind::kMusic, p});
      frames = sound::Sequencer(sound::Composition(static_cast<sound::Piece>(p))).LoopLength();
    }
  if (frames == 0) {
    std::fprintf(stderr, "audio-preview: no sound called %s (audio-preview list names them)\n", name.c_str());
    return false;
  }
  sound::WavWriter wav;
  if (!wav.Open(path)) {
    std::fprintf(stderr, "audio-preview: cannot write %s\n", path.c_str());
    return false;
  }
  // The limiter's look-ahead first, so the file starts with the sound.
  std::vector<int16_t> buf(2 * 512);
  mixer.Mix(buf.data(), sound::Limiter::kLatencyFrames);
  for (int64_t done = 0; done < frames;) {
    const int n = static_cast<int>(std::min<int64_t>(512, frames - done));
    mixer.Mix(buf.data(), n);
    wav.Write(buf.data(), n);
    done += n;
  }
  return wav.Close();
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::vector<std::string> names;
  for (int e = 1; e <= platform::kSoundCount; ++e) names.push_back(kEffectNames[e]);
  for (const char* p : kPieceNames) names.push_back(p);
  if (args.size() == 1 && args[0] == "list") {
    for (const std::string& n : names) std::printf("%s\n", n.c_str());
    return 0;
  }
  if (args.size() != 2) {
    std::fprintf(stderr,
                 "usage: audio-preview NAME OUT.wav | audio-preview all FOLDER | audio-preview list\n");
    return 2;
  }
  std::vector<std::string> warnings;
  // No folder of the player's music: our own pieces.
  const sound::Library lib = sound::BuildLibrary("/nonexistent-folder", warnings);
  if (args[0] != "all") return Render(lib, args[0], args[1]) ? 0 : 2;
  for (const std::string& n : names)
    if (!Render(lib, n, args[1] + "/" + n + ".wav")) return 2;
  return 0;
}
