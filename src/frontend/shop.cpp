/*
 * Runs the between-stage shop. RunUpgradeShop settles a two-player game that lost a ship, plays
 * the shop music and shows the stage score, then gives each remaining player a shop turn followed
 * by a slide-out. The kUpgrades table drives the equipment: UpgradeOfLine finds a line's row, and
 * StepsFitted and BelowTop read a ship's rung through the row's value function. CanPurchase and
 * TryPurchase gate and apply purchases, and MarkFittedEquipment lights the models the ship
 * carries. A turn reads and changes only world.players[current_player], which RunUpgradeShop sets
 * before each turn.
 */
#include "frontend/shop.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "frontend/front_state.h"
#include "frontend/screen_common.h"
#include "frontend/screens.h"
#include "input/keyboard.h"
#include "pilot/screen_up.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "render/blit.h"
#include "render/effects.h"
#include "render/images.h"
#include "render/present.h"
#include "render/rotate.h"
#include "render/sheet.h"
#include "render/text.h"
#include "state/numbers.h"
#include "state/ship_keys.h"
#include "state/world.h"

namespace frontend {

// Record 1 is driven with player 1's keys, whoever's ship it holds.
ShopKeys ShopKeysOf(int record) {
  // Any record other than 2 uses player 1's keys; thrust, reverse and fire become up, down and
  // choose.
  const state::ShipKeys k = state::ShipKeysOf(record == 2 ? 2 : 1);
  return {k.thrust, k.reverse, k.fire};
}

namespace {

using state::Percentage;
using state::PlayerShip;

constexpr int kLineCount = 7;
constexpr float kLineX = 190;
constexpr float kFirstLineY = 30;  // the lines are 10 apart
constexpr int kRestingIcon = 6;    // shop_icons picture for repair and Exit

// The menu line's text and the "Requires:" figure of a line (none for Exit).
const char* LineText(int line) {
  if (line == kRepairLine) return "Repair shield";
  const Upgrade* upgrade = UpgradeOfLine(line);
  return upgrade != nullptr ? upgrade->text : "Exit";
}
int32_t LinePrice(int line) {
  if (line == kRepairLine) return kRepairPrice;
  const Upgrade* upgrade = UpgradeOfLine(line);
  return upgrade != nullptr ? upgrade->price : 0;
}
int LineIcon(int line) {
  const Upgrade* upgrade = UpgradeOfLine(line);
  // Repair has no row either, so it shows kRestingIcon like Exit.
  return upgrade != nullptr ? upgrade->icon : kRestingIcon;
}

struct Label {
  const char* text;
  float x, y;
};
constexpr Label kEquipmentLabels[] = {
    {"Cannons:", 5, 115},      {"Turning thrusters:", 5, 130}, {"Shield model:", 5, 165},
    {"Engine model:", 5, 200}, {"Battery model:", 5, 215},
};

// A model name on the equipment list, lit while the ship has had `steps` purchases of its line
// (or at least that many, for the models that stay fitted as the next one comes).
struct Model {
  const char* text;
  float x, y;
  ShopLine line;
  int steps;
  bool or_more;
};
// The weapon levels are configurations: the front cannon is always there, level 2, 3 or 4 adds
// one other set. "SW-L2" stays lit at the top engine level.
constexpr Model kModels[] = {
    {"Front", 77, 115, kWeaponLine, 0, true},        {"Back", 125, 115, kWeaponLine, 1, false},
    {"Side", 165, 115, kWeaponLine, 2, false},       {"Spread", 205, 115, kWeaponLine, 3, false},
    {"Class I", 157, 130, kTurningLine, 0, false},   {"Class II", 157, 140, kTurningLine, 1, false},
    {"Class III", 157, 150, kTurningLine, 2, false}, {"Aleus I", 115, 165, kShieldLine, 0, false},
    {"Aleus II", 115, 175, kShieldLine, 1, false},   {"Marnacor", 115, 185, kShieldLine, 2, false},
    {"SW-L1", 115, 200, kEnginesLine, 0, false},     {"SW-L2", 163, 200, kEnginesLine, 1, true},
    {"SW-HI", 211, 200, kEnginesLine, 2, true},      {"Varny-A", 125, 215, kBatteryLine, 0, false},
    {"Varny-B", 189, 215, kBatteryLine, 1, false},   {"Varny-X", 253, 215, kBatteryLine, 2, false},
};
// Must equal the number of kModels entries; models are numbered 1..16 in equipment_dim.
constexpr int kModelCount = 16;

bool ModelFitted(const PlayerShip& ship, const Model& model) {
  // Every model's line is 2..6, each of which has a row, so the lookup is never null here.
  const int steps = StepsFitted(ship, *UpgradeOfLine(model.line));
  // Example: weapon_level 3 gives 2 steps, lighting Front (0 or more) and Side (exactly 2). Thrust
  // 0.6 gives 2 steps, lighting SW-L2 (1 or more) and SW-HI, but not SW-L1.
  return model.or_more ? steps >= model.steps : steps == model.steps;
}

void CopyShipIntoRecord1() {
  state::World& w = state::world;
  PlayerShip& one = w.players[1];
  const PlayerShip& two = w.players[2];
  // Player 1's score is saved before one.score is overwritten from record 2 further down.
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
  // Record 1 now holds the surviving ship, and record 2 is marked destroyed so it is not played
  // again.
  one.alive = 1;
  w.players[2].alive = 0;
  state::world.player2_moved = 1;
}

void DrawShopTurn(int picture_frame_a, int picture_frame_b, float angle) {
  render::DrawRotated(66, 54, render::images.shop_icons[LineIcon(front.menu_selection)].Data(), angle);
  // Drawn anew with a fresh random frame every frame, so both sprites flicker.
  render::DrawSprite(125, 30, render::SheetFrame(render::sheets.misc2, picture_frame_a), 640, 480);
  render::DrawSprite(125, 60, render::SheetFrame(render::sheets.misc2, picture_frame_b), 640, 480);
  if (state::world.player_count == 2)
    render::DrawText("Player " + std::to_string(state::world.current_player), kLineX, 18, 0, kRestingGlow);
  for (int i = 1; i <= kLineCount; ++i)
    render::DrawText(LineText(i), kLineX, kFirstLineY + 10.0f * static_cast<float>(i - 1), 0,
                     front.glow_levels[i]);
}

void DrawShopFigures(const PlayerShip& ship, int32_t shield_percent) {
  render::DrawTextDim("Reserve Energy: " + std::to_string(ship.reserve_energy) + " Xl", 5, 3, 0, 0, 3);
  const int selection = front.menu_selection;
  // The price line appears only for the repair and upgrade lines, never for Exit.
  if (selection >= kRepairLine && selection < kShopExitLine) {
    char price[16];
    // Zero-padded to three digits: a repair's 15 shows as "015".
    std::snprintf(price, sizeof price, "%03d", static_cast<int>(LinePrice(selection)));
    render::DrawTextDim(std::string("Requires: ") + price + " Xl", 190, 3, 0, 0, 3);
  }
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
  // The latch starts closed, so a key held from the previous screen must be released before
  // anything is chosen.
  front.key_latch = 0;
  for (int i = 1; i <= 10; ++i) front.glow_levels[i] = 7;
  for (int i = 1; i <= 20; ++i) front.equipment_dim[i] = 7;
  float angle = 0;
  for (;;) {
    render::SelectPages();
    // The icon turns half a degree per frame and starts over at 0 once past 359.
    angle += 0.5f;
    if (angle > 359) angle = 0;
    render::ClearScreen(0);
    render::MenuStarfieldStep(state::world.menu_stars, 1);
    // Glows all ten levels although seven lines are drawn; levels 8..10 settle to rest unseen.
    StepGlow(10);
    MoveSelection(kLineCount, keys.up, keys.down);
    const int frame_a = platform::RandomInt(2, 1);
    const int frame_b = platform::RandomInt(20, 1) > 16 ? 4 : 3;
    DrawShopTurn(frame_a, frame_b, angle);
    // Taken before any purchase this frame, so a repair's new percentage shows from the next
    // frame.
    const int32_t shield_percent = Percentage(ship.shield, ship.shield_max);
    if (input::KeyDown(keys.choose) && front.key_latch == 1) {
      front.key_latch = 0;
      if (front.menu_selection >= kRepairLine && front.menu_selection < kShopExitLine)
        TryPurchase(front.menu_selection);
    }
    // Run after the purchase, so a newly fitted model lights in the same frame.
    MarkFittedEquipment();
    DrawShopFigures(ship, shield_percent);
    render::Scale2xUpscale();
    // Leaving does not wait for the latch: Exit goes at once even with another key held.
    if (input::KeyDown(keys.choose) && front.menu_selection == kShopExitLine) return;
    render::EndScreenFrame(kMenuPeriod, false, true);
    // Both players' keys hold the latch closed, so during one player's turn the other's held keys
    // also block it.
    const ShopKeys k1 = ShopKeysOf(1), k2 = ShopKeysOf(2);
    RearmLatch({k1.choose, k1.up, k1.down, k2.up, k2.down, k2.choose});
  }
}

}  // namespace

void SettleSurvivors() {
  state::World& w = state::world;
  // A game with one player is left as it is.
  if (w.player_count != 2) return;
  // If both ships were destroyed, the count drops to 1 here and record 1 still takes player 2's
  // ship below.
  if (w.players[2].alive == 0) w.player_count = 1;
  if (w.players[1].alive == 0) {
    w.player_count = 1;
    CopyShipIntoRecord1();
  }
}

// clang-format off
const Upgrade kUpgrades[5] = {
  // line          text               price first step  top  icon
  {kWeaponLine,  "Upgrade weapon",  500, 1,    1,    4,    1,
   [](const PlayerShip& s) { return static_cast<float>(s.weapon_level); },
   [](PlayerShip& s) { s.weapon_level += 1; }},
  {kTurningLine, "Upgrade turning", 500, 8,    -2,   4,    2,
   [](const PlayerShip& s) { return s.turn_divisor; },
   [](PlayerShip& s) { s.turn_divisor -= 2.0f; }},
  // A new shield comes full.
  {kShieldLine,  "Upgrade shield",  450, 35,   7,    49,   3,
   [](const PlayerShip& s) { return static_cast<float>(s.shield_max); },
   [](PlayerShip& s) { s.shield_max += 7; s.shield = static_cast<float>(s.shield_max); }},
  // thrust is a 32-bit float: after two upgrades it holds the float nearest 0.6, which lies just
  // above 0.6, so it has reached the top. Stronger engines also reverse faster.
  {kEnginesLine, "Upgrade engines", 400, 0.2f, 0.2f, 0.6f, 4,
   [](const PlayerShip& s) { return s.thrust; },
   [](PlayerShip& s) { s.thrust += 0.2f; s.reverse_max += 0.4f; }},
  {kBatteryLine, "Upgrade battery", 300, 10,   5,    20,   5,
   [](const PlayerShip& s) { return s.battery_max; },
   [](PlayerShip& s) { s.battery_max += 5.0f; }},
};
// clang-format on

const Upgrade* UpgradeOfLine(int line) {
  // A linear search over the five rows; the first row with the line wins.
  for (const Upgrade& upgrade : kUpgrades)
    if (upgrade.line == line) return &upgrade;
  return nullptr;
}

int StepsFitted(const PlayerShip& ship, const Upgrade& upgrade) {
  // Example for turning (first 8, step -2): a divisor of 4 gives (4 - 8) / -2 = 2 purchases.
  // Rounding absorbs float error such as thrust's 0.6.
  return state::RoundEven((upgrade.value(ship) - upgrade.first) / upgrade.step);
}

bool BelowTop(const PlayerShip& ship, const Upgrade& upgrade) {
  const float value = upgrade.value(ship);
  // A negative step counts down toward top: a turn_divisor of 6 is still above 4, so more can be
  // bought; at 4 it cannot.
  return upgrade.step > 0 ? value < upgrade.top : value > upgrade.top;
}

bool CanPurchase(int line) {
  const PlayerShip& s = state::world.players[state::world.current_player];
  if (line == kRepairLine)
    return s.reserve_energy >= kRepairPrice && s.shield < static_cast<float>(s.shield_max);
  const Upgrade* upgrade = UpgradeOfLine(line);
  return upgrade != nullptr && s.reserve_energy >= upgrade->price && BelowTop(s, *upgrade);
}

bool TryPurchase(int line) {
  if (!CanPurchase(line)) return false;
  PlayerShip& s = state::world.players[state::world.current_player];
  if (line == kRepairLine) {
    s.reserve_energy -= kRepairPrice;
    // Adds one point per purchase, clamped to shield_max.
    s.shield += 1.0f;
    if (s.shield > static_cast<float>(s.shield_max)) s.shield = static_cast<float>(s.shield_max);
    platform::PlaySound(platform::Sound::kShieldRepairBought,
                        platform::PlayerSound(state::world.current_player));
    return true;
  }
  // Not null: CanPurchase returned false for lines without a row, and the repair line has already
  // returned.
  const Upgrade& upgrade = *UpgradeOfLine(line);
  upgrade.fit(s);
  s.reserve_energy -= upgrade.price;
  platform::PlaySound(platform::Sound::kEquipmentBought, platform::PlayerSound(state::world.current_player));
  return true;
}

void MarkFittedEquipment() {
  const PlayerShip& ship = state::world.players[state::world.current_player];
  // Entries 17..20 stay at 7, since no model uses them.
  for (int i = 1; i <= 20; ++i) front.equipment_dim[i] = 7;
  for (int m = 1; m <= kModelCount; ++m)
    if (ModelFitted(ship, kModels[m - 1])) front.equipment_dim[m] = 0;
}

void RunUpgradeShop() {
  // Settled first, so a destroyed player 2 gets neither a score screen nor a shop turn.
  SettleSurvivors();
  platform::PlayMusic("Sound/atmosphere.mp3");
  RunStageScore();
  state::World& w = state::world;
  // Any player_count other than 2 gives one turn.
  const int players = w.player_count == 2 ? 2 : 1;
  for (int p = 1; p <= players; ++p) {
    w.current_player = p;
    RunShopTurn();
    render::TransitionOut();
  }
}

}  // namespace frontend
