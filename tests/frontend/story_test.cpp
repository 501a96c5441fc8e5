// The story screens, the ending and the play-again prompt.
#include "frontend/screens.h"
#include "frontend_fixture.h"
#include "render/images.h"
#include "state/combat_tables.h"
#include "state/world.h"

namespace frontend_test {
namespace {

using frontend::front;
using state::world;

class FrontendStory : public FrontendTest {};

// Durations come from the virtual clock read around each call. With 889 steps, one player expects
// 889 × 2 × (1/22 + 0.001) ≈ 82.6 s. The second run reuses the fixture's state with only
// player_count changed.
TEST_F(FrontendStory, IntroRunsEightPagesForOnePlayerAndNineForTwo) {
  world.player_count = 1;
  double start = platform::Now();
  frontend::RunStoryIntro();
  const double one_player = platform::Now() - start;
  // The lines are read after the run returns, so they hold the page left in place when it ended,
  // not the first page.
  EXPECT_EQ(front.story_lines[1], "You were left with no other choice");
  EXPECT_EQ(front.story_lines[4], "This QUELLMAR!");

  world.player_count = 2;
  start = platform::Now();
  frontend::RunStoryIntro();
  const double two_players = platform::Now() - start;
  EXPECT_EQ(front.story_lines[1], "Luckily, you discovered that another");
  EXPECT_EQ(front.story_lines[6], "armada of alien ships.");
  // 889 and 1050 steps, one every second frame of 1/22 s (plus the 1 ms rest each frame).
  EXPECT_NEAR(one_player, 889 * 2 * (1 / 22.0 + 0.001), 2.0);
  // 1050 × 2 × (1/22 + 0.001) ≈ 97.6 s; the 2 s tolerance allows about 21 steps either way.
  EXPECT_NEAR(two_players, 1050 * 2 * (1 / 22.0 + 0.001), 2.0);
}

TEST_F(FrontendStory, BossStoryRunsFourPages) {
  const double start = platform::Now();
  frontend::RunBossStory();
  // 450 × 2 × (1/22 + 0.001) ≈ 41.8 s, checked with the same 2 s tolerance.
  EXPECT_NEAR(platform::Now() - start, 450 * 2 * (1 / 22.0 + 0.001), 2.0);
  EXPECT_EQ(front.story_lines[6], "This should be interesting.");
}

TEST_F(FrontendStory, EscHeldAtTheStartEndsAfterOneFrameAndWaitsForItsRelease) {
  world.player_count = 2;
  // Esc is already down before the first frame and the script releases it at 3 s, so the run has
  // to wait for the release rather than return at once.
  input::SetKey(platform::kKeyEsc, true);
  Script("3000 up Esc\n");
  frontend::RunStoryIntro();
  // Ending after one frame leaves the first lines of the two-player text in place, not the later
  // page the full run leaves.
  EXPECT_EQ(front.story_lines[1], "In was a long journey for you, but you");
  // The run returns no earlier than the release at 3 s and within 0.1 s after it.
  EXPECT_GE(platform::Now(), 3.0);
  EXPECT_LT(platform::Now(), 3.1);
}

class FrontendEnding : public FrontendTest {
 protected:
  // Player 1's last picture is colour 5, player 2's colour 6; the boss stands far from both
  // views, so the flash stays off the shown part.
  void SetUp() override {
    FrontendTest::SetUp();
    for (int p = 1; p <= 2; ++p) {
      platform::ImageBuffer& capture = render::images.screen_capture[p];
      // Pixel data starts after the first four bytes, the offset ShownPlayer reads, so each
      // picture is a single colour: 5 for player 1, 6 for player 2.
      std::fill(capture.bytes.begin() + 4, capture.bytes.end(), static_cast<uint8_t>(4 + p));
      world.players[p].alive = 1;
      world.players[p].view_x = 310;
      world.players[p].view_y = 232;
      world.camera_x[p] = 0;
      world.camera_y[p] = 0;
    }
    state::tables.enemies[1].x = 5000;
    state::tables.enemies[1].y = 5000;
    // With playing_again set, RunEnding takes the short replay path of about 41 frames, so each
    // case stays quick; the story-ending test clears it.
    world.playing_again = 1;
  }
  // Colour 5 or 6 minus 4 gives the player number, e.g. player 2's picture reads 6 and yields 2.
  int ShownPlayer() { return render::images.view_capture[1].bytes[4] - 4; }
};

TEST_F(FrontendEnding, FlashIsSeenFromTheShipNearerTheBoss) {
  struct Case {
    const char* name;
    int players;
    float x1, x2;
    int alive1, alive2;
    int shown;
  };
  // The boss is at x 5000, so x 4000 is the nearer ship. A destroyed ship is passed over even when
  // nearer, and with one player, player 1 is shown even though player 2's record is nearer.
  const Case cases[] = {
      {"player 2 nearer", 2, 100, 4000, 1, 1, 2},
      {"player 1 nearer", 2, 4000, 100, 1, 1, 1},
      {"equal distance goes to player 1", 2, 1000, 1000, 1, 1, 1},
      {"player 1 destroyed", 2, 4000, 100, 0, 1, 2},
      {"player 2 destroyed", 2, 100, 4000, 1, 0, 1},
      {"one player", 1, 100, 4000, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.player_count = c.players;
    world.players[1].x = c.x1;
    world.players[2].x = c.x2;
    world.players[1].alive = c.alive1;
    world.players[2].alive = c.alive2;
    frontend::RunEnding();
    EXPECT_EQ(ShownPlayer(), c.shown);
  }
}

TEST_F(FrontendEnding, ReplayEndsAfterTheFadeWithoutMusicAndEnterHoldsTheFade) {
  world.player_count = 1;
  double start = platform::Now();
  frontend::RunEnding();  // no key needed
  const double plain = platform::Now() - start;
  // 41 frames at 1/33 s plus the 1 ms rest each: 41 × 0.0313 ≈ 1.28 s.
  EXPECT_NEAR(plain, 41 * (1 / 33.0 + 0.001), 0.1);
  EXPECT_EQ(CountSound("stop"), 1);
  EXPECT_EQ(CountSound("music Sound/endgame.mp3"), 0);

  // Enter held from the fade's fifth frame for two seconds.
  start = platform::Now();
  Script("950 down Enter\n2950 up Enter\n");
  frontend::RunEnding();
  // Holding Enter for 2 s adds about that much, so the fade does not move on while Enter is down.
  EXPECT_NEAR(platform::Now() - start, plain + 2.0, 0.1);
}

TEST_F(FrontendEnding, StoryEndingPlaysTheMusicAndClosesOnEsc) {
  world.player_count = 1;
  world.playing_again = 0;
  Script("20000 down Esc\n20100 up Esc\n");
  frontend::RunEnding();
  EXPECT_GE(platform::Now(), 20.0);
  // These are the only two calls, with the stop before the music, up to the moment Esc closes the
  // screen.
  EXPECT_EQ(platform::RecordedSoundCalls(), (std::vector<std::string>{"stop", "music Sound/endgame.mp3"}));
  // 20 s at 50 frames a second: about 19 s of text, past the first page (12 s).
  EXPECT_EQ(front.story_lines[1], "You will need several Republic");
}

class FrontendPlayAgain : public FrontendTest {};

TEST_F(FrontendPlayAgain, AnswersAndTheTakeover) {
  struct Case {
    const char* name;
    const char* script;
    int replay;
    int players_after;
  };
  // Player 1 is dead and player 2 alive with 4321 points. N leaves the count at 2, while Y sets
  // player2_moved and drops the count to 1.
  const Case cases[] = {
      {"N ends the game", "1000 down N\n1100 up N\n", 0, 2},
      {"Y plays again and settles the survivors", "1000 down Y\n1100 up Y\n", 1, 1},
      {"N wins over Y", "0 down Y\n0 down N\n1100 up Y\n1100 up N\n", 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Keys still held from the previous case are cleared, and the flags it set are put back to 0
    // below.
    input::ResetKeyboard();
    world.playing_again = 0;
    world.player_count = 2;
    world.players[1].alive = 0;
    world.players[2].alive = 1;
    world.players[2].score = 4321;
    state::world.player2_moved = 0;
    render::presentation.transition_pending = 0;
    Script(c.script);
    input::PlayKeyScript(platform::Now());  // keys at time 0 are held as the prompt comes
    EXPECT_EQ(frontend::RunPlayAgain(), c.replay);
    EXPECT_EQ(world.playing_again, c.replay);
    EXPECT_EQ(world.player_count, c.players_after);
    EXPECT_EQ(state::world.player2_moved, c.replay);
    // N slides out itself; after Y the game loop does it.
    EXPECT_EQ(render::presentation.transition_pending, c.replay ? 0 : 1);
  }
  // No case resets player 1's score, so 4321 here shows the survivor's score reached slot 1 during
  // the Y case, the only one that sets player2_moved.
  EXPECT_EQ(world.players[1].score, 4321);
}

}  // namespace
}  // namespace frontend_test
