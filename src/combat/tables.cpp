#include "combat/tables.h"

namespace combat {

CombatTables tables;

}  // namespace combat
