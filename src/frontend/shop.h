#pragma once
// The shop's pieces that other screens and the tests use.

namespace frontend {

// Settles a two-player game in which a ship was destroyed: a destroyed player 2 leaves a
// one-player game; a destroyed player 1 hands record 1 to player 2's ship (player1_final_score,
// player2_moved). Does nothing with one player. Called by the shop and by the play-again prompt.
void SettleSurvivors();
// Attempts the purchase of shop line 1..6 for current_player; false (and nothing changed) when
// the energy or the equipment does not allow it.
bool TryPurchase(int line);
// Sets equipment_dim: 0 for every model current_player's ship has fitted, 7 for the others.
void MarkFittedEquipment();

}  // namespace frontend
