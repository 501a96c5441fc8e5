#include "frontend/front_state.h"

namespace frontend {

FrontState front;

}  // namespace frontend
