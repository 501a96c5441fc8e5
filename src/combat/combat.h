#pragma once
// The combat entry points the game loop, the ships and the setups call.
#include <cstdint>

#include "combat/waves.h"

namespace combat {

// Shot kinds: the players' shots carry their player_id; the others are the enemies' guns (their
// salvo tables), named after the kind that fires them.
constexpr int32_t kPlayer1Shot = 1;
constexpr int32_t kPlayer2Shot = 2;
constexpr int32_t kLightGunShot = 3;  // the first of the enemies' shots
constexpr int32_t kTwinGunShot = 4;
constexpr int32_t kGunshipShot = 5;  // also the centre gun of heavy fighters and carriers
constexpr int32_t kRaiderShot = 6;
constexpr int32_t kTwinGunshipShot = 7;
constexpr int32_t kTurretShot = 8;
constexpr int32_t kMissileShot = 9;  // homes in on a ship
constexpr int32_t kSwooperShot = 10;
constexpr int32_t kRearGunShot = 11;
constexpr int32_t kHeavyFighterShot = 12;
constexpr int32_t kCarrierShot = 13;
constexpr int32_t kCarrierFighterShot = 14;  // the last shot kind
// True for the enemies' shot kinds.
inline bool EnemyShot(int32_t kind) { return kind >= kLightGunShot; }
// The speed a shot of the kind adds to its firer's speed bonus (the players' shots: to their ship's
// speed); 0 for a kind outside 1..kCarrierFighterShot.
float ShotKindSpeed(int32_t kind);

// Enemy kinds and records.
// Fills an enemy's kind-dependent slots from the kind table (a kind outside 1..13 changes nothing).
void InitEnemy(int index);
// Takes the first free enemy element and sets it up; nothing happens when all 28 are alive.
void SpawnEnemy(float x, float y, int kind, float heading);

// Waves, stages, the boss and the head-on-head setup.
// Clears the enemies and places wave `wave` of `stage` (1..4), ending with InitEnemy for all 28.
// It draws its own group centres (for wave 1 that is centre A of stage setup, so stage setup
// calls this instead of drawing A itself); other stages or waves change nothing.
void PlaceWave(int stage, int wave);
// Clears the enemies and places the boss group of stage 5: the boss, its carrier and eleven
// fighters, then InitEnemy for all 28. Stage setup draws the unused centre A before calling it.
void PlaceBoss();
// Called by the game loop when wave_cleared is 1.
void SpawnNextWave();
// Clears the enemies and places a duel's first battle group: six enemies of one kind drawn for
// all, carrying one module type drawn for all, each clear of the ships (head-on-head set-up).
void PlaceHeadOnHeadGroup();
// Called once per frame in head-on-head games: keeps the field supplied with enemies.
void TopUpHeadOnHead();

// One view pass over the enemies for current_player's view.
void UpdateEnemies();
// One step of one enemy's behaviour.
void RunEnemyBehaviour(int index);

// Shots.
// Takes the first free shot (none free: nothing); kinds 1 and 2 fire for current_player.
void SpawnShot(float x, float y, int kind, float heading, int speed_bonus, int life, float damage);
// Moves, steers, hit-tests and draws every shot for current_player's view.
void UpdateShots();

// Explosions and debris.
// Takes the first free explosion (none free: nothing, no debris either). Durations 3, 4, 6 and 7
// throw four debris pieces along player 2's, player 1's, the dying enemy's or the carrier's heading.
void SpawnExplosion(float x, float y, int size, int duration);
// Takes the first free debris piece (none free: nothing); one random draw for its speed.
void SpawnDebris(float x, float y, float heading, int trail);
// Ages the explosions in the simulation pass and draws them for current_player's view.
void UpdateExplosions();
// Moves every debris piece (in every view pass) and leaves a spark behind each.
void UpdateDebris();
// One step of the carrier's staged break-up; UpdateEnemies calls it while the countdown runs.
void RunCarrierBlast();

// Energy modules.
// Takes the first free module (all 20 in use: the module is lost).
void SpawnModule(float x, float y, int type);
// Draws the modules for current_player's view and lets that ship collect them.
void UpdateModules();

}  // namespace combat
