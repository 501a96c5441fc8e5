// The per-pass enemy loop and the steering step around every behaviour.
#include <cmath>

#include "combat/behaviours.h"
#include "combat/combat.h"
#include "combat/targeting.h"
#include "combat/view.h"
#include "combat/waves.h"
#include "render/rotate.h"
#include "render/sheet.h"
#include "state/combat_tables.h"
#include "state/world.h"

namespace combat {
namespace {

using state::EnemyRecord;
using state::kEnemyCount;
using state::tables;
using state::world;

int Round(float v) { return static_cast<int>(std::lrint(v)); }

// Sets the target of enemy e into s. Returns false when e does not act in this pass (with two
// players each enemy acts in the pass of the player it chases; ties go to player 2).
bool ChooseTarget(const EnemyRecord& e, EnemyStep& s) {
  const state::PlayerShip& p1 = world.players[1];
  const state::PlayerShip& p2 = world.players[2];
  const int cp = world.current_player;
  if (world.player_count != 2) {
    const state::PlayerShip& view = world.players[cp];
    // +10, +8: the middle of the ship's picture, whose position is its top-left corner.
    s.tx = Round(p1.x + 10);
    s.ty = Round(p1.y + 8);
    if (e.x < 400 && view.x > 2000) s.tx = Round(view.x - 2390);
    if (view.x < 400 && e.x > 2000) s.tx = Round(view.x + 2410);
    if (view.y > 2000 && e.y < 400) s.ty = Round(view.y - 2392);
    if (e.y > 2000 && view.y < 400) s.ty = Round(view.y + 2408);
  } else {
    const SeenPoint w1 = SeenFrom(1, e.x, e.y);
    const SeenPoint w2 = SeenFrom(2, e.x, e.y);
    if ((w2.d <= w1.d && p2.alive) || !p1.alive) {
      s.tx = w2.x + 10;
      s.ty = w2.y + 8;
      if (cp == 1 && p2.alive) return false;
    }
    if ((w1.d < w2.d && p1.alive) || !p2.alive) {
      s.tx = w1.x + 10;
      s.ty = w1.y + 8;
      if (cp == 2 && p1.alive) return false;
    }
    if (!p1.alive && !p2.alive) {
      s.tx = w1.x + 10;
      s.ty = w1.y + 8;
      if (cp == 2) return false;
    }
  }
  if (e.behaviour == 9 && e.phase == 2) {  // the carrier flies back to enemy element 1
    s.tx = Round(tables.enemies[1].x);
    s.ty = Round(tables.enemies[1].y);
  }
  return true;
}

// The unwrapped picture only near the viewing ship; wrapped copies by where that ship is.
void DrawEnemy(const EnemyRecord& e) {
  const int cp = world.current_player;
  const state::PlayerShip& ship = world.players[cp];
  const uint8_t* picture = render::SheetFrame(render::sheets.ships, e.frame);
  if (picture == nullptr) return;
  const bool right = ship.x > 2100;
  const bool left = ship.x < 300;
  const bool below = ship.y > 2100;
  const bool above = ship.y < 300;
  const bool shown[9] = {std::fabs(ship.x - e.x) < 400 && std::fabs(ship.y - e.y) < 400,
                         right,
                         left,
                         below,
                         above,
                         right && below,
                         left && above,
                         left && below,
                         right && above};
  for (int k = 0; k < 9; ++k) {
    if (!shown[k]) continue;
    render::DrawRotated(Round(e.x - world.camera_x[cp] + state::kWrapOffsets[k][0]),
                        Round(e.y - world.camera_y[cp] + state::kWrapOffsets[k][1]), picture, e.heading);
  }
}

}  // namespace

void RunEnemyBehaviour(int index) {
  if (index < 1 || index > kEnemyCount || !ValidViewPlayer()) return;
  if (BossDestroyed()) return;  // nothing moves, turns or fires once the boss is gone
  EnemyRecord& e = tables.enemies[index];

  EnemyStep s;
  if (!ChooseTarget(e, s)) return;
  const float bearing = Bearing(e.x, e.y, static_cast<float>(s.tx), static_cast<float>(s.ty));
  s.aim_error = AimError(e.heading, bearing);
  e.cooldown -= 1;
  if (e.cooldown < 0) e.cooldown = 0;
  s.h = state::GameRadians(e.heading);
  s.steer = 1;
  s.move = 0;
  s.step = Round(e.speed);

  const state::PlayerShip& p1 = world.players[1];
  const state::PlayerShip& p2 = world.players[2];
  if (!world.players[world.current_player].alive) {
    s.move = 1;  // full speed at the wreck, no behaviour, no fire
  } else if (world.game_mode == 2 && (!p1.alive || !p2.alive)) {
    // A decided duel: the enemies only turn in place.
  } else {
    RunBehaviour(index, s);
  }

  if (!s.end_turn) e.heading += EnemyTurn(e.heading, bearing, e.turn_rate * static_cast<float>(s.steer));
  if (e.heading < 0) e.heading += 360;
  if (e.heading > 359) e.heading -= 360;  // 359.5 becomes -0.5
  if (s.move == 1) {
    const float h = state::GameRadians(e.heading);
    e.x += static_cast<float>(s.step) * std::sin(h);
    e.y -= static_cast<float>(s.step) * std::cos(h);
  }
}

void UpdateEnemies() {
  if (!ValidViewPlayer()) return;
  if (tables.carrier_blast_timer > 0) RunCarrierBlast();
  world.wave_cleared = world.game_mode != 2 ? 1 : 0;
  for (int i = 1; i <= kEnemyCount; ++i) {
    EnemyRecord& e = tables.enemies[i];
    if (e.alive != 1) continue;
    world.wave_cleared = 0;
    RunEnemyBehaviour(i);
    // Jump to the opposite edge exactly.
    if (e.y < 0)
      e.y = state::kFieldSize;
    else if (e.y > state::kFieldSize)
      e.y = 0;
    if (e.x < 0)
      e.x = state::kFieldSize;
    else if (e.x > state::kFieldSize)
      e.x = 0;
    DrawEnemy(e);
  }
}

}  // namespace combat
