#pragma once
// The enemy behaviours: each sets the working values of one enemy step and may fire.
#include <cstdint>

namespace combat {

// The behaviours, by the number an enemy record holds. Fighters, gunships, swoopers, rear gunners
// and heavy fighters approach and break off, each by its kind's row of distances (behaviours.cpp).
constexpr int32_t kFighterBehaviour = 1;  // light, twin-gun and carrier fighters
constexpr int32_t kGunshipBehaviour = 2;  // both gunships
constexpr int32_t kRaiderBehaviour = 3;
constexpr int32_t kTurretBehaviour = 4;
constexpr int32_t kMissileShipBehaviour = 5;
constexpr int32_t kSwooperBehaviour = 6;
constexpr int32_t kRearGunnerBehaviour = 7;
constexpr int32_t kHeavyFighterBehaviour = 8;
// Behaviours with rules outside their own step.
constexpr int32_t kCarrierBehaviour = 9;  // phase 2 flies back to the boss
constexpr int32_t kBossBehaviour = 11;    // spins in place (there is no behaviour 10)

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
