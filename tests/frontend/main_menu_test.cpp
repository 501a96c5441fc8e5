// The main menu and the mode selection: brightness, the key latch and its bounds, the entry and
// re-entry rules after each action.
#include "frontend/main_menu.h"

#include "frontend/screen_common.h"
#include "frontend/screens.h"
#include "frontend_fixture.h"
#include "input/controls.h"
#include "platform/key_names.h"
#include "state/world.h"

namespace frontend_test {
namespace {

using frontend::front;

TEST(FrontendGlow, SelectedLineRisesByFivesOthersFallToRest) {
  using frontend::kRestingGlow;
  using frontend::kSelectedGlow;
  frontend::front.Reset();
  front.menu_selection = 2;
  front.glow_levels[1] = kSelectedGlow;
  front.glow_levels[2] = kRestingGlow;
  front.glow_levels[3] = 7;
  std::vector<int> selected, other;
  for (int frame = 0; frame < 5; ++frame) {
    frontend::StepGlow(3);
    selected.push_back(front.glow_levels[2]);
    other.push_back(front.glow_levels[1]);
    if (frame == 0) {
      EXPECT_EQ(front.glow_levels[3], kRestingGlow);  // lifted from 7 at once
    }
  }
  EXPECT_EQ(selected, (std::vector<int>{kRestingGlow + 5, kRestingGlow + 10, kSelectedGlow, kSelectedGlow,
                                        kSelectedGlow}));
  EXPECT_EQ(other, (std::vector<int>{kSelectedGlow - 5, kSelectedGlow - 10, kRestingGlow, kRestingGlow,
                                     kRestingGlow}));
}

class FrontendMainMenu : public FrontendTest {};

// Each script runs the menu from entry (its slide-in takes under a second) until Enter chooses.
TEST_F(FrontendMainMenu, KeysMoveOneLinePerPressWithinTheMenu) {
  struct Case {
    const char* name;
    const char* script;
    int chosen;
  };
  const Case cases[] = {
      {"Up on line 1 keeps line 1", "1500 down Up\n1600 up Up\n2000 down Enter\n", 1},
      {"holding Down moves one line", "1500 down Down\n3000 up Down\n3500 down Enter\n", 2},
      {"Down needs a release in between",
       "1500 down Down\n1600 up Down\n1700 down Down\n1800 up Down\n2000 down Enter\n", 3},
      {"Down on line 6 keeps line 6",
       "1500 down Down\n1550 up Down\n1600 down Down\n1650 up Down\n1700 down Down\n1750 up Down\n"
       "1800 down Down\n1850 up Down\n1900 down Down\n1950 up Down\n2000 down Down\n2050 up Down\n"
       "2100 down Down\n2150 up Down\n2500 down Enter\n",
       6},
      {"Up and Down together move up only",
       "1500 down Down\n1600 up Down\n1700 down Down\n1800 up Down\n1900 down Up\n1900 down Down\n"
       "2000 up Up\n2000 up Down\n2500 down Enter\n",
       2},
      {"a key held from before does not act", "0 down Down\n2000 up Down\n2500 down Enter\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    input::ResetKeyboard();
    render::presentation.transition_pending = 1;
    front.menu_selection = 1;
    front.key_latch = 0;
    frontend::RestartMainMenu();
    Script(c.script);
    EXPECT_EQ(frontend::RunMainMenuFrames(), c.chosen);
    EXPECT_EQ(front.key_latch, 0);
  }
}

TEST_F(FrontendMainMenu, ARejectedControlsFileIsNamedUnderTheMenuUntilAKeyIsPressed) {
  render::sheets.charset1 = BlockFont();
  for (render::MenuStar& star : state::world.menu_stars) star.x = star.y = 1e6f;  // out of sight
  WriteBytes(dir_ / "data/controls.cfg", {'f', 'i', 'r', 'e', ' ', '=', ' ', 'X', 'X', '\n'});
  input::LoadControlsFile(false);
  ASSERT_FALSE(input::ControlsFileProblem().empty());
  // Whether the row under the menu (y = 215) is lit on the page shown before Enter chose a line.
  auto note_shown = [] {
    const uint8_t* shown = platform::Page(platform::VisiblePageIndex());
    for (int x = 0; x < 640; ++x)
      if (shown[(2 * 215 + 1) * 640 + x]) return true;
    return false;
  };
  for (bool first_visit : {true, false}) {
    SCOPED_TRACE(first_visit ? "first" : "after a key");
    input::ResetKeyboard();  // the Enter of the first visit is still held
    render::presentation.transition_pending = 0;
    frontend::RestartMainMenu();
    Script("1500 down Enter\n1600 up Enter\n");
    frontend::RunMainMenuFrames();
    EXPECT_EQ(note_shown(), first_visit);
  }
  std::filesystem::remove(dir_ / "data/controls.cfg");
  input::LoadControlsFile(false);
  EXPECT_TRUE(input::ControlsFileProblem().empty());
}

int joins_asked = 0;
void CountJoin() { ++joins_asked; }

// The join line has its own key: each press of it asks once, and the six lines, their moves and
// the line Enter chooses are the same with it offered as without.
TEST_F(FrontendMainMenu, TheJoinKeyAsksOncePerPressAndLeavesTheLinesAlone) {
  struct Offer {
    ~Offer() { frontend::SetMainMenuJoin(nullptr, 0); }
  } offer;
  const int j = platform::ScanCodeOfLetter('J');
  struct Case {
    const char* name;
    bool offered;
    const char* note;
    const char* script;
    int chosen, joins;
  };
  const Case cases[] = {
      {"a press asks", true, "", "1500 down J\n1600 up J\n2000 down Enter\n", 1, 1},
      {"held, it asks once", true, "", "1500 down J\n3000 up J\n3500 down Enter\n", 1, 1},
      {"two presses ask twice", true, "", "1500 down J\n1600 up J\n1700 down J\n1800 up J\n2000 down Enter\n",
       1, 2},
      {"the lines move as ever", true, "",
       "1500 down Down\n1600 up Down\n1650 down J\n1660 up J\n1700 down Down\n1800 up Down\n2000 down "
       "Enter\n",
       3, 1},
      {"Up on line 1 still keeps line 1", true, "",
       "1500 down J\n1550 up J\n1600 down Up\n1700 up Up\n2000 down Enter\n", 1, 1},
      {"not offered, J does nothing", false, "",
       "1500 down J\n1600 up J\n1700 down Down\n1800 up Down\n2000 down Enter\n", 2, 0},
      {"a network game's note takes its place", true, "HOST 1.2.3.4:27960",
       "1500 down J\n1600 up J\n2000 down Enter\n", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    input::ResetKeyboard();
    render::presentation.transition_pending = 1;
    front.menu_selection = 1;
    front.key_latch = 0;
    joins_asked = 0;
    frontend::SetMainMenuJoin(c.offered ? CountJoin : nullptr, j);
    frontend::SetMainMenuNote(c.note);
    frontend::RestartMainMenu();
    Script(c.script);
    EXPECT_EQ(frontend::RunMainMenuFrames(), c.chosen);
    EXPECT_EQ(joins_asked, c.joins);
  }
  frontend::SetMainMenuNote("");
}

// Offered, the join line is under the menu, and a rejected controls file is still named below it.
TEST_F(FrontendMainMenu, TheJoinLineAndTheControlsNoteAreBothShown) {
  struct Offer {
    ~Offer() { frontend::SetMainMenuJoin(nullptr, 0); }
  } offer;
  render::sheets.charset1 = BlockFont();
  for (render::MenuStar& star : state::world.menu_stars) star.x = star.y = 1e6f;  // out of sight
  WriteBytes(dir_ / "data/controls.cfg", {'f', 'i', 'r', 'e', ' ', '=', ' ', 'X', 'X', '\n'});
  input::LoadControlsFile(false);
  ASSERT_FALSE(input::ControlsFileProblem().empty());
  auto row_lit = [](int y) {
    const uint8_t* shown = platform::Page(platform::VisiblePageIndex());
    for (int x = 0; x < 640; ++x)
      if (shown[(2 * y + 1) * 640 + x]) return true;
    return false;
  };
  for (bool offered : {false, true}) {
    SCOPED_TRACE(offered ? "offered" : "not offered");
    input::ResetKeyboard();
    frontend::front.controls_note_seen = false;
    frontend::SetMainMenuJoin(offered ? CountJoin : nullptr, platform::ScanCodeOfLetter('J'));
    render::presentation.transition_pending = 0;
    frontend::RestartMainMenu();
    Script("1500 down Enter\n");
    frontend::RunMainMenuFrames();
    EXPECT_TRUE(row_lit(215));         // the join line, or the controls note in its place
    EXPECT_EQ(row_lit(225), offered);  // the controls note, moved down
  }
  std::filesystem::remove(dir_ / "data/controls.cfg");
  input::LoadControlsFile(false);
}

TEST_F(FrontendMainMenu, MusicRestartsOnlyWhenLineOneOrTwoIsSelected) {
  for (int line = 1; line <= 6; ++line) {
    platform::RecordSoundCalls(true);
    front.menu_selection = line;
    front.glow_levels[4] = 42;
    frontend::RestartMainMenu();
    EXPECT_EQ(CountSound("music Sound/atmosphere.mp3"), line <= 2 ? 1 : 0) << line;
    EXPECT_EQ(front.glow_levels[4], frontend::kRestingGlow);
  }
}

TEST_F(FrontendMainMenu, OptionsReturnWithLineThreeAndTwoSlideOuts) {
  front.menu_selection = 3;
  front.key_latch = 0;
  // In the options screen: down five lines to "BACK TO MAIN MENU" and Enter.
  Script(
      "2500 down Down\n2550 up Down\n2600 down Down\n2650 up Down\n2700 down Down\n2750 up Down\n"
      "2800 down Down\n2850 up Down\n2900 down Down\n2950 up Down\n3200 down Enter\n");
  frontend::ActOnMainMenuLine(3);
  EXPECT_EQ(front.menu_selection, 3);
  EXPECT_EQ(front.key_latch, 0);
  EXPECT_EQ(render::presentation.transition_pending, 1);
  // Out of the menu, into the options, and out once more after it.
  EXPECT_EQ(CountSound("sfx 10"), 3);
  EXPECT_EQ(CountSound("music Sound/atmosphere.mp3"), 0);
}

TEST_F(FrontendMainMenu, TopScoresAndInstructionsKeepTheirLine) {
  Script("500 up Enter\n2500 down Enter\n2600 up Enter\n");
  front.menu_selection = 4;
  input::SetKey(platform::kKeyEnter, true);  // the Enter that chose the line
  frontend::ActOnMainMenuLine(4);
  EXPECT_EQ(front.menu_selection, 4);
  EXPECT_EQ(front.key_latch, 0);

  Script("2500 down Esc\n2600 up Esc\n");
  front.menu_selection = 5;
  frontend::ActOnMainMenuLine(5);
  EXPECT_EQ(front.menu_selection, 5);
  EXPECT_EQ(front.key_latch, 0);
}

TEST_F(FrontendMainMenu, StoryGameStartsAfterTheModeAndTheEnterRelease) {
  // Enter is still held from the menu: the mode selection must not take it. Then Down and Enter
  // choose two players; Enter stays held past the set-up, so the intro waits for its release;
  // ESC skips the intro; Esc then Y leave the game from its pause prompt.
  front.menu_selection = 1;
  front.key_latch = 0;
  input::SetKey(platform::kKeyEnter, true);
  Script(
      "3000 up Enter\n3500 down Down\n3600 up Down\n4000 down Enter\n8000 up Enter\n"
      "10000 down Esc\n10100 up Esc\n12000 down Esc\n12100 up Esc\n12500 down Y\n12600 up Y\n");
  frontend::ActOnMainMenuLine(1);
  EXPECT_EQ(state::world.player_count, 2);
  EXPECT_EQ(state::world.players_at_start, 2);
  EXPECT_EQ(front.menu_selection, 1);
  EXPECT_GE(platform::Now(), 10.0);  // the intro ran after the release at 8 s and ended on ESC
  // ESC came 2 s into the intro, on its first page.
  EXPECT_EQ(front.story_lines[1], "In was a long journey for you, but you");
  EXPECT_EQ(front.story_lines[3], "of pilgrimage in the Scion Temples.");
  frontend::RestartMainMenu();
  EXPECT_EQ(CountSound("music Sound/atmosphere.mp3"), 1);
}

TEST_F(FrontendMainMenu, HeadOnHeadReturnsToLineTwoWithTheMusic) {
  front.menu_selection = 2;
  front.key_latch = 0;
  Script("2500 down Esc\n2600 up Esc\n3000 down Y\n3100 up Y\n");
  frontend::ActOnMainMenuLine(2);
  EXPECT_EQ(state::world.game_mode, 2);
  EXPECT_EQ(front.menu_selection, 2);
  EXPECT_GE(platform::Now(), 3.0);  // the game ran until Y at its pause prompt
  platform::RecordSoundCalls(true);
  frontend::RestartMainMenu();
  EXPECT_EQ(CountSound("music Sound/atmosphere.mp3"), 1);
}

class FrontendModeSelect : public FrontendTest {};

TEST_F(FrontendModeSelect, HeldEnterChoosesNothingAndTheChoiceLeavesTheLatchOpen) {
  struct Case {
    const char* script;
    int players;
  };
  const Case cases[] = {
      {"2000 up Enter\n2500 down Enter\n", 1},
      {"2000 up Enter\n2200 down Down\n2300 up Down\n2400 down Down\n2500 up Down\n"
       "2800 down Enter\n",
       2},
  };
  for (const Case& c : cases) {
    input::ResetKeyboard();
    state::world.player_count = 0;
    front.key_latch = 0;
    render::presentation.transition_pending = 1;
    input::SetKey(platform::kKeyEnter, true);  // still held from the main menu
    Script(c.script);
    frontend::RunModeSelect();
    EXPECT_EQ(state::world.player_count, c.players);
    EXPECT_GE(platform::Now(), 2.0);
    EXPECT_EQ(front.key_latch, 1);
  }
}

}  // namespace
}  // namespace frontend_test
