#pragma once
// The shop's pieces that other screens and the tests use.

namespace frontend {

// Lines of the shop menu: 1 repair, 2 weapon, 3 turning, 4 shield, 5 engines, 6 battery, 7 Exit.
constexpr int kShopExitLine = 7;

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
