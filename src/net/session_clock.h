#pragma once
// What the session's two halves (session.cpp: the handshake and the lockstep; session_timing.cpp:
// the time kept during play) measure with: a frame of play, and the real clock.
#include <chrono>

#include "input/controls.h"

namespace net {

// A frame of play at normal speed, seconds.
inline constexpr double kFramePeriod = 1.0 / input::kNormalSpeed;

// Real seconds (the network lives in real time, never on the program clock).
inline double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace net
