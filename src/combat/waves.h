#pragma once
// The wave table, the module draw of head-on-head games, and the boss-stage test.
#include "state/world.h"

namespace combat {

constexpr int kWavesPerStage = 3;

// Elements first..last of one kind.
struct ElementRun {
  int first, last, kind;  // kind: one of enemy_kinds.h's
};
// The elements first..last of a group.
struct ElementRange {
  int first, last;
};

struct WaveLayout {
  int count;               // N: the wave takes elements 1..N
  ElementRun kinds[16];    // runs in element order; a run with first 0 ends the list
  ElementRange groups[3];  // A, B, C; first 0 = no such group
  int modules[5];          // elements carrying a red module; 0 ends the list
  int extra_modules[3];    // carriers only with two players; 0 ends the list
};

// wave_layouts[stage][wave] for stages 1..4, waves 1..3 (index 0 unused).
extern const WaveLayout wave_layouts[state::kStoryStages + 1][kWavesPerStage + 1];

// The module type a head-on-head enemy carries: one draw, 0 for none, never 4.
int DrawHeadOnHeadModule();

// True once the boss (enemy element 1) of a story game's boss stage is gone: the enemies freeze,
// the ships stop and the exit timers run. A head-on-head game keeps the stage number of the last
// story game but never plays by the boss rules.
bool BossDestroyed();

}  // namespace combat
