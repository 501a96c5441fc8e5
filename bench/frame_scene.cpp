#include "frame_scene.h"

#include <cmath>
#include <filesystem>

#include "app/startup.h"
#include "combat/combat.h"
#include "combat/explosions.h"
#include "game/game.h"
#include "game/play_frame.h"
#include "input/key_script.h"
#include "input/key_stream.h"
#include "input/keyboard.h"
#include "platform/platform.h"
#include "state/combat_tables.h"
#include "state/world.h"

namespace bench {
namespace {

using state::world;

// Runs in the game's folder, so that the art is drawn. False when no folder with the art is found:
// the frames would then draw no sprites at all, and their times would mean nothing.
bool EnterGameFolder() {
  for (const char* dir : {".", "game", "build/game"}) {
    if (std::filesystem::exists(std::filesystem::path(dir) / "Graphics" / "main.spr")) {
      std::filesystem::current_path(dir);
      return true;
    }
  }
  return false;
}

bool have_art = false;

}  // namespace

// Stage 4, wave 3, every enemy placed on a ring around the ships, both ships firing and turning.
Scene MakeScene(int players) {
  static bool started = false;
  if (!started) {
    have_art = EnterGameFolder();
    platform::InitPlatform({.headless = true, .quit_after = -1});
    input::ResetInput();
    app::Startup(1);
    started = true;
  }
  input::SetKeyScript({});
  input::ResetKeyboard();
  state::tables.Reset();
  world.player_count = players;
  game::NewStoryGame();
  world.stage = 4;
  game::StageSetup();
  world.wave = 3;
  combat::PlaceWave(4, 3);
  for (int i = 1; i <= state::kEnemyCount; ++i) {
    state::EnemyRecord& e = state::tables.enemies[i];
    if (e.alive == 0) continue;
    const float a = 0.28f * static_cast<float>(i);
    e.x = 1200 + 170 * std::cos(a);
    e.y = 1200 + 170 * std::sin(a);
  }
  for (int p = 1; p <= players; ++p) world.players[p].shield = 1e9f;
  if (players == 2) {
    // Element 2 is the carrier, destroyed next to the ships: its death blasts, its staged
    // break-up (RunCarrierBlast reads element 2) and the debris they throw.
    state::EnemyRecord& carrier = state::tables.enemies[2];
    carrier.kind = 11;
    combat::InitEnemy(2);
    carrier.x = 1260;
    carrier.y = 1130;
    carrier.alive = 0;
    combat::SpawnDeathBlasts(2);
    // Every shot of the table in flight around the ships: the players' and the enemies' kinds.
    for (int i = 0; i < state::kShotCount; ++i) {
      const float a = 0.0628f * static_cast<float>(i);
      combat::SpawnShot(1200 + (60 + i % 7 * 20) * std::cos(a), 1200 + (60 + i % 5 * 25) * std::sin(a),
                        1 + i % 14, 37.0f * static_cast<float>(i), 0, 400, 0.0f);
    }
  }
  for (int key : {platform::kKeyEnter, platform::kKeyQ, platform::kKeyLeft, platform::kKeyF})
    input::SetKey(key, true);
  // A few frames in, the carrier's ring of blasts has gone off and the debris is flying.
  for (int frame = 0; frame < 4; ++frame) game::PlayFrame();
  return {world, state::tables};
}

bool HaveArt() { return have_art; }

void RestoreScene(const Scene& scene) {
  world = scene.world;
  state::tables = scene.tables;
}

}  // namespace bench
