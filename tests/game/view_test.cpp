// View composition: stars and their seams, spinning bodies, the other ship's copies, the shown
// part, and the views put on the screen with player 1 on the right.
#include "game/view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "game/game.h"
#include "game/play_frame.h"
#include "game_fixture.h"
#include "platform/draw.h"
#include "platform/screen.h"
#include "render/images.h"
#include "render/render_fixtures.h"
#include "render/sheet.h"

namespace {

using render::images;
using render_test::PageAt;
using state::world;

class ViewTest : public testing::Test {
 protected:
  void SetUp() override { game_test::StartHeadless(); }
  void TearDown() override {
    render::sheets.main = render::SpriteSheet();
    input::ResetKeyboard();
  }
  void NewGame(int players) {
    world.player_count = players;
    game::NewStoryGame();
    platform::SetWorkPage(0);
  }
  void Place(int p, float x, float y) {
    world.players[p].x = x;
    world.players[p].y = y;
    state::WrapShipAndFollow(p);
  }
  // Fills view_capture[p] with one colour through the shown-part capture.
  void UniformView(int p, int colour) {
    render_test::FillPage(colour);
    game::CaptureShownPart(p);
  }
  static bool ColourNear(int colour, int cx, int cy, int reach) {
    for (int y = cy - reach; y <= cy + reach; ++y)
      for (int x = cx - reach; x <= cx + reach; ++x)
        if (x >= 0 && x < 640 && y >= 0 && y < 480 && PageAt(x, y) == colour) return true;
    return false;
  }
  static int CountColour(int colour) {
    int n = 0;
    for (int i = 0; i < platform::kPageBytes; ++i) n += platform::WorkPage()[i] == colour;
    return n;
  }
};

TEST_F(ViewTest, TwoPlayersShowPlayer2LeftAndPlayer1RightInBothModes) {
  NewGame(2);
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    state::settings.graphic_mode = mode;
    UniformView(1, 0x41);
    UniformView(2, 0x52);
    EXPECT_EQ(images.view_capture[1].Width(), 161);
    EXPECT_EQ(images.view_capture[1].Height(), 241);
    render_test::FillPage(0);
    game::PresentViews();
    for (int y : {60, 240, 300}) {
      EXPECT_EQ(PageAt(20, y), 0x52);
      EXPECT_EQ(PageAt(160, y), 0x52);
      EXPECT_EQ(PageAt(480, y), 0x41);
      EXPECT_EQ(PageAt(620, y), 0x41);
      // The divider.
      EXPECT_EQ(PageAt(320, y), 175);
      EXPECT_EQ(PageAt(317, y), 175);
      EXPECT_EQ(PageAt(323, y), 175);
      EXPECT_EQ(PageAt(316, y), 173);
      EXPECT_EQ(PageAt(324, y), 173);
      EXPECT_EQ(PageAt(315, y), 171);
      EXPECT_EQ(PageAt(325, y), 171);
      EXPECT_EQ(PageAt(314, y), 169);
      EXPECT_EQ(PageAt(326, y), 169);
    }
  }
}

TEST_F(ViewTest, OnePlayerFillsTheScreenWithTheShownPart) {
  NewGame(1);
  for (int mode : {1, 2}) {
    state::settings.graphic_mode = mode;
    UniformView(1, 0x33);
    EXPECT_EQ(images.view_capture[1].Width(), 321);
    EXPECT_EQ(images.view_capture[1].Height(), 241);
    render_test::FillPage(0);
    game::PresentViews();
    for (int x : {2, 160, 320, 480})
      for (int y : {2, 120, 240, 300}) EXPECT_EQ(PageAt(x, y), 0x33) << mode << " " << x << "," << y;
  }
}

TEST_F(ViewTest, StarsShowThroughTheSeamOnlyNearTheShip) {
  NewGame(1);
  for (int i = 1; i <= state::kStarCount; ++i) world.stars[i].colour = 0;
  world.stars[1] = {100, 100, 166};  // far layer
  world.stars[401] = {50, 60, 165};  // near layer
  world.camera_x[1] = 2090;          // ship at x 2400, the right edge
  world.camera_y[1] = 0;
  render::ClearScreen(0);
  game::DrawStars(1);
  // Far: 100 - 2090 / 4 = -422.5 is off the page; its copy 600 further is at 177.5 -> 178.
  EXPECT_EQ(PageAt(178, 100), 166);
  // Near: 50 - 1045 + 1200 = 205: a cross with a brighter centre.
  EXPECT_EQ(PageAt(204, 60), 165);
  EXPECT_EQ(PageAt(206, 60), 165);
  EXPECT_EQ(PageAt(205, 59), 165);
  EXPECT_EQ(PageAt(205, 61), 165);
  EXPECT_EQ(PageAt(205, 60), 167);
  EXPECT_EQ(CountColour(166) + CountColour(165) + CountColour(167), 1 + 4 + 1);

  // The same stars with the camera at 0: the copies 600 / 1200 away are more than 300 from the
  // ship and are not drawn.
  world.camera_x[1] = 0;
  render::ClearScreen(0);
  game::DrawStars(1);
  EXPECT_EQ(PageAt(100, 100), 166);
  EXPECT_EQ(PageAt(50, 60), 167);
  EXPECT_EQ(CountColour(166) + CountColour(165) + CountColour(167), 1 + 4 + 1);
}

