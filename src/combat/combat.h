#pragma once
// The combat entry points the game loop, the ships and the setups call.
#include <cstdint>

namespace combat {

// Enemy kinds and records.
// Fills an enemy's kind-dependent slots from the kind table (a kind outside 1..13 changes nothing).
void InitEnemy(int index);
// Takes the first free enemy element and sets it up; nothing happens when all 28 are alive.
void SpawnEnemy(float x, float y, int kind, float heading);

// Waves, stages, the boss and the head-on-head setup.
// Places wave `wave` of `stage` (1..4).
void PlaceWave(int stage, int wave);
// Places the boss and its carrier for stage 5.
void PlaceBoss();
// Called by the game loop when wave_cleared is 1.
void SpawnNextWave();
// Sets up a head-on-head game; the main menu then runs the game loop.
void StartHeadOnHead();
// Called once per frame in head-on-head games: keeps the field supplied with enemies.
void TopUpHeadOnHead();

// One view pass over the enemies for current_player's view.
void UpdateEnemies();
// One step of one enemy's behaviour.
void RunEnemyBehaviour(int index);

// Shots.
void SpawnShot(float x, float y, int kind, float heading, int speed_bonus, int life, float damage);
// Moves, steers, hit-tests and draws every shot for current_player's view.
void UpdateShots();

// Explosions and debris.
void SpawnExplosion(float x, float y, int size, int duration);
void SpawnDebris(float x, float y, float heading, int trail);
void UpdateExplosions();
void UpdateDebris();
void RunCarrierBlast();

// Energy modules.
void SpawnModule(float x, float y, int type);
// Draws the modules for current_player's view and lets that ship collect them.
void UpdateModules();

}  // namespace combat
