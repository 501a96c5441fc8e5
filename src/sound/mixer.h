#pragma once
// The mixer: sixteen effect voices, the music (with a fade between pieces), the two volumes, a
// high-pass on the whole mix and the limiter. Commands change what plays; Mix makes the next
// frames. One mixer belongs to one thread: the audio thread's for the speakers, the game thread's
// for --audio-out.
#include <array>
#include <cstdint>

#include "sound/command_queue.h"
#include "sound/library.h"
#include "sound/limiter.h"
#include "sound/random.h"
#include "sound/sequencer.h"

namespace sound {

constexpr int kVoices = 16;
// How long the music takes to fade out when it stops or gives way to another piece.
constexpr float kMusicFadeSeconds = 0.25f;

// The gain of a volume setting 0..4: silence, then steps of 6 dB up to full scale
// (-18, -12, -6 and 0 dB), even steps of loudness to the ear.
float VolumeGain(int level);

// How many voices one effect may hold at once, and its rank when voices run short: a sound is
// never cut for one of a lower rank (the low-shield alarm, the vortex and the purchases rank
// highest, the guns lowest).
int VoiceCap(int entry);
int VoiceRank(int entry);
// The level of one voice started by n starts of the same effect in the same moment: +1.5 dB for
// two, +3 dB for three or more (a crowd of blasts sounds bigger, not n times louder).
float MergedGain(int n);

class Mixer {
 public:
  // lib must outlive the mixer. Volumes start at 3 (the game's own start values).
  explicit Mixer(const Library& lib);
  // Acts on a command at the present position (effects start at the next frame made).
  void Apply(const Command& c);
  // Makes the next frames as interleaved 16-bit stereo: out holds 2 * frames values. No
  // allocation and no lock: safe on the audio thread. The web build can call it as it is.
  void Mix(int16_t* out, int frames);
  // The same, as floats in -kCeiling..kCeiling (what Mix rounds to 16 bits).
  void MixFloat(float* out, int frames);
  // Leaves out the effects or the music (to measure or hear one part alone); both by default.
  void Keep(bool effects, bool music) {
    keep_effects_ = effects;
    keep_music_ = music;
  }

  // For the tests: the entry each voice plays (0: free) and the order in which voices started.
  int VoiceEntry(int v) const { return voices_[v].entry; }
  uint64_t VoiceSerial(int v) const { return voices_[v].serial; }
  // The piece playing and not fading, or -1.
  int MusicPiece() const;
  // The music's sample position inside its loop (-1 when none plays).
  int64_t MusicPosition() const;

 private:
  struct Voice {
    int entry = 0;
    double at = 0;   // position in the effect's samples
    float rate = 1;  // playback speed: small pitch variations
    float gain = 1;
    float left = 1, right = 1;  // the pan's gains
    float pan = 0;
    int starts = 0;       // starts merged into this voice before it sounded
    bool fresh = false;   // started and not yet sounded: more starts of its entry merge into it
    uint64_t serial = 0;  // start order, for stealing the oldest
    int fade = 0;         // > 0: a stolen sound dying away over this many more frames
  };
  struct MusicSlot {
    bool active = false;
    int piece = -1;
    bool fading = false;
    float gain = 0;
    int64_t file_at = 0;
    std::array<Sequencer, kPieceCount> sequencers;
  };
  void StartEffect(int entry, float pan);
  Voice* VoiceFor(int entry);
  void StartMusic(int piece);
  void FadeOut(MusicSlot& m);
  void RenderEffects(float* out, int frames);
  void RenderMusic(MusicSlot& slot, float* out, int frames);
  static MusicSlot MakeSlot();

  const Library& lib_;
  std::array<Voice, kVoices> voices_{};
  std::array<Voice, 4> tails_{};  // stolen voices fading out, so a steal never clicks
  std::array<MusicSlot, 2> music_;
  std::array<int64_t, kPieceCount> resume_at_{};  // where each piece was when it last stopped
  int current_ = 0;                               // the music slot of the newest piece
  uint64_t serial_ = 0;
  float sfx_target_, music_target_, sfx_gain_, music_gain_;
  float dc_in_[4] = {}, dc_out_[4] = {};  // the 5 Hz high-pass: effects left, right, music left, right
  float fx_level_ = 0;                    // the effects' recent power, for their compression
  bool keep_effects_ = true, keep_music_ = true;
  Random random_{0x5EED50D0ull};
  Limiter limiter_;
  std::array<float, 2 * 256> scratch_{};
};

}  // namespace sound
