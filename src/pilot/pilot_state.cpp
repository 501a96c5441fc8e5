#include "pilot/pilot_state.h"

namespace pilot {

PilotState pilot_state;

}  // namespace pilot