TEST_F(ViewTest, BodiesSpinOncePerFrameWithTwoPlayers) {
  NewGame(2);
  const float rate = world.celestials[1].spin_rate;
  ASSERT_GT(rate, 0);
  world.celestials[1].spin = 10;
  game::DrawCelestials(1);
  game::DrawCelestials(2);
  EXPECT_FLOAT_EQ(world.celestials[1].spin, 10 + rate);
  world.celestials[1].spin = 358.9f;
  game::DrawCelestials(1);
  EXPECT_EQ(world.celestials[1].spin, 0);
}

TEST_F(ViewTest, OtherShipCopiesAppearOnlyNearTheMatchingEdge) {
  constexpr int kShip = 200, kFlame = 201;
  std::vector<std::vector<uint8_t>> frames;
  // The flame (frame 4) is larger than the ship, so it shows around it.
  for (int f = 1; f <= 7; ++f) {
    const int size = f == 4 ? 14 : 8;
    frames.push_back(render_test::MakeImage(size, size, [&](int, int) { return f == 4 ? kFlame : kShip; }));
  }
  render::sheets.main = render_test::MakeSheet(frames);
  NewGame(2);
  struct Case {
    float px, py, ox, oy;
    int sx, sy;  // where the copy lands on p's page
    bool drawn;
  } cases[] = {
      {2200, 1200, 5, 1200, 5 + 2400 - 1890 + 10, 240, true},      // right seam
      {2100, 1200, 5, 1200, 5 + 2400 - 1790 + 10, 240, false},     // x not above 2100
      {100, 1200, 2350, 1200, 2350 - 2400 + 210 + 10, 240, true},  // left seam
      {300, 1200, 2390, 1200, 2390 - 2400 + 10 + 10, 240, false},  // x not below 300
      {1200, 10, 1200, 2300, 320, 2300 - 2400 + 222 + 8, true},    // top seam
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.px << "," << c.py);
    Place(1, c.px, c.py);
    Place(2, c.ox, c.oy);
    render::ClearScreen(0);
    game::DrawOtherShip(1);
    if (c.drawn) {
      EXPECT_TRUE(ColourNear(kShip, c.sx, c.sy, 4));
    } else {
      EXPECT_EQ(CountColour(kShip), 0);
    }
  }
  // Thrust key held: the flame is drawn under the ship; a destroyed ship is not drawn at all.
  Place(1, 1200, 1200);
  Place(2, 1240, 1200);
  render::ClearScreen(0);
  game::DrawOtherShip(1);
  EXPECT_GT(CountColour(kShip), 0);
  EXPECT_EQ(CountColour(kFlame), 0);
  input::SetKey(platform::kKeyE, true);
  render::ClearScreen(0);
  game::DrawOtherShip(1);
  EXPECT_GT(CountColour(kShip), 0);
  EXPECT_GT(CountColour(kFlame), 0);
  EXPECT_TRUE(ColourNear(kFlame, 1240 - 890 + 10, 240, 7));
  world.players[2].alive = 0;
  render::ClearScreen(0);
  game::DrawOtherShip(1);
  EXPECT_EQ(CountColour(kShip) + CountColour(kFlame), 0);
}

// Both pages after each of 40 frames of a game with the art, the ships turning, flying and firing.
std::vector<std::vector<uint8_t>> PlayedPages(int players, int mode) {
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(QUELLMAR_GAME_DIR);  // the art is read at start-up
  platform::ResetScreen();
  game_test::StartHeadless();
  std::filesystem::current_path(here);
  world.player_count = players;
  game::NewStoryGame();
  state::settings.graphic_mode = mode;
  for (int key :
       {platform::kKeyEnter, platform::kKeyLeft, platform::kKeyUp, platform::kKeyQ, platform::kKeyF})
    input::SetKey(key, true);
  std::vector<std::vector<uint8_t>> pages;
  for (int frame = 0; frame < 40; ++frame) {
    game::PlayFrame();
    for (int page : {0, 1})
      pages.emplace_back(platform::Page(page), platform::Page(page) + platform::kPageBytes);
  }
  input::ResetKeyboard();
  return pages;
}

TEST_F(ViewTest, TurningOnlyTheShownPartLeavesEveryFrameTheSame) {
  for (int players : {1, 2})
    for (int mode : {1, 2}) {
      game::turn_whole_view = true;
      const auto whole = PlayedPages(players, mode);
      game::turn_whole_view = false;
      const auto part = PlayedPages(players, mode);
      ASSERT_EQ(whole.size(), part.size());
      for (size_t i = 0; i < whole.size(); ++i) {
        const auto diff = std::mismatch(whole[i].begin(), whole[i].end(), part[i].begin());
        ASSERT_TRUE(diff.first == whole[i].end())
            << players << " players, mode " << mode << ", frame " << i / 2 + 1 << ", page " << i % 2
            << ", pixel " << (diff.first - whole[i].begin()) % 640 << ","
            << (diff.first - whole[i].begin()) / 640;
      }
    }
}

}  // namespace
