#pragma once
// Playing a recording back: its keys become the key script, the live keyboard is ignored (but
// for closing the window and Esc Esc), and the run ends where the recorded one did.
#include "record/recording_file.h"

namespace record {

// Installs the recording's events and its end. Call after the platform is set up, before the
// first wait; the seed, settings, switches and table are the caller's to apply.
void StartPlayback(const Recording& recording);
// Takes the recording's keys and its end out again (tests).
void StopPlayback();

}  // namespace record
