#pragma once
// The fourteen sound effects, made by code: oscillators, noise, envelopes, pitch sweeps and
// filters. Each is rendered once, at start-up, into a short mono buffer.
#include <vector>

#include "platform/sound.h"

namespace sound {

// The effect of entry 1..14 as mono samples at kSampleRate, peak at its own level (at most 1);
// empty for any other entry. The same samples on every call.
std::vector<float> RenderEffect(platform::Sound effect);

}  // namespace sound
