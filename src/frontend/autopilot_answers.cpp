#include "frontend/autopilot_answers.h"

#include <cmath>

#include "frontend/front_state.h"
#include "frontend/shop.h"
#include "input/keyboard.h"
#include "pilot/autopilot.h"
#include "pilot/pilot_keys.h"
#include "pilot/screen_up.h"
#include "platform/clock.h"
#include "state/ship_keys.h"
#include "state/world.h"

namespace frontend {
namespace {

using pilot::Screen;

// Answers are taps: held for half the period, then let go for the other half, so the screens
// that act once per press see one press, and the ones that wait for a release get it. Half a
// period outlasts a frame of the slowest screen (the story pages, 1/22 s).
constexpr double kTapPeriod = 0.12;

bool TapDown() { return std::fmod(platform::Now(), kTapPeriod) < kTapPeriod / 2; }

// The key of the current player's fire button (the stage score waits for it).
constexpr int kFireOfPlayer = -1;

struct Answer {
  Screen screen;
  int key;
};
constexpr Answer kAnswers[] = {
    {Screen::kStory, platform::kKeyEsc},      {Screen::kPressFire, kFireOfPlayer},
    {Screen::kEndingText, platform::kKeyEsc}, {Screen::kFinalScore, platform::kKeyN},
    {Screen::kPlayAgain, platform::kKeyN},
};

int CurrentPlayer() { return state::world.current_player == 2 ? 2 : 1; }

// The upgrades the pilot buys, in its order.
constexpr ShopLine kShoppingOrder[] = {kWeaponLine, kShieldLine, kEnginesLine, kTurningLine, kBatteryLine};

// The shop line to choose next: of the upgrades the energy allows, the one with the fewest steps
// fitted, in the order weapon, shield, engines, turning, battery (so a visit buys one of each in
// that order before a second of any); then shield repairs; then Exit.
int NextShopLine() {
  const state::PlayerShip& ship = state::world.players[CurrentPlayer()];
  int line = 0, fewest = 0;
  for (const ShopLine upgrade_line : kShoppingOrder) {
    if (!CanPurchase(upgrade_line)) continue;
    const int fitted = StepsFitted(ship, *UpgradeOfLine(upgrade_line));
    if (line == 0 || fitted < fewest) {
      line = upgrade_line;
      fewest = fitted;
    }
  }
  if (line != 0) return line;
  return CanPurchase(kRepairLine) ? kRepairLine : kShopExitLine;
}

void AnswerShop(pilot::KeyChoice& keys) {
  const ShopKeys k = ShopKeysOf(CurrentPlayer());
  const int line = NextShopLine();
  if (front.menu_selection < line)
    keys.Hold(k.down);
  else if (front.menu_selection > line)
    keys.Hold(k.up);
  else
    keys.Hold(k.choose);
}

}  // namespace

void AutopilotTick() {
  pilot::KeyChoice keys;
  const Screen screen = pilot::CurrentScreen();
  if (screen == Screen::kPlay) {
    pilot::ChooseFlightKeys(keys);
  } else if (screen == Screen::kShop) {
    if (TapDown()) AnswerShop(keys);
  } else {
    for (const Answer& answer : kAnswers) {
      if (answer.screen != screen || !TapDown()) continue;
      keys.Hold(answer.key == kFireOfPlayer ? state::ShipKeysOf(CurrentPlayer()).fire : answer.key);
    }
  }
  pilot::PilotHold(keys);
}

input::KeySource& AutopilotKeys() {
  struct PilotKeys : input::KeySource {
    void ApplyDue(double) override { AutopilotTick(); }
  };
  static PilotKeys keys;
  return keys;
}

}  // namespace frontend
