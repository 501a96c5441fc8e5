#pragma once
// The shop's pieces that other screens and the tests use: its lines and the upgrade ladder.
#include <cstdint>

#include "state/world.h"

namespace frontend {

// Lines of the shop menu.
enum ShopLine : int {
  kRepairLine = 1,
  kWeaponLine = 2,
  kTurningLine = 3,
  kShieldLine = 4,
  kEnginesLine = 5,
  kBatteryLine = 6,
  kShopExitLine = 7,
};
// A shield repair: one point of shield for this much reserve energy.
constexpr int32_t kRepairPrice = 15;

// One rung of the upgrade ladder: a shop line that fits the next model of one piece of
// equipment. The ladder runs from a new ship's value by `step` per purchase; nothing is sold once
// the value has reached `top`. The shop screen, its purchase rules and the built-in pilot's
// shopping all read this table.
struct Upgrade {
  ShopLine line;
  const char* text;                          // the menu line
  int32_t price;                             // reserve energy per purchase
  float first;                               // a new ship's value
  float step;                                // what one purchase adds to the value (negative: takes away)
  float top;                                 // the last model's value
  int icon;                                  // shop_icons picture shown while the line is selected
  float (*value)(const state::PlayerShip&);  // the equipment's value on a ship
  void (*fit)(state::PlayerShip&);           // one purchase: value + step, and what comes with it
};
// The five upgrade lines in shop order (lines 2..6).
extern const Upgrade kUpgrades[5];
// The ladder row of shop line 2..6; nullptr for the others.
const Upgrade* UpgradeOfLine(int line);
// How many purchases of the upgrade the ship has had: the rung its value is on, rounded.
int StepsFitted(const state::PlayerShip& ship, const Upgrade& upgrade);
// True while the ship's value has not reached the upgrade's top.
bool BelowTop(const state::PlayerShip& ship, const Upgrade& upgrade);

// The keys of a shop turn (scan codes).
struct ShopKeys {
  int up, down, choose;
};
// The keys of record 1's or 2's turn: that player's thrust, reverse and fire keys (arrows and
// Enter, E, D and Q unless the controls file moves them).
ShopKeys ShopKeysOf(int record);

// Settles a two-player game in which a ship was destroyed: a destroyed player 2 leaves a
// one-player game; a destroyed player 1 hands record 1 to player 2's ship (player1_final_score,
// player2_moved). Does nothing with one player. Called by the shop and by the play-again prompt.
void SettleSurvivors();
// Whether shop line 1..6 would sell to current_player now: enough energy, and the equipment
// not at its top (the shield not full, for a repair).
bool CanPurchase(int line);
// Attempts the purchase of shop line 1..6 for current_player; false (and nothing changed) when
// the energy or the equipment does not allow it.
bool TryPurchase(int line);
// Sets equipment_dim: 0 for every model current_player's ship has fitted, 7 for the others.
void MarkFittedEquipment();

}  // namespace frontend
