#pragma once
// The HUD (shield, battery, reserve energy, position, score), the big messages and the turning
// minimap, for one player (drawn into the view before it is enlarged) and for two (drawn on the
// final picture, one block per half).
#include <string>

namespace game {

// Shield % of player p: 100 / shield_max x shield, rounded (0 when shield_max is 0).
int ShieldPercent(int p);
// Battery % of player p: 100 - 100 / battery_max x battery_drain, rounded (100 when battery_max
// is 0).
int BatteryPercent(int p);
// "X: +0000"-style text: label, sign ("+" for 0 and above), zeros to at least four digits.
std::string PositionText(const char* label, int value);
// "Score: 00042": zeros to at least five digits.
std::string ScoreText(int score);
// True on the frames the darker low-shield figure is drawn over the shield line of player p.
bool LowShieldShown(int p);

// One player: the HUD and messages on the work page, inside the part shown.
void DrawHud1P();
// Two players: both HUD blocks on the final picture (player 2 left, player 1 right), at level.
void DrawHud2P(int level);
// Two players: the big messages on the final picture.
void DrawMessages2P();

// A world point in player p's minimap picture, before the 30-pixel test.
struct MinimapPoint {
  int x, y;
};
MinimapPoint MinimapPosition(int p, float wx, float wy);
// True when a minimap point is close enough to the minimap's middle to be marked.
bool MinimapMarked(MinimapPoint m);
// Builds player p's minimap picture in the work page's corner and copies it into
// minimap_image[p]; called right after the ship has moved.
void BuildMinimap(int p);
// On the final picture: each player's minimap turned by the ship's heading, with its centre dot.
void DrawMinimaps();

}  // namespace game
