#pragma once
// Random integers as the game makes them: floor(r * n) + m, r a fresh draw from the one source.
#include <cmath>

#include "platform/random.h"

namespace combat {

// floor(r * n) + m; one draw.
inline int RandomInt(int n, int m) { return static_cast<int>(std::floor(platform::Random() * n)) + m; }

}  // namespace combat
