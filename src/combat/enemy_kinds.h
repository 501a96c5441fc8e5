#pragma once
// The thirteen enemy kinds: everything about an enemy that is not its position.
#include <cstdint>

namespace combat {

constexpr int kKindCount = 13;
// The kinds, by the rows of enemy_kinds (a snapshot or a wave layout holds the number).
constexpr int32_t kLightFighter = 1;    // one forward gun
constexpr int32_t kTwinGunFighter = 2;  // twin side guns
constexpr int32_t kGunship = 3;         // one forward gun
constexpr int32_t kRaider = 4;          // fast, a heavy forward gun
constexpr int32_t kTwinGunship = 5;     // twin side guns
constexpr int32_t kTurret = 6;          // stationary, four-way guns
constexpr int32_t kMissileShip = 7;     // fires homing missiles
constexpr int32_t kSwooper = 8;         // fast, slows down to attack
constexpr int32_t kRearGunner = 9;      // the fastest ship, fires backwards
constexpr int32_t kHeavyFighter = 10;   // a three-gun salvo
// The kinds with rules of their own (the others differ only by their row of the table).
constexpr int32_t kCarrier = 11;         // launches fighters; its loss sets off the blast chain
constexpr int32_t kCarrierFighter = 12;  // what a carrier launches
constexpr int32_t kBoss = 13;            // always enemy element 1; shielded while its carrier lives

struct EnemyKind {
  float speed;        // cruise speed, units per step
  int32_t frame;      // ships.spr frame
  int32_t behaviour;  // one of the behaviours of behaviours.h
  float shield;
  float turn_rate;  // degrees per step
  int32_t hit_dx, hit_dy;
  float shot_damage;
  int32_t score;
  int32_t launches;  // fighters a carrier may launch; 0: the kind leaves launches_left alone
};

// Rows 1..13 (row 0 unused).
extern const EnemyKind enemy_kinds[kKindCount + 1];

}  // namespace combat
