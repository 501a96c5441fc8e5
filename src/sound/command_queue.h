#pragma once
// The hand-off from the game thread to the audio thread: a fixed ring of commands with one writer
// and one reader and no lock, so neither side ever waits for the other.
#include <array>
#include <atomic>
#include <cstdint>

namespace sound {

struct Command {
  enum class Kind : uint8_t { kEffect, kMusic, kStopMusic, kVolumes };
  Kind kind = Kind::kEffect;
  int a = 0;  // kEffect: the entry 1..14; kMusic: the piece; kVolumes: sfx_volume 0..4
  int b = 0;  // kVolumes: music_volume 0..4
};

class CommandQueue {
 public:
  // Game thread: adds a command; false (and the command is dropped) when the ring is full, which
  // only happens when the audio thread has stalled for a long time.
  bool Push(const Command& c) {
    const uint32_t head = head_.load(std::memory_order_relaxed);
    if (head - tail_.load(std::memory_order_acquire) == kSize) return false;
    ring_[head % kSize] = c;
    head_.store(head + 1, std::memory_order_release);
    return true;
  }
  // Audio thread: takes the oldest command; false when there is none.
  bool Pop(Command& c) {
    const uint32_t tail = tail_.load(std::memory_order_relaxed);
    if (tail == head_.load(std::memory_order_acquire)) return false;
    c = ring_[tail % kSize];
    tail_.store(tail + 1, std::memory_order_release);
    return true;
  }

 private:
  static constexpr uint32_t kSize = 1024;  // a power of two, so the counters may wrap
  std::array<Command, kSize> ring_{};
  std::atomic<uint32_t> head_{0}, tail_{0};
};

}  // namespace sound
