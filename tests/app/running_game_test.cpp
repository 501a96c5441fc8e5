// A running game as bytes, for a guest that joins it: read back it is the very game, and bytes
// that are not exactly such a game change nothing.
#include "app/running_game.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/front_state.h"
#include "game/game.h"
#include "game/game_fixture.h"
#include "game/play_frame.h"
#include "input/controls.h"
#include "input/keyboard.h"
#include "platform/clock.h"
#include "record/snapshot.h"
#include "state/combat_tables.h"
#include "state/world.h"

namespace {

using state::world;

// A duel some frames in, with a key held, a typed character waiting and a name on the table.
std::vector<uint8_t> ADuelUnderWay() {
  game_test::StartHeadless();
  game::StartHeadOnHead();
  for (int frame = 0; frame < 20; ++frame) game::PlayFrame();
  input::SetKey(input::controls.keys[2][0], true);
  input::QueueChar('Q');
  frontend::front.hs_lines[1] = "ACE";
  return app::RunningGameBytes();
}

// The game as the tests see it: the snapshot line (everything of play, the random source and the
// clock), the keys held, the first name of the table. (Not the bytes: a structure's padding in
// them is whatever memory held.)
std::string Seen() {
  int held[platform::kKeyCount];
  std::string keys;
  for (int i = 0, n = input::HeldKeys(held, platform::kKeyCount); i < n; ++i)
    keys += " " + std::to_string(held[i]);
  return record::SnapshotLine() + "\nkeys" + keys + "\n" + frontend::front.hs_lines[1];
}

template <typename T>
void Put(std::vector<uint8_t>& bytes, size_t at, T value) {
  ASSERT_LE(at + sizeof value, bytes.size());
  std::memcpy(bytes.data() + at, &value, sizeof value);
}

TEST(RunningGame, ReadBackItIsTheSameGame) {
  const std::vector<uint8_t> bytes = ADuelUnderWay();
  const std::string seen = Seen();
  const double clock = platform::Now();
  // The game goes on elsewhere: other frames, other keys, another table.
  for (int frame = 0; frame < 15; ++frame) game::PlayFrame();
  input::ResetKeyboard();
  frontend::front.hs_lines[1] = "NOBODY";
  ASSERT_NE(Seen(), seen);
  std::string error;
  ASSERT_TRUE(app::EnterRunningGame(bytes, error)) << error;
  EXPECT_EQ(Seen(), seen);
  EXPECT_EQ(platform::Now(), clock);
  EXPECT_TRUE(input::KeyDown(input::controls.keys[2][0]));
  EXPECT_EQ(input::NextChar(), 'Q');
  EXPECT_EQ(frontend::front.hs_lines[1], "ACE");
}

TEST(RunningGame, BytesThatAreNotExactlyAGameChangeNothing) {
  const std::vector<uint8_t> good = ADuelUnderWay();
  const std::string seen = Seen();
  const size_t world_at = 4;  // after the mark
  const size_t tables_at = world_at + sizeof(state::World);
  auto with = [&](auto change) {
    std::vector<uint8_t> b = good;
    change(b);
    return b;
  };
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"a byte too many", with([](auto& b) { b.push_back(0); })},
      {"another mark", with([](auto& b) { b[0] ^= 1; })},
      {"a player beyond the table",
       with([&](auto& b) { Put<int32_t>(b, world_at + offsetof(state::World, current_player), 3); })},
      {"a stage beyond the last",
       with([&](auto& b) { Put<int32_t>(b, world_at + offsetof(state::World, stage), 6); })},
      {"an enemy of no kind", with([&](auto& b) {
         Put<int32_t>(b,
                      tables_at + offsetof(state::CombatTables, enemies) + 3 * sizeof(state::EnemyRecord) +
                          offsetof(state::EnemyRecord, kind),
                      99);
       })},
      {"a shot of no kind", with([&](auto& b) {
         Put<int32_t>(b,
                      tables_at + offsetof(state::CombatTables, shots) + 5 * sizeof(state::ShotRecord) +
                          offsetof(state::ShotRecord, kind),
                      -1);
       })},
      {"a flag that is neither 0 nor 1",
       with([&](auto& b) { b[tables_at + sizeof(state::CombatTables) + 8 + 4 + 1] = 2; })},
      // The game speed, then the recording so far (none here: its length 0).
      {"an unknown game speed", with([](auto& b) { Put<int32_t>(b, b.size() - 8, 40); })},
      {"a recording beyond its bytes", with([](auto& b) { Put<uint32_t>(b, b.size() - 4, 1); })},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(app::EnterRunningGame(c.bytes, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_EQ(Seen(), seen) << c.what << ": the game changed";
  }
}

}  // namespace
