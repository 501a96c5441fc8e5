#pragma once
// The ship's gun: what one trigger pull fires and what it costs. The ship code fires by it and the
// built-in pilot aims and minds the battery with it.
#include <cstdint>

namespace state {

constexpr int32_t kShotLife = 45;   // frames a player's shot flies
constexpr float kShotCost = 0.52f;  // battery per trigger pull

// The heading offsets of the shots of one trigger pull by weapon level 1..4, in player degrees
// (row 0 unused); kNoShot ends a row. Level 2's second shot flies backwards.
constexpr float kNoShot = 1000.0f;
constexpr float kWeaponPatterns[5][3] = {
    {kNoShot, kNoShot, kNoShot}, {0, kNoShot, kNoShot}, {0, -180, kNoShot}, {0, -90, 90}, {0, -20, 20},
};

}  // namespace state
