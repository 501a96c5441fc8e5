/*
 * Appends timed key events at the cursor now, tracking held keys so a repeated Down or a stray Up
 * writes nothing; Tap moves the cursor across a press and its rest.
 */
#include "script.h"

#include <algorithm>
#include <cstdio>

namespace soak {

double Random::Next() {
  state_ += 0x9E3779B97F4A7C15ull;
  uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // Keeps the high bits of z and scales them into [0, 1).
  return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
}

// Truncation spreads results evenly; with low 1 and high 3, a Next() of 0.99 gives 1 + 2 = 3.
int Random::Between(int low, int high) { return low + static_cast<int>(Next() * (high - low + 1)); }

void Script::Down(const std::string& key) {
  if (Held(key)) return;
  held_.push_back(key);
  text_ += std::to_string(now) + " down " + key + "\n";
}

void Script::Up(const std::string& key) {
  const auto it = std::find(held_.begin(), held_.end(), key);
  if (it == held_.end()) return;
  held_.erase(it);
  text_ += std::to_string(now) + " up " + key + "\n";
}

bool Script::Held(const std::string& key) const {
  return std::find(held_.begin(), held_.end(), key) != held_.end();
}

void Script::ReleaseAll() {
  while (!held_.empty()) Up(held_.back());
}

void Script::Type(const std::string& text) { text_ += std::to_string(now) + " type " + text + "\n"; }

void Script::Comment(const std::string& text) {
  char at[32];
  // A cursor of 1234 ms prints "# 1.2 s: ".
  std::snprintf(at, sizeof at, "# %.1f s: ", now / 1000.0);
  text_ += at + text + "\n";
}

void Script::Tap(const std::string& key, int hold_ms, int rest_ms) {
  Down(key);
  now += hold_ms;
  Up(key);
  now += rest_ms;
}

}  // namespace soak
