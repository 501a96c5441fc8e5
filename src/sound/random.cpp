/*
 * Advances this source's own state through the platform's splitmix64 step.
 */
#include "sound/random.h"

#include "platform/random.h"

namespace sound {

double Random::Next() { return platform::SplitMix64Next(state_); }

}  // namespace sound
