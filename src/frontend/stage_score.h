#pragma once
// The stage score's arithmetic, shared with the tests.
#include <cstdint>
#include <string>

namespace frontend {

// The stage total: score - seconds / 2 - shots / 4 + 4 * shield percentage, in floating point,
// rounded (halves to even) and never below 0.
int32_t StageTotal(int32_t score, int32_t seconds, int32_t shots, int32_t shield_percent);
// A quotient as the screen writes it: up to 16 significant digits, no trailing zeros and no
// trailing point (47.5, 50, 9.25).
std::string QuotientText(float quotient);

}  // namespace frontend
