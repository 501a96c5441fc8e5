// Every projectile of the game: creation, flight, homing, hits, wrap and drawing.
#include <cmath>

#include "combat/combat.h"
#include "combat/explosions.h"
#include "combat/targeting.h"
#include "combat/view.h"
#include "platform/sound.h"
#include "render/blit.h"
#include "render/rotate.h"
#include "render/sheet.h"
#include "state/combat_tables.h"
#include "state/switches.h"
#include "state/world.h"

namespace combat {
namespace {

using state::EnemyRecord;
using state::kEnemyCount;
using state::kShotCount;
using state::ShotRecord;
using state::tables;
using state::world;

constexpr int kShotKinds = 14;

struct ShotKind {
  int frame;
  float speed;  // added to the firer's speed bonus
  int sound;    // sound at creation, 0 none
};

// Kinds 1 and 2 are the players' (their speed comes from the ship instead).
constexpr ShotKind kShotKindTable[kShotKinds + 1] = {
    {0, 0, 0},     {1, 3.5f, 0}, {2, 3.5f, 0},  {3, 2.2f, 0},  {4, 2.0f, 0},
    {5, 2.6f, 0},  {6, 3.6f, 7}, {7, 3.0f, 0},  {8, 3.0f, 0},  {9, 1.0f, 8},
    {10, 2.8f, 4}, {8, 2.1f, 4}, {11, 2.4f, 7}, {12, 2.6f, 7}, {13, 2.3f, 0},
};

int Round(float v) { return static_cast<int>(std::lrint(v)); }

// Kinds 1 and 2, the only record of which player fired.
bool PlayerShot(int kind) { return kind == 1 || kind == 2; }

const uint8_t* ShotPicture(int frame) { return render::SheetFrame(render::sheets.projs, frame); }

// A shot's unrotated picture has its top-left corner at (x - 3, y - 5) for hit tests.
bool ShotTouches(const ShotRecord& s, int frame, int bx, int by, const uint8_t* b) {
  const uint8_t* a = ShotPicture(frame);
  if (a == nullptr || b == nullptr) return false;
  return render::SpriteOverlap(Round(s.x - 3), Round(s.y - 5), a, bx, by, b) != 0;
}

bool ShotTouchesShip(const ShotRecord& s, int p) {
  const state::PlayerShip& ship = world.players[p];
  return ShotTouches(s, s.frame, Round(ship.x), Round(ship.y),
                     render::SheetFrame(render::sheets.main, ship.frame));
}

void Impact(const ShotRecord& s) { SpawnExplosion(s.x - 5, s.y - 5, 1, 5); }

void HitEnemy(ShotRecord& s, int index) {
  EnemyRecord& e = tables.enemies[index];
  // The boss cannot be hurt while its carrier, element 2, lives.
  if (!(e.kind == 13 && tables.enemies[2].alive)) e.shield -= s.damage;
  s.active = 0;
  Impact(s);
  if (e.shield > 0) return;
  e.alive = 0;
  world.players[s.kind].score += e.score;
  if (e.kind == 11) tables.enemies[1].frame -= 1;  // the boss without its carrier
  if (e.drop > 0) SpawnModule(e.x - 7, e.y - 7, e.drop);
  SpawnDeathBlasts(index);  // a carrier's also starts its staged break-up
}

void HitPlayer(ShotRecord& s, int p) {
  state::PlayerShip& ship = world.players[p];
  ship.shield -= s.damage;
  // The test switch: the hit lands and costs shield, but never the last point.
  if (state::switches.invulnerable && ship.shield < 1) ship.shield = 1;
  if (ship.shield <= 0) {
    ship.shield = 0;
    ship.alive = 0;
  }
  s.active = 0;
  Impact(s);
}

// Target point of a missile; false when it steers in the other player's pass.
bool MissileTarget(const ShotRecord& s, int& tx, int& ty) {
  const int cp = world.current_player;
  if (world.player_count != 2) {
    const state::PlayerShip& view = world.players[cp];
    tx = Round(world.players[1].x);
    ty = Round(world.players[1].y);
    if (view.x > 2000 && s.x < 400) tx = Round(view.x - 2400);
    if (view.x < 400 && s.x > 2000) tx = Round(view.x + 2400);
    if (view.y > 2000 && s.y < 400) ty = Round(view.y - 2400);
    if (view.y < 400 && s.y > 2000) ty = Round(view.y + 2400);
    return true;
  }
  const SeenPoint w1 = SeenFrom(1, s.x, s.y);
  const SeenPoint w2 = SeenFrom(2, s.x, s.y);
  // Unlike the enemies, a missile does not ask whether the nearer ship lives: when player 2 is
  // dead and nearer, neither pass steers it.
  if (w2.d <= w1.d || !world.players[1].alive) {
    tx = w2.x;
    ty = w2.y;
    if (cp == 1) return false;
  }
  if (w1.d < w2.d || !world.players[2].alive) {
    tx = w1.x;
    ty = w1.y;
    if (cp == 2) return false;
  }
  return true;
}

void HomingStep(int i) {
  ShotRecord& m = tables.shots[i];
  int tx = 0, ty = 0;
  if (!MissileTarget(m, tx, ty)) return;
  const float b = Bearing(m.x, m.y, static_cast<float>(tx), static_cast<float>(ty));
  m.heading += MissileTurn(m.heading, b, m.turn_rate);
  if (m.heading < 0) m.heading += 360;
  if (m.heading > 359) m.heading -= 360;
  // The missile's extra move: it flies twice per frame.
  const float h = state::GameRadians(m.heading);
  m.x += std::sin(h) * m.speed;
  m.y -= std::cos(h) * m.speed;
  // Player shots shoot missiles down; the scan goes on after the first contact.
  for (int j = 1; j <= kShotCount; ++j) {
    ShotRecord& s = tables.shots[j];
    if (j == i || !PlayerShot(s.kind) || s.active == 0) continue;
    const uint8_t* b_picture = ShotPicture(s.frame);
    if (!ShotTouches(m, m.frame, Round(s.x - 3), Round(s.y - 5), b_picture)) continue;
    s.active = 0;
    m.active = 0;
    SpawnExplosion(m.x - 5, m.y - 5, 1, 5);
  }
}

void TestEnemies(ShotRecord& s) {
  for (int e = 1; e <= kEnemyCount && s.active; ++e) {
    const EnemyRecord& enemy = tables.enemies[e];
    if (enemy.alive != 1) continue;
    const uint8_t* picture = render::SheetFrame(render::sheets.ships, enemy.frame);
    if (ShotTouches(s, s.frame, Round(enemy.x - static_cast<float>(enemy.hit_dx)),
                    Round(enemy.y - static_cast<float>(enemy.hit_dy)), picture))
      HitEnemy(s, e);
  }
}

}  // namespace

void SpawnShot(float x, float y, int kind, float heading, int speed_bonus, int life, float damage) {
  if (kind < 1 || kind > kShotKinds) return;
  for (int i = 1; i <= kShotCount; ++i) {
    ShotRecord& s = tables.shots[i];
    if (s.active != 0) continue;
    if (heading < 0) heading += 360;
    if (heading > 359) heading -= 360;
    const ShotKind& k = kShotKindTable[kind];
    s.active = 1;
    s.x = x;
    s.y = y;
    s.kind = kind;
    s.life = life;
    s.damage = damage;
    s.frame = k.frame;
    if (PlayerShot(kind)) {
      // The caller fires for current_player; player headings turn the other way.
      const int p = ValidViewPlayer() ? world.current_player : 1;
      s.speed = k.speed + world.players[p].speed;
      s.heading = -heading;
    } else {
      s.speed = static_cast<float>(speed_bonus) + k.speed;
      s.heading = heading;
    }
    if (kind == 9) s.turn_rate = 3.0f;
    if (k.sound > 0) platform::PlaySound(k.sound);
    return;
  }
}

void UpdateShots() {
  if (!ValidViewPlayer()) return;
  const int cp = world.current_player;
  const bool simulate = SimulationPass();
  for (int i = 1; i <= kShotCount; ++i) {
    ShotRecord& s = tables.shots[i];
    if (s.active == 0) continue;
    const int frame = s.frame;
    if (s.kind == 9) HomingStep(i);
    if (simulate) {
      s.life -= 1;
      if (s.life < 0) s.active = 0;  // it still moves in its last step
      const float h = state::GameRadians(s.heading);
      s.x += std::sin(h) * s.speed;
      s.y -= std::cos(h) * s.speed;
      if (PlayerShot(s.kind)) TestEnemies(s);
    }
    // From here on a shot freed above in this turn still hits and is drawn once more.
    if (s.kind >= 3 && world.players[cp].alive && ShotTouchesShip(s, cp)) HitPlayer(s, cp);
    if (world.game_mode == 2 && PlayerShot(s.kind)) {  // no friendly fire in story games
      const int other = s.kind == 1 ? 2 : 1;
      if (world.players[other].alive && ShotTouchesShip(s, other)) HitPlayer(s, other);
    }
    if (s.y < 0)
      s.y = state::kFieldSize;
    else if (s.y > state::kFieldSize)
      s.y = 0;
    if (s.x < 0)
      s.x = state::kFieldSize;
    else if (s.x > state::kFieldSize)
      s.x = 0;
    const uint8_t* picture = ShotPicture(frame);
    if (picture == nullptr) continue;
    for (const auto& offset : state::kWrapOffsets)  // no culling: the rasteriser clips
      render::DrawRotated(Round(s.x - world.camera_x[cp] + offset[0]),
                          Round(s.y - world.camera_y[cp] + offset[1]), picture, s.heading);
  }
}

}  // namespace combat
