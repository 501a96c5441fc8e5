#pragma once
// The shop's pieces that other screens and the tests use.

namespace frontend {

// Lines of the shop menu: 1 repair, 2 weapon, 3 turning, 4 shield, 5 engines, 6 battery, 7 Exit.
constexpr int kShopExitLine = 7;

// The keys of a shop turn (scan codes).
struct ShopKeys {
  int up, down, choose;
};
// Element p: the keys of record p's turn (element 0 unused).
extern const ShopKeys kShopKeys[3];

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
