#pragma once
// Shared set-up of the combat tests: clean tables and world, seed 1, and small in-memory sheets
// whose frames are solid rectangles, so that hit tests and drawing have real pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "combat/combat.h"
#include "combat/enemy_kinds.h"
#include "platform/image.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "render/sheet.h"
#include "state/combat_tables.h"
#include "state/world.h"

namespace combat_test {

struct FrameShape {
  int w, h;
  uint8_t colour;
};

// Fills a sheet with solid rectangles, frame 1 first.
inline void FillSheet(render::SpriteSheet& sheet, const std::vector<FrameShape>& frames) {
  sheet.words.clear();
  sheet.frame_offsets.clear();
  for (const FrameShape& f : frames) {
    sheet.frame_offsets.push_back(static_cast<int32_t>(sheet.words.size()));
    std::vector<uint8_t> bytes(4 + static_cast<size_t>(f.w) * f.h, f.colour);
    platform::SetImageHeader(bytes.data(), f.w, f.h);
    if (bytes.size() % 2 != 0) bytes.push_back(0);
    for (size_t i = 0; i < bytes.size(); i += 2)
      sheet.words.push_back(static_cast<uint16_t>(bytes[i] | (bytes[i + 1] << 8)));
  }
  sheet.word_count = static_cast<int32_t>(sheet.words.size());
  sheet.last_frame = static_cast<int32_t>(frames.size()) - 1;
}

// Ships as big as their hit boxes (2 hit_dx x 2 hit_dy), so the hit picture is centred on the
// enemy; shots 6 x 10 (centred on the shot); player ships 20 x 16; modules 14 x 14; explosion
// frame n of misc1 is 20 x 20 in colour n.
inline void BuildTestSheets() {
  std::vector<FrameShape> ships(14);
  for (int kind = 1; kind <= combat::kKindCount; ++kind) {
    const combat::EnemyKind& k = combat::enemy_kinds[kind];
    ships[k.frame - 1] = {2 * k.hit_dx, 2 * k.hit_dy, static_cast<uint8_t>(100 + k.frame)};
  }
  ships[12] = ships[13];  // the boss without its carrier
  FillSheet(render::sheets.ships, ships);
  FillSheet(render::sheets.projs, std::vector<FrameShape>(13, {6, 10, 50}));
  FillSheet(render::sheets.main, std::vector<FrameShape>(8, {20, 16, 60}));
  std::vector<FrameShape> pickups;
  for (int n = 1; n <= 12; ++n) pickups.push_back({14, 14, static_cast<uint8_t>(70 + n)});
  FillSheet(render::sheets.pickups, pickups);
  std::vector<FrameShape> misc1;
  for (int n = 1; n <= 18; ++n) misc1.push_back({20, 20, static_cast<uint8_t>(n)});
  FillSheet(render::sheets.misc1, misc1);
}

// Random draws made since the generator held `from` (splitmix64 steps its state by a constant).
inline uint64_t DrawsSince(uint64_t from) {
  return (platform::RandomState() - from) * 0xF1DE83E19937733Dull;  // inverse of the step
}

class CombatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state::world.Reset();
    state::tables.Reset();
    platform::SeedRandom(1);
    platform::ResetScreen();
    platform::RecordSoundCalls(false);
    saved_sheets_ = render::sheets;
    BuildTestSheets();
  }
  void TearDown() override {
    render::sheets = saved_sheets_;
    platform::RecordSoundCalls(false);
  }

  // A one-player story game with player 1 alive at (x, y), its camera following it.
  static void OnePlayer(float x, float y) {
    state::world.player_count = 1;
    state::world.current_player = 1;
    state::world.game_mode = 1;
    PlaceShip(1, x, y);
  }
  static void PlaceShip(int p, float x, float y) {
    state::PlayerShip& s = state::world.players[p];
    s.alive = 1;
    s.x = x;
    s.y = y;
    s.view_x = 310;
    s.view_y = 232;
    s.frame = p == 1 ? 2 : 6;
    s.shield = 35;
    s.shield_max = 35;
    state::world.camera_x[p] = x - 310;
    state::world.camera_y[p] = y - 232;
  }
  // Puts enemy `index` of `kind` in play at (x, y).
  static state::EnemyRecord& PlaceEnemy(int index, int kind, float x, float y, float heading = 0) {
    state::EnemyRecord& e = state::tables.enemies[index];
    e.alive = 1;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.heading = heading;
    e.cooldown = 0;
    combat::InitEnemy(index);
    return e;
  }
  static int ActiveShots() {
    int n = 0;
    for (int i = 1; i <= state::kShotCount; ++i) n += state::tables.shots[i].active;
    return n;
  }
  static int ActiveExplosions(int size = 0) {
    int n = 0;
    for (int i = 1; i <= state::kExplosionCount; ++i) {
      const state::ExplosionRecord& e = state::tables.explosions[i];
      n += e.active && (size == 0 || e.size == size) ? 1 : 0;
    }
    return n;
  }
  static int AliveEnemies() {
    int n = 0;
    for (int i = 1; i <= state::kEnemyCount; ++i) n += state::tables.enemies[i].alive;
    return n;
  }

 private:
  render::Sheets saved_sheets_;
};

}  // namespace combat_test
