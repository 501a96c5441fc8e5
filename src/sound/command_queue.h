#pragma once
// The hand-off from the game thread to the audio thread: a fixed ring of commands with one writer
// and one reader and no lock, so neither side ever waits for the other. Music and volume changes
// are never lost: when the ring is full they wait in a slot of their own (the newest of each
// kind wins), and from then on the next ones go there too until the reader has taken it, so they
// are applied in the order given. A dropped effect is counted.
#include <array>
#include <atomic>
#include <cstdint>

namespace sound {

struct Command {
  enum class Kind : uint8_t { kEffect, kMusic, kStopMusic, kVolumes };
  Kind kind = Kind::kEffect;
  int a = 0;      // kEffect: the entry 1..14; kMusic: the piece; kVolumes: sfx_volume 0..4
  int b = 0;      // kVolumes: music_volume 0..4
  float pan = 0;  // kEffect: -1 left .. 1 right
};

class CommandQueue {
 public:
  // Game thread: adds a command. An effect is dropped (false, and counted) when the ring is full,
  // which only happens when the audio thread has stalled for a long time; a music or volume
  // change is always kept.
  bool Push(const Command& c) {
    const bool music = c.kind == Command::Kind::kMusic || c.kind == Command::Kind::kStopMusic;
    const bool volumes = c.kind == Command::Kind::kVolumes;
    std::atomic<int32_t>& slot = music ? music_slot_ : volumes_slot_;
    if ((music || volumes) && (slot.load(std::memory_order_acquire) != kEmpty || Full())) {
      slot.store(music ? (c.kind == Command::Kind::kStopMusic ? -1 : c.a) : c.a * 8 + c.b,
                 std::memory_order_release);
      return true;
    }
    if (Full()) {
      dropped_.fetch_add(1, std::memory_order_relaxed);
      return false;
    }
    const uint32_t head = head_.load(std::memory_order_relaxed);
    ring_[head % kSize] = c;
    head_.store(head + 1, std::memory_order_release);
    return true;
  }
  // Audio thread: takes the oldest command; false when there is none. The ring comes first, then
  // the music and volume slots.
  bool Pop(Command& c) {
    const uint32_t tail = tail_.load(std::memory_order_relaxed);
    if (tail != head_.load(std::memory_order_acquire)) {
      c = ring_[tail % kSize];
      tail_.store(tail + 1, std::memory_order_release);
      return true;
    }
    const int32_t music = music_slot_.exchange(kEmpty, std::memory_order_acq_rel);
    if (music != kEmpty) {
      c = music < 0 ? Command{Command::Kind::kStopMusic} : Command{Command::Kind::kMusic, music};
      return true;
    }
    const int32_t volumes = volumes_slot_.exchange(kEmpty, std::memory_order_acq_rel);
    if (volumes != kEmpty) {
      c = Command{Command::Kind::kVolumes, volumes / 8, volumes % 8};
      return true;
    }
    return false;
  }
  // The effects dropped so far for want of room.
  uint32_t Dropped() const { return dropped_.load(std::memory_order_relaxed); }

 private:
  static constexpr uint32_t kSize = 1024;  // a power of two, so the counters may wrap
  static constexpr int32_t kEmpty = -2;
  bool Full() const {
    return head_.load(std::memory_order_relaxed) - tail_.load(std::memory_order_acquire) == kSize;
  }
  std::array<Command, kSize> ring_{};
  std::atomic<uint32_t> head_{0}, tail_{0};
  std::atomic<int32_t> music_slot_{kEmpty}, volumes_slot_{kEmpty};
  std::atomic<uint32_t> dropped_{0};
};

}  // namespace sound
