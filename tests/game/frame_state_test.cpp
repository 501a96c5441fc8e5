// Network play's rollback: a frame's whole state saved and put back, and the frames after it played
// again silently, must give exactly the frames the first run gave.
#include "game/frame_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "combat/combat.h"
#include "game/game.h"
#include "game/play_frame.h"
#include "game_fixture.h"
#include "input/controls.h"
#include "input/key_stream.h"
#include "input/keyboard.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "record/snapshot.h"
#include "state/combat_tables.h"
#include "state/world.h"

namespace {

using state::world;

// Stands for the network's key source: both players' keys change with the clock alone, as the
// events of both sides do, so a frame played again at the same moments gets the same keys.
class KeysByTheClock : public input::KeySource {
 public:
  void ApplyDue(double now) override {
    const long long ms = static_cast<long long>(now * 1000);
    int n = 0;
    for (int p = 1; p <= 2; ++p)
      for (int action = 0; action < input::kActionCount; ++action, ++n)
        input::SetKey(input::controls.keys[p][action], (ms / (97 + 31 * n)) % 3 == 1);
  }
};

// What a frame leaves behind: its snapshot line (the whole state of play, the clock, the random
// state and the keys held as it began) and the sounds it asked for.
std::string FrameLines(game::FrameEnd end) {
  std::string lines = record::SnapshotLine() + " end=" + std::to_string(static_cast<int>(end));
  for (const std::string& call : platform::RecordedSoundCalls()) lines += " " + call;
  platform::RecordedSoundCalls().clear();
  return lines + "\n";
}

TEST(FrameState, AFrameRestoredAndPlayedAgainGivesTheSameFrames) {
  game_test::StartHeadless();
  KeysByTheClock keys;
  input::AddKeySource(&keys, input::KeySlot::kNetwork);
  world.player_count = 2;
  game::NewStoryGame();
  world.stage = 4;  // a busy wave around the ships
  game::StageSetup();
  world.wave = 3;
  combat::PlaceWave(4, 3);
  for (int i = 1; i <= state::kEnemyCount; ++i) {  // in range of the ships' guns
    state::EnemyRecord& e = state::tables.enemies[i];
    e.x = 1200 + 120 * std::cos(0.28f * static_cast<float>(i));
    e.y = 1200 + 120 * std::sin(0.28f * static_cast<float>(i));
  }
  for (int p = 1; p <= 2; ++p) world.players[p].shield = 1e9f;  // the enemies may not end it
  platform::RecordSoundCalls(true);
  for (int frame = 0; frame < 40; ++frame) game::PlayFrame();
  platform::RecordedSoundCalls().clear();
  world.players[2].alive = 0;  // its death's blasts draw random numbers in the frames to come
  game::FrameState saved;
  game::SaveFrameState(saved);
  std::string first;
  for (int frame = 0; frame < 60; ++frame) first += FrameLines(game::PlayFrame());
  ASSERT_NE(first.find("sfx"), std::string::npos) << "a game that made no sound shows nothing";
  const std::string after_first = record::SnapshotLine();
  ASSERT_NE(platform::RandomState(), saved.random) << "a game that drew no random number shows less";

  // Played again silently from the saved frame: the same state frame for frame, no sound.
  game::RestoreFrameState(saved);
  std::string again;
  for (int frame = 0; frame < 60; ++frame) {
    const game::FrameEnd end = game::PlayFrameAgain();
    EXPECT_TRUE(platform::RecordedSoundCalls().empty()) << "frame " << frame;
    again += record::SnapshotLine() + " end=" + std::to_string(static_cast<int>(end)) + "\n";
  }
  std::string first_silent;  // the first run's lines without their sounds
  for (size_t at = 0; at < first.size();) {
    const size_t end = first.find('\n', at);
    const std::string line = first.substr(at, end - at);
    first_silent += line.substr(0, line.find(' ', line.find(" end=") + 1)) + "\n";
    at = end + 1;
  }
  EXPECT_EQ(again, first_silent);

  // And played again aloud: the very lines and sounds of the first run.
  game::RestoreFrameState(saved);
  std::string aloud;
  for (int frame = 0; frame < 60; ++frame) aloud += FrameLines(game::PlayFrame());
  EXPECT_EQ(aloud, first);
  EXPECT_EQ(record::SnapshotLine(), after_first);
  platform::RecordSoundCalls(false);
  input::RemoveKeySource(&keys);
}

}  // namespace
