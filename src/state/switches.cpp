#include "state/switches.h"

namespace state {

Switches switches;

}  // namespace state
