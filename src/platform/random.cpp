/*
 * Keeps the game's single splitmix64 state. Random steps it once per call, and RandomState with
 * SetRandomState saves and restores it exactly.
 */
#include "platform/random.h"

namespace platform {
namespace {
uint64_t state = 0;
}

void SeedRandom(uint64_t seed) { state = seed; }

double Random() { return SplitMix64Next(state); }

uint64_t RandomState() { return state; }
void SetRandomState(uint64_t s) { state = s; }

}  // namespace platform
