#pragma once
// The sound system's own random source, apart from the game's: small variations in the effects
// must never change a draw of the game. splitmix64, like the game's, with its own state.
#include <cstdint>

namespace sound {

class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  // Uniform in [0, 1).
  double Next();
  // Uniform in [lo, hi).
  float Between(float lo, float hi) { return lo + static_cast<float>(Next()) * (hi - lo); }

 private:
  uint64_t state_;
};

}  // namespace sound
