// Energy modules: floating pickups left by destroyed enemies.
#include <cmath>

#include "combat/combat.h"
#include "combat/view.h"
#include "platform/sound.h"
#include "render/blit.h"
#include "render/sheet.h"
#include "state/combat_tables.h"
#include "state/numbers.h"
#include "state/world.h"

namespace combat {
namespace {

using state::kModuleCount;
using state::ModuleRecord;
using state::RoundEven;
using state::tables;
using state::world;

// A head-on-head module acts at once; one whose condition fails is still used up.
void ApplyModule(state::PlayerShip& s, int type) {
  // Types 1 to 6 each raise one ship stat; any other type falls through and changes nothing.
  switch (type) {
    case 1:  // red: shield repair
      s.shield += 3;
      // The repair is capped at the ship's maximum: a shield of 9 with a maximum of 10 becomes 10,
      // not 12.
      if (s.shield > static_cast<float>(s.shield_max)) s.shield = static_cast<float>(s.shield_max);
      break;
    case 2:
      if (s.weapon_level < 4) s.weapon_level += 1;
      break;
    case 3:
      // From 10 this steps to 8, 6 and 4, then stops.
      if (s.turn_divisor > 4) s.turn_divisor -= 2;  // faster turning
      break;
    case 4:
      // Each module raises the maximum by 7 and refills the shield: from 35 it goes to 42, then
      // 49, after which further modules do nothing.
      if (s.shield_max < 49) {
        s.shield_max += 7;
        s.shield = static_cast<float>(s.shield_max);
      }
      break;
    case 5:
      if (s.thrust < 0.6f) {
        s.thrust += 0.2f;
        s.reverse_max += 0.4f;
      }
      break;
    case 6:
      if (s.battery_max < 20) s.battery_max += 5;
      break;
    default:
      break;
  }
}

}  // namespace

void SpawnModule(float x, float y, int type) {
  for (int i = 1; i <= kModuleCount; ++i) {
    ModuleRecord& m = tables.modules[i];
    if (m.active != 0) continue;
    m.x = x;
    m.y = y;
    m.type = type;
    m.active = 1;
    return;
  }
}

void UpdateModules() {
  if (!ValidViewPlayer()) return;
  const int cp = world.current_player;
  state::PlayerShip& ship = world.players[cp];
  for (int i = 1; i <= kModuleCount; ++i) {
    ModuleRecord& m = tables.modules[i];
    if (m.active != 1) continue;
    // With type 1 and a tick6 of 0 the frame comes out as 0, which the next line turns into frame
    // 1.
    int frame = world.tick6 + (m.type > 1 ? 6 : 0);  // red pulses in frames 1..6, green in 7..12
    if (frame == 0) frame = 1;
    const uint8_t* picture = render::SheetFrame(render::sheets.pickups, frame);
    if (picture == nullptr) continue;
    // Drawing comes before the pickup test, so a module collected in this pass is still drawn
    // once.
    for (const auto& offset : state::kWrapOffsets) {
      const Pixel at = OnView(m.x, m.y, offset);
      render::DrawSprite(at.x, at.y, picture, 640, 480);
    }
    if (!ship.alive) continue;
    const uint8_t* ship_picture = render::SheetFrame(render::sheets.main, ship.frame);
    // Pickup needs the two pictures' pixels to overlap at their rounded positions; a missing ship
    // frame means no pickup.
    if (ship_picture == nullptr ||
        render::SpriteOverlap(RoundEven(m.x), RoundEven(m.y), picture, RoundEven(ship.x), RoundEven(ship.y),
                              ship_picture) == 0)
      continue;
    // Clearing the flag frees the slot for SpawnModule, and the module cannot be collected again
    // in the other player's pass.
    m.active = 0;
    platform::PlaySound(platform::Sound::kModuleCollected, platform::PlayerSound(cp));
    if (world.game_mode == state::kStoryGame) ship.reserve_energy += 75;  // story: currency for the shop
    if (world.game_mode == state::kHeadOnHead) ApplyModule(ship, m.type);
  }
}

}  // namespace combat
