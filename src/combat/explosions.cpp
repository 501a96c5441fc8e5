// Explosions (shot impacts, ship deaths, sparks), the debris that trails sparks, the death
// patterns and the carrier's staged break-up.
#include "combat/explosions.h"

#include <cmath>

#include "combat/combat.h"
#include "combat/enemy_kinds.h"
#include "combat/view.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "render/blit.h"
#include "render/sheet.h"
#include "state/combat_tables.h"
#include "state/numbers.h"
#include "state/world.h"

namespace combat {
namespace {

using state::DebrisRecord;
using state::EnemyRecord;
using state::ExplosionRecord;
using state::kDebrisCount;
using state::kEnemyCount;
using state::kExplosionCount;
using state::tables;
using state::world;

// A blast offset from the sine s and cosine c of a heading: (xs·s + xc·c, ys·s + yc·c).
struct BlastOffset {
  float xs, xc, ys, yc;
};

struct DeathPattern {
  int count;
  BlastOffset blasts[9];
};

// clang-format off
constexpr DeathPattern kSingle   = {1, {{0, 0, 0, 0}}};
constexpr DeathPattern kRaider   = {2, {{10, 0, 0, -10}, {-10, 0, 0, 10}}};
constexpr DeathPattern kGunship  = {2, {{0, 6, 6, 0}, {0, -6, -6, 0}}};
constexpr DeathPattern kCross8   = {5, {{0, 8, 8, 0}, {0, -8, -8, 0}, {8, 0, 0, -8}, {-8, 0, 0, 8}, {0, 0, 0, 0}}};
constexpr DeathPattern kHeavy    = {4, {{0, 6, 6, 0}, {0, -6, -6, 0}, {6, 0, 0, -6}, {0, 0, 0, 0}}};
constexpr DeathPattern kCarrierBlasts = {8, {{0, 8, 8, 0}, {0, -8, -8, 0}, {8, 0, 0, -8}, {-8, 0, 0, 8},
                                        {0, 18, 18, 0}, {0, -18, -18, 0}, {18, 0, 0, -18}, {0, 0, 0, 0}}};
constexpr DeathPattern kBossBlasts = {5, {{0, 6, 6, 0}, {0, -6, -6, 0}, {6, 0, 0, -6}, {-6, 0, 0, 6}, {0, 0, 0, 0}}};
// The carrier's ring, nine blasts when its countdown reaches 17.
constexpr DeathPattern kCarrierRing = {9, {{0, 18, 18, 0}, {0, -18, -18, 0}, {18, 0, 0, -18}, {-18, 0, 0, 18},
                                           {0, 28, 28, 0}, {0, -28, -28, 0}, {28, 0, 0, -28}, {-28, 0, 0, 28},
                                           {0, 0, 0, 0}}};

// By enemy kind 1..13.
constexpr const DeathPattern* kDeathPatterns[14] = {
  nullptr, &kSingle, &kSingle, &kSingle, &kRaider, &kGunship, &kCross8, &kCross8,
  &kSingle, &kSingle, &kHeavy, &kCarrierBlasts, &kSingle, &kBossBlasts,
};
// clang-format on

// The debris heading by explosion duration: 3 player 2's ship, 4 player 1's, 6 the enemy being
// destroyed, 7 the carrier (enemy element 2); other durations throw no debris.
bool DebrisHeading(int duration, float& heading) {
  switch (duration) {
    case 3:
      heading = world.players[2].heading;
      return true;
    case 4:
      heading = world.players[1].heading;
      return true;
    case 6: {
      const int e = tables.dying_enemy;
      heading = tables.enemies[e >= 1 && e <= kEnemyCount ? e : 0].heading;
      return true;
    }
    case 7:
      heading = tables.enemies[2].heading;
      return true;
    default:
      return false;
  }
}

// The heading number is taken as radians as it stands, with no conversion from degrees.
void SpawnPattern(const EnemyRecord& e, const DeathPattern& pattern, int duration) {
  const float s = std::sin(e.heading), c = std::cos(e.heading);
  for (int i = 0; i < pattern.count; ++i) {
    const BlastOffset& o = pattern.blasts[i];
    SpawnExplosion(e.x - 10 + o.xs * s + o.xc * c, e.y - 10 + o.ys * s + o.yc * c, 2, duration);
  }
}

int BaseFrame(int size) {
  switch (size) {
    case 2:
      return 10;
    case 4:
      return 15;
    default:
      return 0;
  }
}

void DrawAtNine(const uint8_t* picture, float x, float y) {
  for (const auto& offset : state::kWrapOffsets) {
    const Pixel at = OnView(x, y, offset);
    render::DrawSprite(at.x, at.y, picture, 640, 480);
  }
}

}  // namespace

void SpawnExplosion(float x, float y, int size, int duration) {
  for (int i = 1; i <= kExplosionCount; ++i) {
    ExplosionRecord& ex = tables.explosions[i];
    if (ex.active != 0) continue;
    ex.active = 1;
    ex.x = x;
    ex.y = y;
    ex.size = size;
    ex.age = 0;
    float heading = 0;
    if (DebrisHeading(duration, heading))
      for (int k = 0; k < 4; ++k) SpawnDebris(x + 10, y + 10, heading + 45.0f + 90.0f * k, 1);
    if (size == 4) duration = 3;  // a spark lasts 3 steps whatever its caller passed
    ex.duration = static_cast<float>(duration);
    if (size == 1) platform::PlaySound(platform::Sound::kSmallExplosion, platform::SoundAt(x, y));
    if (size == 2) platform::PlaySound(platform::Sound::kLargeExplosion, platform::SoundAt(x, y));
    return;
  }
}

void SpawnDebris(float x, float y, float heading, int trail) {
  for (int i = 1; i <= kDebrisCount; ++i) {
    DebrisRecord& d = tables.debris[i];
    if (d.active != 0) continue;
    if (heading < 0) heading += 360;
    if (heading > 359) heading -= 360;
    d.x = x;
    d.y = y;
    d.trail = trail;
    d.heading = heading;
    // 1 + round((1..12) / 10): 1 for draws 1..5, 2 for 6..12.
    d.speed = 1.0f + static_cast<float>(std::lrint(static_cast<float>(platform::RandomInt(12, 1)) / 10.0f));
    d.active = 1;
    d.life = 6;
    return;
  }
}

void UpdateExplosions() {
  if (!ValidViewPlayer()) return;
  const bool simulate = SimulationPass();
  for (int i = 1; i <= kExplosionCount; ++i) {
    ExplosionRecord& ex = tables.explosions[i];
    if (simulate && ex.active) {
      ex.age += 1;
      if (ex.duration < static_cast<float>(ex.age)) ex.active = 0;
    }
    if (!ex.active) continue;
    int frame = ex.age + BaseFrame(ex.size);
    if (frame == 0) frame = 1;
    if (ex.age <= 0 || frame >= 19) continue;
    const uint8_t* picture = render::SheetFrame(render::sheets.misc1, frame);
    if (picture != nullptr) DrawAtNine(picture, ex.x, ex.y);
  }
}

void UpdateDebris() {
  // No simulation-pass guard: with two players debris moves in both passes.
  for (int i = 1; i <= kDebrisCount; ++i) {
    DebrisRecord& d = tables.debris[i];
    if (d.active == 0) continue;
    d.life -= 1;
    if (d.life < 0) d.active = 0;  // the piece still completes this step
    const float h = state::GameRadians(d.heading);
    d.x += std::sin(h) * d.speed;
    d.y -= std::cos(h) * d.speed;
    if (d.trail == 1) SpawnExplosion(d.x - 5, d.y - 5, 4, 5);
  }
}

void SpawnDeathBlasts(int index) {
  if (index < 1 || index > kEnemyCount) return;
  const EnemyRecord& e = tables.enemies[index];
  if (e.kind < 1 || e.kind > kKindCount) return;
  tables.dying_enemy = index;
  SpawnPattern(e, *kDeathPatterns[e.kind], 6);
  if (e.kind == kCarrier) tables.carrier_blast_timer = 20;
}

void RunCarrierBlast() {
  const EnemyRecord& carrier = tables.enemies[2];
  tables.carrier_blast_timer -= 1;
  const int timer = tables.carrier_blast_timer;
  if (timer == 17) SpawnPattern(carrier, kCarrierRing, 7);
  // Eight offsets are drawn in every call, used or not.
  float offsets[8];
  for (float& o : offsets) o = static_cast<float>(platform::RandomInt(60, -30));
  if (timer == 15 || timer == 13 || timer == 11 || timer == 8 || timer == 5)
    for (int k = 0; k < 4; ++k)
      SpawnExplosion(carrier.x - 10 + offsets[2 * k], carrier.y - 10 + offsets[2 * k + 1], 2, 7);
}

}  // namespace combat
