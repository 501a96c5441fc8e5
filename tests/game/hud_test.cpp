// HUD number formats, the low-shield flicker and the minimap.
#include "game/hud.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/game.h"
#include "game_fixture.h"
#include "platform/draw.h"
#include "platform/image.h"
#include "render/images.h"
#include "render/render_fixtures.h"
#include "render/sheet.h"
#include "state/combat_tables.h"

namespace {

using state::world;

// The sign is always written, zero included, and zeros pad to four digits. Longer values print in
// full, e.g. 12345 gives +12345.
TEST(HudTest, PositionLinesShowSignAndAtLeastFourDigits) {
  struct Case {
    int value;
    const char* text;
  } cases[] = {{0, "X: +0000"},   {-100, "X: -0100"}, {7, "X: +0007"},     {-42, "X: -0042"},
               {999, "X: +0999"}, {1000, "X: +1000"}, {-1199, "X: -1199"}, {12345, "X: +12345"}};
  for (const Case& c : cases) EXPECT_EQ(game::PositionText("X: ", c.value), c.text);
}

// Zeros pad to five digits; a sixth digit widens the text rather than being cut, as 123456 shows.
TEST(HudTest, ScoreShowsAtLeastFiveDigits) {
  struct Case {
    int score;
    const char* text;
  } cases[] = {{0, "Score: 00000"},      {42, "Score: 00042"},   {999, "Score: 00999"},
               {1000, "Score: 01000"},   {9999, "Score: 09999"}, {10000, "Score: 10000"},
               {123456, "Score: 123456"}};
  for (const Case& c : cases) EXPECT_EQ(game::ScoreText(c.score), c.text);
}

// Shield percent is shield / shield_max, and battery percent is 100 minus drain / battery_max,
// both rounded half to even. For example, 0.6 of 8 is 7.5 % drained, leaving 92.5 %, which rounds
// down to 92.
TEST(HudTest, PercentagesAreRoundedHalfToEven) {
  world.Reset();
  state::PlayerShip& s = world.players[1];
  s.shield_max = 40;
  s.battery_max = 8;
  struct Case {
    float shield, drain;
    int shield_pct, battery_pct;
  } cases[] = {
      {1.0f, 0.2f, 2, 98},  // 2.5 % -> 2; 97.5 % -> 98
      {3.0f, 0.6f, 8, 92},  // 7.5 % -> 8; 92.5 % -> 92
      {40.0f, 8.0f, 100, 0},
      {0.0f, 0.0f, 0, 100},
  };
  for (const Case& c : cases) {
    s.shield = c.shield;
    s.battery_drain = c.drain;
    EXPECT_EQ(game::ShieldPercent(1), c.shield_pct) << c.shield;
    EXPECT_EQ(game::BatteryPercent(1), c.battery_pct) << c.drain;
  }
  s.shield_max = 0;  // never set: no division by zero
  s.battery_max = 0;
  // A zero maximum reads as an empty shield and a full battery.
  EXPECT_EQ(game::ShieldPercent(1), 0);
  EXPECT_EQ(game::BatteryPercent(1), 100);
}

// 19.4 of 100 counts as low but 19.5 does not, matching a comparison on the half-to-even rounded
// percentage (19.5 → 20). Yet 0.4, which also rounds to 0, flickers like 15, so being on every
// frame needs a shield of exactly 0.
TEST(HudTest, LowShieldFlickersBelow20PercentAndStaysDarkAtZero) {
  world.Reset();
  state::PlayerShip& s = world.players[1];
  s.shield_max = 100;
  struct Case {
    float shield;
    int frames_shown;  // of tick8 = 1..8
  } cases[] = {{15, 4}, {19.4f, 4}, {19.5f, 0}, {20, 0}, {0, 8}, {0.4f, 4}};
  for (const Case& c : cases) {
    s.shield = c.shield;
    int shown = 0;
    // tick8 is the global frame phase; the flicker is on for 1 to 4 and off for 5 to 8.
    for (world.tick8 = 1; world.tick8 <= 8; ++world.tick8) {
      const bool on = game::LowShieldShown(1);
      shown += on;
      if (c.frames_shown == 4) {
        EXPECT_EQ(on, world.tick8 < 5) << c.shield;
      }
    }
    EXPECT_EQ(shown, c.frames_shown) << c.shield;
  }
}

// Every celestial and enemy is switched off after the new game, so only the marks a test places
// reach the minimap.
class MinimapTest : public testing::Test {
 protected:
  void SetUp() override {
    game_test::StartHeadless();
    world.player_count = 1;
    game::NewStoryGame();  // ship at (1200, 1200): camera (890, 968)
    for (int i = 1; i <= state::kCelestialCount; ++i) world.celestials[i].active = 0;
    for (auto& e : state::tables.enemies) e.alive = 0;
  }
  // Pixel (x, y) of the minimap picture, in work-page coordinates of the corner it was built in.
  int At(int x, int y) {
    const platform::ImageBuffer& img = render::images.minimap_image[1];
    // The picture's top-left is work-page (551, 391) and its pixels start after four bytes. For
    // example, At(552, 392) reads bytes[4 + 89 + 1] of the 89-wide image.
    return img.bytes[4 + (y - 391) * img.Width() + (x - 551)];
  }
};

// Positions are (world − camera) / 38 added to (587, 428), rounded half to even. For (0, 0): 587 −
// 890/38 = 563.58 → 564, and 428 − 968/38 = 402.53 → 403.
TEST_F(MinimapTest, Maps38WorldUnitsToAPixel) {
  struct Case {
    float wx, wy;
    int mx, my;
  } cases[] = {
      {890, 968, 587, 428},            // the camera point
      {1200, 1200, 595, 434},          // the ship: (310 / 38 + 587, 232 / 38 + 428) = (595.2, 434.1)
      {890 + 19, 968 + 57, 588, 430},  // 587.5 -> 588, 429.5 -> 430 (halves to even)
      {890 + 57, 968 + 19, 588, 428},  // 588.5 -> 588, 428.5 -> 428
      {0, 0, 564, 403},
  };
  for (const Case& c : cases) {
    const game::MinimapPoint m = game::MinimapPosition(1, c.wx, c.wy);
    EXPECT_EQ(m.x, c.mx) << c.wx;
    EXPECT_EQ(m.y, c.my) << c.wy;
  }
  // A point 29 pixels right of and above (591, 435) is accepted, while 30 on either axis is
  // rejected.
  EXPECT_TRUE(game::MinimapMarked({591 + 29, 435 - 29}));
  EXPECT_FALSE(game::MinimapMarked({591 + 30, 435}));
  EXPECT_FALSE(game::MinimapMarked({591, 435 - 30}));
}

TEST_F(MinimapTest, MarksBodiesEnemiesAndTheOtherShipAcrossTheSeams) {
  // A sun just across the left seam from a ship near the right edge shows through its copy.
  world.players[1].x = 2390;
  world.players[1].y = 1200;
  // Wrapping and following moves the camera with the ship, so the positions below are mapped from
  // its new view.
  state::WrapShipAndFollow(1);
  world.celestials[1] = {1, 10, 1200, 2, 0, 0};
  world.celestials[2] = {1, 2390 - 38 * 5, 1200 - 38 * 5, 10, 0, 25};
  world.celestials[3] = {1, 2390, 1200 + 38 * 10, 7, 0, 0.1f};
  world.celestials[4] = {1, 1000, 1200, 5, 0, 0.1f};  // 1390 units away: off the minimap
  state::tables.enemies[1].alive = 1;
  state::tables.enemies[1].x = 2390 + 38 * 3;
  state::tables.enemies[1].y = 1200;
  state::tables.enemies[2].alive = 0;
  state::tables.enemies[2].x = 2390 - 38 * 3;
  state::tables.enemies[2].y = 1200;
  game::BuildMinimap(1);
  const game::MinimapPoint ship = game::MinimapPosition(1, 2390, 1200);
  // The sun at x 10 is mapped through its copy at 2410, which is 20 units (about half a pixel)
  // right of the ship.
  const game::MinimapPoint sun = game::MinimapPosition(1, 10 + 2400, 1200);
  EXPECT_EQ(At(sun.x, sun.y), 127);
  EXPECT_EQ(At(sun.x + 1, sun.y + 1), 127);
  EXPECT_EQ(At(ship.x - 5, ship.y - 5), 175);
  EXPECT_EQ(At(ship.x, ship.y + 10), 143);
  EXPECT_EQ(At(ship.x + 3, ship.y), 47);
  EXPECT_EQ(At(ship.x - 3, ship.y), 0);  // a destroyed enemy is not marked
  EXPECT_EQ(At(ship.x, ship.y), 0);      // nor is the player's own ship
  int marked = 0;
  for (int y = 391; y < 480; ++y)
    for (int x = 551; x < 640; ++x) marked += At(x, y) != 0;
  // The count reads as three four-pixel marks for the near bodies and one pixel for the live
  // enemy. The body 1390 / 38 ≈ 36.6 pixels away, the destroyed enemy and the own ship add none.
  EXPECT_EQ(marked, 4 + 4 + 4 + 1);
  EXPECT_EQ(render::images.minimap_image[1].Width(), 89);
  EXPECT_EQ(render::images.minimap_image[1].Height(), 89);
}

}  // namespace

