#pragma once
// The one random source of the game: splitmix64, r uniform in [0, 1).
#include <cstdint>

namespace platform {

void SeedRandom(uint64_t seed);
// The next number in [0, 1).
double Random();
// The generator's state, for snapshots and replays.
uint64_t RandomState();
void SetRandomState(uint64_t state);

}  // namespace platform
