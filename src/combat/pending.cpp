// Combat routines not built yet: each does nothing until the combat work replaces it here.
#include "combat/combat.h"

namespace combat {

void InitEnemy(int) {}
void SpawnEnemy(float, float, int, float) {}
void PlaceWave(int, int) {}
void PlaceBoss() {}
void SpawnNextWave() {}
void StartHeadOnHead() {}
void TopUpHeadOnHead() {}
void UpdateEnemies() {}
void RunEnemyBehaviour(int) {}
void SpawnShot(float, float, int, float, int, int, float) {}
void UpdateShots() {}
void SpawnExplosion(float, float, int, int) {}
void SpawnDebris(float, float, float, int) {}
void UpdateExplosions() {}
void UpdateDebris() {}
void RunCarrierBlast() {}
void SpawnModule(float, float, int) {}
void UpdateModules() {}

}  // namespace combat
