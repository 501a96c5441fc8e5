#pragma once
// The game's roundings: to whole pixels and whole numbers, and its percentages.
#include <cmath>
#include <cstdint>

namespace state {

// Rounded to the nearest integer, halves to even; NaN reads as 0 and values past int32 are cut.
// Every "rounded" of the game goes through here (pixels, steps, scores, percentages).
inline int32_t RoundEven(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(std::nearbyint(value));
}

// The percentage 100 / maximum x value, worked in 32-bit float as the game does, rounded as
// RoundEven (0 for a maximum of 0: nothing fitted, nothing to show).
inline int32_t Percentage(float value, int32_t maximum) {
  if (maximum == 0) return 0;
  return RoundEven(100.0f / static_cast<float>(maximum) * value);
}

}  // namespace state
