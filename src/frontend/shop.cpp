#include "frontend/shop.h"

#include <cmath>
#include <string>

#include "frontend/front_state.h"
#include "frontend/screen_common.h"
#include "frontend/screens.h"
#include "pilot/screen_up.h"
#include "platform/keyboard.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "render/blit.h"
#include "render/effects.h"
#include "render/images.h"
#include "render/present.h"
#include "render/rotate.h"
#include "render/sheet.h"
#include "render/text.h"
#include "state/ship_keys.h"
#include "state/world.h"

namespace frontend {

// Record 1 is driven with player 1's keys, whoever's ship it holds.
ShopKeys ShopKeysOf(int record) {
  const state::ShipKeys k = state::ShipKeysOf(record == 2 ? 2 : 1);
  return {k.thrust, k.reverse, k.fire};
}

namespace {

using state::PlayerShip;

struct ShopLine {
  const char* text;
  float y;
  const char* price;  // the "Requires:" figure; null for Exit
  int icon;           // shop_icons picture shown while the line is selected
};
constexpr ShopLine kShopLines[] = {
    {"Repair shield", 30, "015", 6},  {"Upgrade weapon", 40, "500", 1},  {"Upgrade turning", 50, "500", 2},
    {"Upgrade shield", 60, "450", 3}, {"Upgrade engines", 70, "400", 4}, {"Upgrade battery", 80, "300", 5},
    {"Exit", 90, nullptr, 6},
};
constexpr int kLineCount = 7;
constexpr int kExitLine = kShopExitLine;
constexpr float kLineX = 190;

struct Label {
  const char* text;
  float x, y;
};
constexpr Label kEquipmentLabels[] = {
    {"Cannons:", 5, 115},      {"Turning thrusters:", 5, 130}, {"Shield model:", 5, 165},
    {"Engine model:", 5, 200}, {"Battery model:", 5, 215},
};

struct Model {
  const char* text;
  float x, y;
  bool (*fitted)(const PlayerShip&);
};
// The weapon levels are configurations: the front cannon is always there, level 2, 3 or 4 adds
// one other set. "SW-L2" stays lit at the top engine level.
constexpr Model kModels[] = {
    {"Front", 77, 115, [](const PlayerShip& s) { return s.weapon_level > 0; }},
    {"Back", 125, 115, [](const PlayerShip& s) { return s.weapon_level == 2; }},
    {"Side", 165, 115, [](const PlayerShip& s) { return s.weapon_level == 3; }},
    {"Spread", 205, 115, [](const PlayerShip& s) { return s.weapon_level == 4; }},
    {"Class I", 157, 130, [](const PlayerShip& s) { return s.turn_divisor == 8.0f; }},
    {"Class II", 157, 140, [](const PlayerShip& s) { return s.turn_divisor == 6.0f; }},
    {"Class III", 157, 150, [](const PlayerShip& s) { return s.turn_divisor == 4.0f; }},
    {"Aleus I", 115, 165, [](const PlayerShip& s) { return s.shield_max == 35; }},
    {"Aleus II", 115, 175, [](const PlayerShip& s) { return s.shield_max == 42; }},
    {"Marnacor", 115, 185, [](const PlayerShip& s) { return s.shield_max == 49; }},
    {"SW-L1", 115, 200, [](const PlayerShip& s) { return s.thrust < 0.3f; }},
    {"SW-L2", 163, 200, [](const PlayerShip& s) { return s.thrust >= 0.3f; }},
    {"SW-HI", 211, 200, [](const PlayerShip& s) { return s.thrust >= 0.5f; }},
    {"Varny-A", 125, 215, [](const PlayerShip& s) { return s.battery_max == 10.0f; }},
    {"Varny-B", 189, 215, [](const PlayerShip& s) { return s.battery_max == 15.0f; }},
    {"Varny-X", 253, 215, [](const PlayerShip& s) { return s.battery_max == 20.0f; }},
};
constexpr int kModelCount = 16;

void CopyShipIntoRecord1() {
  state::World& w = state::world;
  PlayerShip& one = w.players[1];
  const PlayerShip& two = w.players[2];
  state::world.player1_final_score = one.score;
  one.shield = two.shield;
  one.shield_max = two.shield_max;
  one.reverse_max = two.reverse_max;
  one.thrust = two.thrust;
  one.battery_max = two.battery_max;
  one.weapon_level = two.weapon_level;
  one.turn_divisor = two.turn_divisor;
  one.base_frame = two.base_frame;
  one.frame = two.frame;
  one.shot_power = two.shot_power;
  one.reserve_energy = two.reserve_energy;
  one.score = two.score;
  one.shots_fired = two.shots_fired;
  one.player_id = two.player_id;
  w.stage_seconds_at_exit[1] = w.stage_seconds_at_exit[2];
  one.alive = 1;
  w.players[2].alive = 0;
  state::world.player2_moved = 1;
}

void DrawShopTurn(int picture_frame_a, int picture_frame_b, float angle) {
  const int selection = front.menu_selection;
  const int icon = selection >= 2 && selection <= 6 ? selection - 1 : 6;
  render::DrawRotated(66, 54, render::images.shop_icons[icon].Data(), angle);
  // Drawn anew with a fresh random frame every frame, so both sprites flicker.
  render::DrawSprite(125, 30, render::SheetFrame(render::sheets.misc2, picture_frame_a), 640, 480);
  render::DrawSprite(125, 60, render::SheetFrame(render::sheets.misc2, picture_frame_b), 640, 480);
  if (state::world.player_count == 2)
    render::DrawText("Player " + std::to_string(state::world.current_player), kLineX, 18, 0, 21);
  for (int i = 1; i <= kLineCount; ++i)
    render::DrawText(kShopLines[i - 1].text, kLineX, kShopLines[i - 1].y, 0, front.glow_levels[i]);
}

void DrawShopFigures(const PlayerShip& ship, int32_t shield_percent) {
  render::DrawTextDim("Reserve Energy: " + std::to_string(ship.reserve_energy) + " Xl", 5, 3, 0, 0, 3);
  const int selection = front.menu_selection;
  if (selection >= 1 && selection <= 6)
    render::DrawTextDim(std::string("Requires: ") + kShopLines[selection - 1].price + " Xl", 190, 3, 0, 0, 3);
  render::DrawTextDim("Shield: " + std::to_string(shield_percent) + "%", 5, 100, 0, 0, 0);
  for (const Label& label : kEquipmentLabels) render::DrawTextDim(label.text, label.x, label.y, 0, 0, 0);
  for (int m = 1; m <= kModelCount; ++m)
    render::DrawTextDim(kModels[m - 1].text, kModels[m - 1].x, kModels[m - 1].y, 0, 0,
                        front.equipment_dim[m]);
}

void RunShopTurn() {
  const int player = state::world.current_player;
  const ShopKeys keys = ShopKeysOf(player);
  PlayerShip& ship = state::world.players[player];
  pilot::ScreenUp(pilot::Screen::kShop);
  front.menu_selection = 1;
  front.key_latch = 0;
  for (int i = 1; i <= 10; ++i) front.glow_levels[i] = 7;
  for (int i = 1; i <= 20; ++i) front.equipment_dim[i] = 7;
  float angle = 0;
  for (;;) {
    render::SelectPages();
    angle += 0.5f;
    if (angle > 359) angle = 0;
    render::ClearScreen(0);
    render::MenuStarfieldStep(state::world.menu_stars, 1);
    StepGlow(10);
    MoveSelection(kLineCount, keys.up, keys.down);
    const int frame_a = static_cast<int>(std::floor(platform::Random() * 2)) + 1;
    const int frame_b = static_cast<int>(std::floor(platform::Random() * 20)) + 1 > 16 ? 4 : 3;
    DrawShopTurn(frame_a, frame_b, angle);
    const int32_t shield_percent = Percentage(ship.shield, ship.shield_max);
    if (platform::KeyDown(keys.choose) && front.key_latch == 1) {
      front.key_latch = 0;
      if (front.menu_selection >= 1 && front.menu_selection <= 6) TryPurchase(front.menu_selection);
    }
    MarkFittedEquipment();
    DrawShopFigures(ship, shield_percent);
    render::Scale2xUpscale();
    // Leaving does not wait for the latch: Exit goes at once even with another key held.
    if (platform::KeyDown(keys.choose) && front.menu_selection == kExitLine) return;
    render::EndScreenFrame(kMenuPeriod, false, true);
    const ShopKeys k1 = ShopKeysOf(1), k2 = ShopKeysOf(2);
    RearmLatch({k1.choose, k1.up, k1.down, k2.up, k2.down, k2.choose});
  }
}

}  // namespace

void SettleSurvivors() {
  state::World& w = state::world;
  if (w.player_count != 2) return;
  if (w.players[2].alive == 0) w.player_count = 1;
  if (w.players[1].alive == 0) {
    w.player_count = 1;
    CopyShipIntoRecord1();
  }
}

bool CanPurchase(int line) {
  const PlayerShip& s = state::world.players[state::world.current_player];
  switch (line) {
    case 1:
      return s.reserve_energy >= 15 && s.shield < static_cast<float>(s.shield_max);
    case 2:
      return s.reserve_energy >= 500 && s.weapon_level < 4;
    case 3:
      return s.reserve_energy >= 500 && s.turn_divisor > 4.0f;
    case 4:
      return s.reserve_energy >= 450 && s.shield_max < 49;
    case 5:
      // thrust is a 32-bit float: after two upgrades it holds the float nearest 0.6, which lies
      // just above 0.6, so a third upgrade is refused.
      return s.reserve_energy >= 400 && s.thrust < 0.6;
    case 6:
      return s.reserve_energy >= 300 && s.battery_max < 20.0f;
    default:
      return false;
  }
}

bool TryPurchase(int line) {
  if (!CanPurchase(line)) return false;
  PlayerShip& s = state::world.players[state::world.current_player];
  switch (line) {
    case 1:
      s.reserve_energy -= 15;
      s.shield += 1.0f;
      if (s.shield > static_cast<float>(s.shield_max)) s.shield = static_cast<float>(s.shield_max);
      platform::PlaySound(11);
      return true;
    case 2:
      s.weapon_level += 1;
      s.reserve_energy -= 500;
      break;
    case 3:
      s.turn_divisor -= 2.0f;
      s.reserve_energy -= 500;
      break;
    case 4:
      s.shield_max += 7;
      s.shield = static_cast<float>(s.shield_max);
      s.reserve_energy -= 450;
      break;
    case 5:
      s.thrust += 0.2f;
      s.reverse_max += 0.4f;
      s.reserve_energy -= 400;
      break;
    case 6:
      s.battery_max += 5.0f;
      s.reserve_energy -= 300;
      break;
    default:
      return false;
  }
  platform::PlaySound(12);
  return true;
}

void MarkFittedEquipment() {
  const PlayerShip& ship = state::world.players[state::world.current_player];
  for (int i = 1; i <= 20; ++i) front.equipment_dim[i] = 7;
  for (int m = 1; m <= kModelCount; ++m)
    if (kModels[m - 1].fitted(ship)) front.equipment_dim[m] = 0;
}

void RunUpgradeShop() {
  SettleSurvivors();
  platform::PlayMusic("Sound/atmosphere.mp3");
  RunStageScore();
  state::World& w = state::world;
  const int players = w.player_count == 2 ? 2 : 1;
  for (int p = 1; p <= players; ++p) {
    w.current_player = p;
    RunShopTurn();
    render::TransitionOut();
  }
}

}  // namespace frontend
