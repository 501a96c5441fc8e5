#pragma once
// The key stream's two seams. Key sources apply the events due up to the clock, one after another
// in one ordered list, at the end of every wait: the window's live keys, the key script (or a
// recording played back), the network's lockstep, the built-in pilot. Key observers see every
// event applied (the recorder). Modelled on SoundSink: interfaces, installed by whoever needs
// them, with recording doubles in the tests.
#include "input/key_events.h"

namespace input {

class KeySource {
 public:
  virtual ~KeySource() = default;
  // Applies every event due up to now (through ApplyKeyEvent, or SetKey for the pilot); called
  // once at the end of every wait, in the order of the list.
  virtual void ApplyDue(double now) = 0;
  // A live key of this side at the end of a wait that moved the clock: true when the source takes
  // it instead of letting it apply now (network play sends it through the lockstep). The first
  // source in the list that takes it has it.
  virtual bool TakeLiveKey(const KeyEvent& event) {
    (void)event;
    return false;
  }
};

// Where a source stands in the list; sources of one slot run in the order they were added.
enum class KeySlot {
  kLive,     // the window's keyboard and pads (the input module's own)
  kScript,   // --script (the input module's own), or a recording played back
  kNetwork,  // both sides' keys in network play
  kPilot,    // the built-in pilot's keys (--autopilot)
};
// Adds a source (once; added again it keeps its first place). It must outlive its installation.
void AddKeySource(KeySource* source, KeySlot slot);
// Takes a source out (nothing when it is not in).
void RemoveKeySource(KeySource* source);

// The end of a re-simulated wait (network play's rollback): taps let go, then only the network's
// and the pilot's sources apply what is due; no window, no live keys.
void ApplyDueResimulated(double now);

// Resets every global of the input module: the key state, the live keys, the script, the pad mode
// and the pads' keys, the focus-loss key, the controls; takes out every source and observer but the
// input's own (the live keys and the script), and installs the key stream as a clock observer.
// Call after InitPlatform, which takes every clock observer out.
void ResetInput();

}  // namespace input
