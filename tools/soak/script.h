#pragma once
// A key script under construction: a time cursor in milliseconds, the keys held, and the events
// written so far, in the game's key-script format.
#include <cstdint>
#include <string>
#include <vector>

namespace soak {

// The whole run's random source: splitmix64, like the game's own.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  // Uniform in [0, 1).
  double Next();
  // Uniform integer in [low, high].
  int Between(int low, int high);
  // True with probability p.
  bool Chance(double p) { return Next() < p; }

 private:
  uint64_t state_;
};

class Script {
 public:
  // The time cursor; events are written at it.
  int64_t now = 0;

  void Down(const std::string& key);
  void Up(const std::string& key);
  bool Held(const std::string& key) const;
  // Releases every held key, one event each.
  void ReleaseAll();
  void Type(const std::string& text);
  void Comment(const std::string& text);
  void Wait(int64_t ms) { now += ms; }
  // Down, held hold_ms, up, then a rest of rest_ms with nothing new pressed.
  void Tap(const std::string& key, int hold_ms = 150, int rest_ms = 150);
  // The script text, events in time order.
  std::string Text() const { return text_; }

 private:
  std::string text_;
  std::vector<std::string> held_;
};

}  // namespace soak
