#pragma once
// Death blasts, set off by the shots when an enemy is destroyed.

namespace combat {

// The death pattern of enemy `index`'s kind: large blasts whose debris flies along its heading.
void SpawnDeathBlasts(int index);

}  // namespace combat
