#pragma once
// The front end's globals: the menu state shared by the menu-like screens, the high-score table
// in memory and the story page on screen.
// Arrays are indexed from 1 (element 0 unused), as the tables of the game are.
#include <cstdint>
#include <string>

namespace frontend {

struct FrontState {
  int32_t menu_selection = 1;       // 1-based highlighted line of the menu on screen
  int32_t key_latch = 0;            // 1 when no navigation key was held at the end of the last frame
  int32_t glow_levels[11] = {};     // 1..10: each line's DrawText level (kRestingGlow .. kSelectedGlow)
  int32_t equipment_dim[21] = {};   // 1..20: shop model names, 7 not fitted, 0 fitted
  bool controls_note_seen = false;  // a key was pressed under the main menu's controls-file note

  // The high-score table: hs_lines 1..4 the names, 5..8 the scores as text; hs_scores 1..4.
  std::string hs_lines[9];
  float hs_scores[5] = {};
  std::string name_chars[9];  // 1..8: the letters typed so far
  std::string entered_name;

  std::string story_lines[7];  // 1..6: the story page on screen

  // Start-up values.
  void Reset() { *this = FrontState(); }
};
extern FrontState front;

}  // namespace frontend
