#pragma once
// The enemy behaviours: each sets the working values of one enemy step and may fire.

namespace combat {

// Behaviours with rules outside their own step (the others: 1..8, see behaviours.cpp).
constexpr int kCarrierBehaviour = 9;  // phase 2 flies back to the boss
constexpr int kBossBehaviour = 11;    // spins in place

// The working values of one enemy step; nothing keeps them after the step.
struct EnemyStep {
  int tx = 0, ty = 0;     // target point
  int aim_error = 0;      // whole degrees between heading and bearing
  float h = 0;            // heading in radians before this step's turn; places the shots
  int steer = 1;          // +1 toward the target, -1 away
  int move = 0;           // 1: the enemy moves this step
  int step = 0;           // distance moved this step
  bool end_turn = false;  // true: skip the turn toward the target
};

// Runs enemy `index`'s behaviour kind for this step; an unknown kind does nothing.
void RunBehaviour(int index, EnemyStep& s);

}  // namespace combat
