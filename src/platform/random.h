#pragma once
// The one random source of the game: splitmix64, r uniform in [0, 1).
#include <cmath>
#include <cstdint>

namespace platform {

// One step of splitmix64 on state: the next number in [0, 1). The game's source and the sound
// system's own one both step with it, each on its own state.
inline double SplitMix64Next(uint64_t& state) {
  state += 0x9E3779B97F4A7C15ull;
  uint64_t z = state;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) * 0x1.0p-53;
}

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
