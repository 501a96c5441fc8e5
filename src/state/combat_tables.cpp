#include "state/combat_tables.h"

namespace state {

CombatTables tables;

}  // namespace state
