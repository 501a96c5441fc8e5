#pragma once
// The one random source of the game: splitmix64, r uniform in [0, 1).
#include <cmath>
#include <cstdint>

namespace platform {

void SeedRandom(uint64_t seed);
// The next number in [0, 1).
double Random();
// A whole number drawn as the game draws them, floor(r x n) + m for a fresh r: m .. m + n - 1.
// One draw.
inline int RandomInt(int n, int m = 0) { return static_cast<int>(std::floor(Random() * n)) + m; }
// The generator's state, for snapshots and replays.
uint64_t RandomState();
void SetRandomState(uint64_t state);

}  // namespace platform
