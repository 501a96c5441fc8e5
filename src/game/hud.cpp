/*
 * Draws each player's text block of shield, battery, reserve energy, position and score, the big
 * centred messages, and the minimap. The percentages come from ShieldPercent and BatteryPercent,
 * and the numbers are zero-padded by Zeros through PositionText and ScoreText. DrawBlock places
 * these lines using a HudLayout. BuildMinimap clears a screen corner and marks active celestials,
 * living enemies and the other player there, each projected from the player's camera. It then
 * copies that corner into minimap_image[p], which DrawMinimaps later draws turned by the ship's
 * heading, so a player's image is only as fresh as its last BuildMinimap.
 */
#include "game/hud.h"

#include <cmath>
#include <cstdlib>

#include "platform/draw.h"
#include "render/images.h"
#include "render/rotate.h"
#include "render/text.h"
#include "state/combat_tables.h"
#include "state/world.h"

namespace game {

using state::CelestialBody;
using state::kCelestialCount;
using state::kWrapOffsets;
using state::PlayerShip;
using state::settings;
using state::world;

namespace {

constexpr int kPlayLevel = 3;
constexpr int kLowShieldLevel = 5;
constexpr int kMinimapUnits = 38;  // world units per minimap pixel
constexpr int kMinimapReach = 30;  // marks further than this from the middle are left out

int RoundPercent(float v) {
  // A non-finite value, such as one from a division by a zero maximum, shows as 0; other values
  // are rounded by lrint under the current rounding mode.
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::lrint(v));
}

void Text(const std::string& text, float x, float y, int level) {
  render::DrawTextDim(text, x, y, 0, 0, level);
}

void Centred(const char* text, float y) { render::DrawTextDim(text, 0, y, 0, 1, 0); }

// Leading zeros so that a number below 10^digits shows at least `digits` digits.
std::string Zeros(long long magnitude, int digits) {
  // With digits 4 and magnitude 42, n=3 fails the test against 10, and n=2 passes against 100,
  // giving "00" and so "0042". A magnitude of 1234 passes no test and gets "". A digits value of 1
  // or less always gets "".
  long long limit = 10;
  for (int n = digits - 1; n > 0; --n, limit *= 10)
    if (magnitude < limit) return std::string(n, '0');
  return "";
}

// Where one player's HUD block goes: the energy lines from `bottom` down in steps of 10, the
// position lines from `top`, the score at (score_x, score_y).
struct HudLayout {
  // The energy lines are drawn from left, and score_x and score_y place the score line separately.
  float left, bottom, top, score_x, score_y;
};
constexpr HudLayout kHud1P = {165, 325, 121, 380, 122};
// This table is indexed by player number with element 0 empty: player 1's block is at x 334 and
// player 2's at x 5.
constexpr HudLayout kHud2P[3] = {{}, {334, 445, 3, 540, 3}, {5, 445, 3, 210, 3}};

void DrawBlock(int p, const HudLayout& at, int level) {
  const PlayerShip& ship = world.players[p];
  const std::string shield = std::to_string(ShieldPercent(p)) + "%";
  Text("Shield: " + shield, at.left, at.bottom, level);
  // Eight spaces match the width of "Shield: ", so the darker figure lands exactly on the
  // percentage already drawn.
  if (LowShieldShown(p)) Text("        " + shield, at.left, at.bottom, kLowShieldLevel);
  Text("Battery: " + std::to_string(BatteryPercent(p)) + "%", at.left, at.bottom + 10, level);
  Text("Reserve energy: " + std::to_string(ship.reserve_energy) + " Xl", at.left, at.bottom + 20, level);
  // The position is shown relative to 1200. A ship at x 1150 reads "X: +0050" and one at x 1300
  // reads "X: -0100".
  Text(PositionText("X: ", static_cast<int>(std::lrint(1200 - ship.x))), at.left, at.top, level);
  Text(PositionText("Y: ", static_cast<int>(std::lrint(1200 - ship.y))), at.left, at.top + 10, level);
  Text(ScoreText(ship.score), at.score_x, at.score_y, level);
}

void MarkBlock(MinimapPoint m, int colour) {
  platform::PutPixel(m.x, m.y, colour);
  platform::PutPixel(m.x + 1, m.y, colour);
  platform::PutPixel(m.x + 1, m.y + 1, colour);
  platform::PutPixel(m.x, m.y + 1, colour);
}

}  // namespace

int ShieldPercent(int p) {
  const PlayerShip& ship = world.players[p];
  if (ship.shield_max == 0) return 0;
  // For example, shield 7 of 35 gives 100/35*7 ≈ 20, so 20%.
  return RoundPercent(100.0f / static_cast<float>(ship.shield_max) * ship.shield);
}

int BatteryPercent(int p) {
  const PlayerShip& ship = world.players[p];
  if (ship.battery_max == 0) return 100;
  // For example, battery_max 10 with drain 2.5 gives 100 - 10*2.5 = 75%.
  return RoundPercent(100.0f - 100.0f / ship.battery_max * ship.battery_drain);
}

std::string PositionText(const char* label, int value) {
  // Taking the magnitude in long long keeps the most negative int representable.
  const long long magnitude = std::llabs(static_cast<long long>(value));
  return std::string(label) + (value >= 0 ? "+" : "-") + Zeros(magnitude, 4) + std::to_string(magnitude);
}

// For example, a score of 42 gives "Score: " + "000" + "42" = "Score: 00042".
std::string ScoreText(int score) { return "Score: " + Zeros(score, 5) + std::to_string(score); }

bool LowShieldShown(int p) {
  // Flickers darker on 4 frames of 8; stays dark when the shield is gone.
  return (ShieldPercent(p) < 20 && world.tick8 < 5) || world.players[p].shield == 0;
}

