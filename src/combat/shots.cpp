// Every projectile of the game: creation, flight, homing, hits, wrap and drawing.
#include <cmath>

#include "combat/combat.h"
#include "combat/enemy_kinds.h"
#include "combat/explosions.h"
#include "combat/targeting.h"
#include "combat/view.h"
#include "platform/sound.h"
#include "render/blit.h"
#include "render/rotate.h"
#include "render/sheet.h"
#include "state/combat_tables.h"
#include "state/numbers.h"
#include "state/switches.h"
#include "state/world.h"

namespace combat {
namespace {

using state::EnemyRecord;
using state::kEnemyCount;
using state::kShotCount;
using state::RoundEven;
using state::ShotRecord;
using state::tables;
using state::world;

constexpr int kShotKinds = kCarrierFighterShot;

struct ShotKind {
  int frame;
  float speed;            // added to the firer's speed bonus
  platform::Sound sound;  // sound at creation
};

// Kinds 1 and 2 are the players' (their speed comes from the ship instead).
constexpr platform::Sound kNo = platform::Sound::kNone, kGun = platform::Sound::kLightEnemyGun,
                          kHvy = platform::Sound::kHeavyEnemyGun, kMsl = platform::Sound::kMissileLaunch;
constexpr ShotKind kShotKindTable[kShotKinds + 1] = {
    {0, 0, kNo},      {1, 3.5f, kNo},  {2, 3.5f, kNo},   {3, 2.2f, kNo},   {4, 2.0f, kNo},
    {5, 2.6f, kNo},   {6, 3.6f, kHvy}, {7, 3.0f, kNo},   {8, 3.0f, kNo},   {9, 1.0f, kMsl},
    {10, 2.8f, kGun}, {8, 2.1f, kGun}, {11, 2.4f, kHvy}, {12, 2.6f, kHvy}, {13, 2.3f, kNo},
};

// Kinds 1 and 2, the only record of which player fired.
bool PlayerShot(int kind) { return kind == kPlayer1Shot || kind == kPlayer2Shot; }

const uint8_t* ShotPicture(int frame) { return render::SheetFrame(render::sheets.projs, frame); }

// A shot's unrotated picture has its top-left corner at (x - 3, y - 5) for hit tests.
bool ShotTouches(const ShotRecord& s, int frame, int bx, int by, const uint8_t* b) {
  const uint8_t* a = ShotPicture(frame);
  if (a == nullptr || b == nullptr) return false;
  return render::SpriteOverlap(RoundEven(s.x - 3), RoundEven(s.y - 5), a, bx, by, b) != 0;
}

bool ShotTouchesShip(const ShotRecord& s, int p) {
  const state::PlayerShip& ship = world.players[p];
  return ShotTouches(s, s.frame, RoundEven(ship.x), RoundEven(ship.y),
                     render::SheetFrame(render::sheets.main, ship.frame));
}

void Impact(const ShotRecord& s) { SpawnExplosion(s.x - 5, s.y - 5, 1, 5); }

void HitEnemy(ShotRecord& s, int index) {
  EnemyRecord& e = tables.enemies[index];
  // The boss cannot be hurt while its carrier, element 2, lives.
  if (!(e.kind == kBoss && tables.enemies[2].alive)) e.shield -= s.damage;
  s.active = 0;
  Impact(s);
  if (e.shield > 0) return;
  e.alive = 0;
  world.players[s.kind].score += e.score;
  if (e.kind == kCarrier) tables.enemies[1].frame -= 1;  // the boss without its carrier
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
    tx = RoundEven(AcrossSeam(view.x, s.x));
    ty = RoundEven(AcrossSeam(view.y, s.y));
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
    if (!ShotTouches(m, m.frame, RoundEven(s.x - 3), RoundEven(s.y - 5), b_picture)) continue;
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
    if (ShotTouches(s, s.frame, RoundEven(enemy.x - static_cast<float>(enemy.hit_dx)),
                    RoundEven(enemy.y - static_cast<float>(enemy.hit_dy)), picture))
      HitEnemy(s, e);
  }
}

}  // namespace

float ShotKindSpeed(int32_t kind) { return kind >= 1 && kind <= kShotKinds ? kShotKindTable[kind].speed : 0; }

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
    if (kind == kMissileShot) s.turn_rate = 3.0f;
    if (k.sound != platform::Sound::kNone) platform::PlaySound(k.sound, platform::SoundAt(x, y));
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
    if (s.kind == kMissileShot) HomingStep(i);
    if (simulate) {
      s.life -= 1;
      if (s.life < 0) s.active = 0;  // it still moves in its last step
      const float h = state::GameRadians(s.heading);
      s.x += std::sin(h) * s.speed;
      s.y -= std::cos(h) * s.speed;
      if (PlayerShot(s.kind)) TestEnemies(s);
    }
    // From here on a shot freed above in this turn still hits and is drawn once more.
    if (EnemyShot(s.kind) && world.players[cp].alive && ShotTouchesShip(s, cp)) HitPlayer(s, cp);
    if (world.game_mode == state::kHeadOnHead && PlayerShot(s.kind)) {  // no friendly fire in story games
      const int other = s.kind == kPlayer1Shot ? 2 : 1;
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
    for (const auto& offset : state::kWrapOffsets) {  // no culling: the rasteriser clips
      const Pixel at = OnView(s.x, s.y, offset);
      render::DrawRotated(at.x, at.y, picture, s.heading);
    }
  }
}

}  // namespace combat
