// The menu-like screens drawn with the generated art: every line at rest reads against the black
// background in both palettes, and the selected line stands out from the rest. Measured on the
// drawn frames: a line's pixels are those that change when the screen is drawn again without text.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "frontend/main_menu.h"
#include "frontend/screens.h"
#include "frontend_fixture.h"
#include "game/game.h"
#include "platform/random.h"
#include "render/images.h"
#include "render/palette.h"
#include "state/world.h"

namespace frontend_test {
namespace {

using Frame = std::vector<uint8_t>;

struct Line {
  float x, y;  // where the screen draws the line's text (320 x 240 before enlarging)
  bool selected;
};

// Relative luminance of a colour as the screen shows it (sRGB).
double Luminance(platform::Rgb c) {
  auto linear = [](int v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}
double Contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

class FrontendReadability : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    // The generated art instead of the fixture's stand-in palettes.
    const std::filesystem::path art = std::filesystem::path(QUELLMAR_GAME_DIR) / "Graphics";
    std::filesystem::remove_all(dir_ / "Graphics");
    std::filesystem::create_directory_symlink(art, dir_ / "Graphics");
    ASSERT_TRUE(app::Startup(1));
  }
  void TearDown() override {
    render::Sheets& s = render::sheets;
    for (render::SpriteSheet* sheet :
         {&s.main, &s.misc1, &s.misc2, &s.ships, &s.projs, &s.charset1, &s.planets, &s.pickups}) {
      if (sheet->release) sheet->release(*sheet);
      *sheet = render::SpriteSheet();
    }
    FrontendTest::TearDown();
  }

  // Runs a screen twice from the same start, with the font and without it; returns both last
  // frames. The menu stars are moved out of sight so that only the text differs.
  void DrawTwice(const std::function<Frame()>& run, Frame& with_text, Frame& without_text) {
    const render::SpriteSheet font = render::sheets.charset1;
    for (int pass = 0; pass < 2; ++pass) {
      render::sheets.charset1 = pass == 0 ? font : render::SpriteSheet();
      for (render::MenuStar& star : state::world.menu_stars) star.x = star.y = 1e6f;
      platform::SeedRandom(1);
      input::ResetKeyboard();
      frontend::front.Reset();
      render::presentation.transition_pending = 0;
      (pass == 0 ? with_text : without_text) = run();
    }
    render::sheets.charset1 = font;
  }

  // Checks every line of a drawn screen in both palettes.
  void CheckLines(const char* screen, const std::function<Frame()>& run, const std::vector<Line>& lines) {
    SCOPED_TRACE(screen);
    Frame with_text, without_text;
    DrawTwice(run, with_text, without_text);
    ASSERT_EQ(with_text.size(), static_cast<size_t>(640 * 480));
    ASSERT_EQ(without_text.size(), with_text.size());
    for (const char* palette : {"Graphics/normal.pal", "Graphics/bright.pal"}) {
      SCOPED_TRACE(palette);
      ASSERT_TRUE(render::LoadPalette(palette));
      const double black = Luminance(platform::GetPaletteEntry(0));
      double dimmest_selected = 2, brightest_resting = 0;
      for (const Line& line : lines) {
        SCOPED_TRACE("line at y " + std::to_string(line.y));
        double dimmest = 2, brightest = 0;
        int pixels = 0;
        for (int y = static_cast<int>(2 * line.y); y < static_cast<int>(2 * line.y) + 18; ++y)
          for (int x = static_cast<int>(2 * line.x); x < 640; ++x) {
            const size_t at = static_cast<size_t>(y) * 640 + x;
            if (with_text[at] == without_text[at]) continue;
            const double l = Luminance(platform::GetPaletteEntry(with_text[at]));
            dimmest = std::min(dimmest, l);
            brightest = std::max(brightest, l);
            ++pixels;
          }
        ASSERT_GT(pixels, 100) << "the line's text was not found";
        EXPECT_GE(Contrast(dimmest, black), 4.5);
        if (line.selected) dimmest_selected = std::min(dimmest_selected, dimmest);
        if (!line.selected) brightest_resting = std::max(brightest_resting, brightest);
      }
      // The selected line, even at its dimmest pixel, is well apart from every resting line.
      EXPECT_GE(Contrast(dimmest_selected, brightest_resting), 1.5);
    }
  }

  static Frame WorkPage() { return Frame(platform::WorkPage(), platform::WorkPage() + 640 * 480); }
};

TEST_F(FrontendReadability, RestingLinesReadAndTheSelectedOneStandsOut) {
  // Each screen runs until its lines have settled, then Enter chooses; the chosen frame is measured.
  CheckLines("main menu",
             [this] {
               frontend::RestartMainMenu();
               Script("1500 down Enter\n");
               frontend::RunMainMenuFrames();
               return WorkPage();
             },
             {{103, 140, true},
              {103, 150, false},
              {103, 160, false},
              {103, 170, false},
              {103, 180, false},
              {103, 190, false}});
  CheckLines("mode selection",
             [this] {
               Script("1500 down Enter\n");
               frontend::RunModeSelect();
               return WorkPage();
             },
             {{112, 110, true}, {76, 120, false}});
  CheckLines("options",
             [this] {
               std::string script;
               for (int i = 0; i < 5; ++i)
                 script += std::to_string(500 + 100 * i) + " down Down\n" + std::to_string(550 + 100 * i) +
                           " up Down\n";
               Script(script + "2000 down Enter\n");
               frontend::RunOptions();
               return WorkPage();
             },
             {{93, 85, false},
              {93, 95, false},
              {93, 105, false},
              {93, 115, false},
              {93, 125, false},
              {93, 135, true}});
  std::vector<Line> shop_lines;
  for (int i = 1; i <= 7; ++i) shop_lines.push_back({190, 30.0f + 10 * (i - 1), i == 7});
  CheckLines(
      "shop",
      [this] {
        state::world.player_count = 1;
        state::world.players[1] = state::PlayerShip();
        game::FreshShip(1, 1.0f);
        // The stage score ends on Enter; in the shop six times Down to Exit, then Enter.
        std::string script = "0 down Enter\n5000 up Enter\n";
        for (int i = 0; i < 6; ++i)
          script +=
              std::to_string(9000 + 100 * i) + " down Down\n" + std::to_string(9050 + 100 * i) + " up Down\n";
        Script(script + "11000 down Enter\n");
        frontend::RunUpgradeShop();
        const platform::ImageBuffer& last = render::images.backgrounds[4];  // kept by the slide-out
        return Frame(last.bytes.begin() + 4, last.bytes.begin() + 4 + 640 * 480);
      },
      shop_lines);
}

}  // namespace
}  // namespace frontend_test