void DrawHud1P() {
  DrawBlock(1, kHud1P, kPlayLevel);
  if (world.death_timer[1] > 34) Centred("G A M E  O V E R", 235);
  if (world.exit_timer[1] > 10 && world.exit_timer[1] < 120 && world.stage < 5)
    Centred("Sector Cleared - A Vortex Detected", 235);
  if (world.message_timer > 0 && world.stage < 5)
    Centred(("Sector " + std::to_string(world.stage)).c_str(), 235);
  if (world.message_timer > 0 && world.stage == 5) Centred("Unknown Location", 235);
}

void DrawHud2P(int level) {
  DrawBlock(2, kHud2P[2], level);
  DrawBlock(1, kHud2P[1], level);
}

void DrawMessages2P() {
  const bool story = world.game_mode == 1, duel = world.game_mode == 2;
  const int* dt = world.death_timer;
  if (story && dt[1] > 34 && dt[2] > 34) Centred("G A M E  O V E R", 215);
  // A side wins once the opponent's death timer passes 34 while its own alive flag is still set.
  // Both timers past 34 also draws "Double Kill!" at the same height.
  if (duel && dt[1] > 34 && world.players[2].alive != 0) Centred("Left Player Wins!", 215);
  if (duel && dt[2] > 34 && world.players[1].alive != 0) Centred("Right Player Wins!", 215);
  if (duel && dt[1] > 34 && dt[2] > 34) Centred("Double Kill!", 215);
  // Nine frames longer than with one player, and on player 1's timer only.
  if (world.exit_timer[1] > 10 && world.exit_timer[1] < 129 && world.stage < 5)
    Centred("Sector Cleared - A Vortex Detected", 215);
  if (world.message_timer > 0 && world.stage < 5 && story)
    Centred(("Sector " + std::to_string(world.stage)).c_str(), 215);
  if (world.message_timer > 0 && duel) Centred("Destroy The Opponent!", 215);
  if (world.message_timer > 0 && world.stage == 5 && story) Centred("Unknown Location", 215);
}

MinimapPoint MinimapPosition(int p, float wx, float wy) {
  // The world offset from the player's camera is scaled down 38 to 1 and shifted by the configured
  // minimap origin, so a point 380 units right of the camera lands 10 pixels right of minimap_x.
  const float mx = (wx - world.camera_x[p]) / kMinimapUnits + static_cast<float>(settings.minimap_x);
  const float my = (wy - world.camera_y[p]) / kMinimapUnits + static_cast<float>(settings.minimap_y);
  return {static_cast<int>(std::lrint(mx)), static_cast<int>(std::lrint(my))};
}

bool MinimapMarked(MinimapPoint m) {
  // The test uses a fixed centre of (591, 435). A point at x 620 is 29 away and is marked, while x
  // 621 is not, so marks stay inside a 59-pixel square.
  return std::llabs(591LL - m.x) < kMinimapReach && std::llabs(435LL - m.y) < kMinimapReach;
}

void BuildMinimap(int p) {
  // This clears the corner first so that earlier marks do not reach the grab below, which copies
  // 551..639 by 391..479.
  platform::FillBox(550, 390, 640, 480, 0);
  for (int i = 1; i <= kCelestialCount; ++i) {
    const CelestialBody& body = world.celestials[i];
    if (body.active != 1) continue;
    // Kinds 2 and 9 share one colour, kind 10 has another, and every other kind gets a third.
    const int colour = body.kind == 2 || body.kind == 9 ? 127 : body.kind == 10 ? 175 : 143;
    // Each body is tried at every wrap offset, so a copy shifted by the wrap can still fall inside
    // the marked square.
    for (const auto& offset : kWrapOffsets) {
      const MinimapPoint m = MinimapPosition(p, body.x + offset[0], body.y + offset[1]);
      // Celestials get a 2x2 block, while enemies and the other ship below get a single pixel.
      if (MinimapMarked(m)) MarkBlock(m, colour);
    }
  }
  for (int i = 1; i <= state::kEnemyCount; ++i) {
    const state::EnemyRecord& enemy = state::tables.enemies[i];
    if (enemy.alive == 0) continue;
    for (const auto& offset : kWrapOffsets) {
      const MinimapPoint m = MinimapPosition(p, enemy.x + offset[0], enemy.y + offset[1]);
      if (MinimapMarked(m)) platform::PutPixel(m.x, m.y, 47);
    }
  }
  if (world.player_count == 2) {
    const int o = p == 1 ? 2 : 1;
    const PlayerShip& other = world.players[o];
    // The 131 cut-off matches DrawShip, so the other ship leaves the minimap when it stops being
    // drawn.
    if (other.alive != 0 && world.exit_timer[o] < 131) {
      for (const auto& offset : kWrapOffsets) {
        const MinimapPoint m = MinimapPosition(p, other.x + offset[0], other.y + offset[1]);
        if (MinimapMarked(m)) platform::PutPixel(m.x, m.y, 111);
      }
    }
  }
  platform::GrabImage(551, 391, 639, 479, render::images.minimap_image[p]);
}

void DrawMinimaps() {
  constexpr int kCentres[3][2] = {{0, 0}, {570, 420}, {253, 420}};
  // With two players, player 2's minimap is drawn first and then player 1's; with one player only
  // player 1's is drawn. kCentres is indexed by player.
  for (int p = world.player_count == 2 ? 2 : 1; p >= 1; --p) {
    render::DrawRotatedOpaque(kCentres[p][0], kCentres[p][1], render::images.minimap_image[p].Data(),
                              world.players[p].heading);
    platform::PutPixel(kCentres[p][0], kCentres[p][1], 79);
  }
}

}  // namespace game
