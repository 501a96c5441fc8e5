// The options screen: each line's cycle, the palette switch, one change per press.
#include <functional>
#include <sstream>

#include "frontend/screens.h"
#include "frontend_fixture.h"
#include "platform/screen.h"
#include "render/palette.h"
#include "state/world.h"

namespace frontend_test {
namespace {

using state::settings;

// Each visit builds a fresh key script and clears the keyboard, the key latch and any pending
// transition first, so one test can run several visits in a row and only the settings carry over
// between them.
class FrontendOptions : public FrontendTest {
 protected:
  // Presses Down `line - 1` times, then Enter `presses` times (once held long), then goes down to
  // "BACK TO MAIN MENU" and leaves; the script starts after the slide-in.
  void VisitOptions(int line, int presses) {
    std::string script;
    int t = 2000;
    // Each press writes a down and an up event and moves the clock past both with a 100 ms gap.
    // For example, the first Down goes down at 2000 and up at 2050, and the next starts at 2150.
    auto press = [&](const char* key, int hold) {
      script += std::to_string(t) + " down " + key + "\n" + std::to_string(t + hold) + " up " + key + "\n";
      t += hold + 100;
    };
    for (int i = 1; i < line; ++i) press("Down", 50);
    // The first Enter is held for a whole second, so the expected values show that a held key
    // still counts as one change.
    for (int i = 0; i < presses; ++i) press("Enter", i == 0 ? 1000 : 50);
    for (int i = line; i < 6; ++i) press("Down", 50);
    press("Enter", 50);
    input::ResetKeyboard();  // nothing held over from the last visit
    // The latch is cleared with the keyboard so the screen does not treat a press from the last
    // visit as still held.
    frontend::front.key_latch = 0;
    // A pending transition makes the screen slide in first, which the script waits out by starting
    // at 2000 ms.
    render::presentation.transition_pending = 1;
    Script(script);
    frontend::RunOptions();
  }
};

TEST_F(FrontendOptions, EachLineCyclesThroughItsValues) {
  VisitOptions(1, 5);  // 75 % -> 100 %, 0 %, 25 %, 50 %, 75 %
  EXPECT_EQ(settings.sfx_volume, 3);
  // From 3, two presses give 4 and then wrap around to 0.
  VisitOptions(1, 2);
  EXPECT_EQ(settings.sfx_volume, 0);
  VisitOptions(2, 1);
  EXPECT_EQ(settings.music_volume, 4);
  VisitOptions(4, 1);
  EXPECT_EQ(settings.graphic_mode, 2);
  VisitOptions(5, 1);
  EXPECT_EQ(settings.game_speed, 25);
  VisitOptions(4, 1);
  VisitOptions(5, 1);
  EXPECT_EQ(settings.graphic_mode, 1);
  EXPECT_EQ(settings.game_speed, 33);
  EXPECT_EQ(frontend::front.menu_selection, 6);
}

TEST_F(FrontendOptions, LeftStepsTheValueDownAndRightUpStoppingAtTheEnds) {
  struct Case {
    int line;
    const char* keys;  // pressed in turn on the line
    std::function<std::string()> value;
    const char* want;
  };
  // The test folder's palettes: normal is all blue, bright all red.
  auto shown_palette = [] {
    // Entry 0 being red shows that the bright file was actually loaded, not just that the name
    // changed.
    return settings.palette_name + (platform::GetPaletteEntry(0).r == 255 ? " red" : " blue");
  };
  const Case cases[] = {
      {1, "Left", [] { return std::to_string(settings.sfx_volume); }, "2"},
      {1, "Left Left Left Left", [] { return std::to_string(settings.sfx_volume); }, "0"},
      {1, "Right Right Right Right Left", [] { return std::to_string(settings.sfx_volume); }, "3"},
      {2, "Right", [] { return std::to_string(settings.music_volume); }, "4"},
      {3, "Right", shown_palette, "BRIGHT red"},
      {3, "Right Right", shown_palette, "BRIGHT red"},
      {3, "Right Left", shown_palette, "NORMAL blue"},
      {3, "Left", shown_palette, "NORMAL blue"},
      {4, "Right", [] { return std::to_string(settings.graphic_mode); }, "2"},
      {4, "Left", [] { return std::to_string(settings.graphic_mode); }, "1"},
      {5, "Left", [] { return std::to_string(settings.game_speed); }, "25"},
      {5, "Left Right Right", [] { return std::to_string(settings.game_speed); }, "33"},
      {6, "Left Right", [] { return std::to_string(frontend::front.menu_selection); }, "6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.line) + ": " + c.keys);
    // Every setting and the normal palette are reset before each case, so no case depends on the
    // ones before it.
    settings.sfx_volume = settings.music_volume = 3;
    settings.graphic_mode = 1;
    settings.game_speed = 33;
    settings.palette_name = "NORMAL";
    render::LoadPalette("Graphics/normal.pal");
    std::string script;
    int t = 2000;
    auto press = [&](const std::string& key) {
      script += std::to_string(t) + " down " + key + "\n" + std::to_string(t + 50) + " up " + key + "\n";
      t += 150;
    };
    for (int i = 1; i < c.line; ++i) press("Down");
    std::istringstream keys(c.keys);
    for (std::string key; keys >> key;) press(key);
    for (int i = c.line; i < 6; ++i) press("Down");
    press("Enter");
    input::ResetKeyboard();
    frontend::front.key_latch = 0;
    render::presentation.transition_pending = 1;
    Script(script);
    frontend::RunOptions();
    EXPECT_EQ(c.value(), c.want);
  }
}

TEST_F(FrontendOptions, PaletteLineLoadsTheBrightPaletteThenTheNormalOne) {
  // The test folder's palettes: normal is all blue, bright all red.
  EXPECT_EQ(platform::GetPaletteEntry(0).b, 255);
  VisitOptions(3, 1);
  EXPECT_EQ(settings.palette_name, "BRIGHT");
  EXPECT_EQ(platform::GetPaletteEntry(0).r, 255);
  // Entry 200 is checked too, which shows that the whole palette was replaced, not just its first
  // entry.
  EXPECT_EQ(platform::GetPaletteEntry(200).b, 0);
  VisitOptions(3, 1);
  EXPECT_EQ(settings.palette_name, "NORMAL");
  EXPECT_EQ(platform::GetPaletteEntry(200).b, 255);
}

TEST_F(FrontendOptions, AMissingPaletteFileStillChangesTheName) {
  // Without bright.pal the name still changes to BRIGHT, but the palette loaded earlier stays on
  // screen.
  std::filesystem::remove(dir_ / "Graphics/bright.pal");
  VisitOptions(3, 1);
  EXPECT_EQ(settings.palette_name, "BRIGHT");
  EXPECT_EQ(platform::GetPaletteEntry(0).b, 255);  // the old colours stay
}

}  // namespace
}  // namespace frontend_test