namespace {

// A font whose every printable glyph is a 4 x 6 block of colour 0x2F (shade 15 of ramp 2).
class HudTextTest : public testing::Test {
 protected:
  void SetUp() override {
    game_test::StartHeadless();
    std::vector<std::vector<uint8_t>> glyphs;
    // Codes 32 to 126 each get a glyph, with space left blank, so any inked pixel comes from drawn
    // text.
    for (int c = 32; c < 127; ++c)
      glyphs.push_back(render_test::MakeImage(4, 6, [c](int, int) { return c == ' ' ? 0 : 0x2F; }));
    render::sheets.charset1 = render_test::MakeSheet(glyphs);
    world.player_count = 2;
    game::NewStoryGame();
    world.message_timer = 0;
    platform::SetWorkPage(0);
  }
  // The block font is replaced by an empty sheet so that later tests do not draw with it.
  void TearDown() override { render::sheets.charset1 = render::SpriteSheet(); }
  // Text pixels in the rows y .. y + 5 of the work page.
  static int InkInRows(int y) {
    int n = 0;
    for (int row = y; row < y + 6; ++row)
      for (int x = 0; x < 640; ++x) n += platform::WorkPage()[row * 640 + x] != 0;
    return n;
  }
};

// The message shows for exit_timer 11 to 119 with one player and 11 to 128 with two, drawn at rows
// 235 and 215 respectively.
TEST_F(HudTextTest, SectorClearedLastsNineFramesLongerWithTwoPlayers) {
  struct Case {
    int players, exit_timer;
    bool shown;
  } cases[] = {{1, 10, false}, {1, 11, true},  {1, 119, true}, {1, 120, false},
               {2, 11, true},  {2, 128, true}, {2, 129, false}};
  for (const Case& c : cases) {
    world.player_count = c.players;
    world.exit_timer[1] = c.exit_timer;
    world.exit_timer[2] = 0;
    render::ClearScreen(0);
    const int y = c.players == 1 ? 235 : 215;
    if (c.players == 1)
      game::DrawHud1P();
    else
      game::DrawMessages2P();
    EXPECT_EQ(InkInRows(y) > 0, c.shown) << c.players << " " << c.exit_timer;
  }
  // Player 2's timer alone shows nothing.
  world.player_count = 2;
  world.exit_timer[1] = 0;
  world.exit_timer[2] = 50;
  render::ClearScreen(0);
  game::DrawMessages2P();
  // Only player 1's exit_timer drives the message; 50 on player 2's draws nothing.
  EXPECT_EQ(InkInRows(215), 0);
}

// Shade 15 shifted right by 1 is 7, giving 0x27, and shifted by 3 is 1, giving 0x21.
TEST_F(HudTextTest, TwoPlayerHudIsDimmerAtThePausePrompt) {
  // "Shield: 100%" at (5, 445) and (334, 445): level 3 gives shade 15 >> 1, level 6 shade 15 >> 3.
  for (const auto& [level, colour] : {std::pair{3, 0x27}, std::pair{6, 0x21}}) {
    // The page is cleared for each level so the first level's pixels cannot satisfy the second's
    // checks.
    render::ClearScreen(0);
    game::DrawHud2P(level);
    EXPECT_EQ(render_test::PageAt(5, 445), colour) << level;
    EXPECT_EQ(render_test::PageAt(334, 445), colour) << level;
    EXPECT_EQ(render_test::PageAt(540, 3), colour) << level;  // player 1's score
    EXPECT_EQ(render_test::PageAt(210, 3), colour) << level;  // player 2's score
  }
}

}  // namespace
