#include "game/switches.h"

namespace game {

Switches switches;

}  // namespace game
