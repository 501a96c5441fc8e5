// Game routines not built yet: each does nothing until the game work replaces it here.
#include "game/game.h"

namespace game {

void RunGameLoop() {}
void NewStoryGame() {}
void StageSetup() {}
void PlaceVortex() {}

}  // namespace game
