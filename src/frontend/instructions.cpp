/*
 * Runs the twelve-page instructions pager. Pages are fixed tables of positioned text lines,
 * gathered into kPages by page number with an empty entry at index 0. Page 3 is drawn from a copy:
 * ControlsPageLines takes its rows and rewrites each one that names a key from the current
 * controls, finding rows through kControlsRows by their y. Each frame RunInstructions turns the
 * page with the latched Left and Right keys, draws it, upscales, adds the picture page's overlay,
 * ends the frame and rearms the latch, until Escape is down.
 */
#include "frontend/instructions.h"

#include <cstdio>

#include "frontend/front_state.h"
#include "frontend/screen_common.h"
#include "frontend/screens.h"
#include "input/controls.h"
#include "input/keyboard.h"
#include "platform/draw.h"
#include "platform/key_names.h"
#include "render/images.h"
#include "render/present.h"
#include "render/rotate.h"
#include "render/text.h"

namespace frontend {
namespace {

// Each entry is x, y and text; rows sit 10 apart, and a 20 gap leaves a blank row between
// paragraphs.
constexpr InstructionLine kPage1[] = {
    {5, 10, "Use left/right arrow keys to navigate"},
    {5, 20, "through these instructions. Press"},
    {5, 30, "ESCAPE to exit them."},
    {5, 60, "QUELLMAR is a top down space shooter"},
    {5, 70, "for one or two players simultaneously"},
    {5, 80, "(split screen mode)."},
    {5, 100, "It can be played in two game modes."},
    {5, 110, "There is the main game mode with a"},
    {5, 120, "story, featuring 4 stages, plus a"},
    {5, 130, "boss stage."},
    {5, 150, "In head on head mode you play against"},
    {5, 160, "another human player with a simple"},
    {5, 170, "'destroy the opponent' objective."},
};

constexpr InstructionLine kPage2[] = {
    {5, 10, "Rules of the Quellmar gameplay:"},      {5, 30, "* camera follows the player's ship"},
    {5, 40, "  (everything else is scrolled and"},   {5, 50, "  rotated!)"},
    {5, 70, "* no space inertia but the inertia"},   {5, 80, "  of the ship's engine"},
    {5, 100, "* circular play field(for example,"},  {5, 110, "  if you pass the bottom of the play "},
    {5, 120, "  field you will end up on its top)"}, {5, 140, "* no ship to ship collision"},
    {5, 160, "* no friendly fire in story mode"},    {5, 170, "  (your projectiles can't damage the"},
    {5, 180, "  other player if you are playing"},   {5, 190, "  in two players cooperative mode)"},
};

// On screen this page is drawn only through ControlsPageLines, which replaces each row whose y
// appears in kControlsRows, so the y values there and here must stay equal.
constexpr InstructionLine kPage3[] = {
    {5, 10, "CONTROLS"},
    {5, 30, "Player 1:"},
    {5, 40, "UP ARROW KEY - forward engines"},
    {5, 50, "DOWN ARROW KEY - backward engines"},
    {5, 60, "LEFT ARROW KEY - rotate the ship"},
    {5, 70, "                 counter-clockwise"},
    {5, 80, "RIGHT ARROW KEY - rotate the ship"},
    {5, 90, "                  clockwise"},
    {5, 100, "ENTER - fire cannon(s)"},
    {5, 120, "Player 2:"},
    {5, 130, "E - forward engines"},
    {5, 140, "D - backward engines"},
    {5, 150, "S - rotate the ship"},
    {5, 160, "    counter-clockwise"},
    {5, 170, "F - rotate the ship clockwise"},
    {5, 180, "Q - fire cannon(s)"},
    {5, 200, "ESC - abort game/pause"},
};

// The CONTROLS page's rows that name a key: its player and action, and the words after
// "KEY - "; a continued row carries on the row above, indented under its words.
struct ControlsRow {
  // Compared for exact equality with the page's line y, so it must be one of kPage3's y values.
  float y;
  // First index into controls.keys, 1 or 2.
  int player;
  // Second index into controls.keys.
  int action;
  // Text after "KEY - " on a first row, or after the indent on a continued row.
  const char* words;
  // True for the second line of a wrapped row: it names no key, only spaces as wide as the key
  // name plus " - ".
  bool continued;
};
// Player 1's turns wrap onto a second row, so Left and Right appear twice; player 2's right turn
// fits one row at y 170 and is not continued, as on the default page.
constexpr ControlsRow kControlsRows[] = {
    {40, 1, input::kActionThrust, "forward engines", false},
    {50, 1, input::kActionReverse, "backward engines", false},
    {60, 1, input::kActionLeft, "rotate the ship", false},
    {70, 1, input::kActionLeft, "counter-clockwise", true},
    {80, 1, input::kActionRight, "rotate the ship", false},
    {90, 1, input::kActionRight, "clockwise", true},
    {100, 1, input::kActionFire, "fire cannon(s)", false},
    {130, 2, input::kActionThrust, "forward engines", false},
    {140, 2, input::kActionReverse, "backward engines", false},
    {150, 2, input::kActionLeft, "rotate the ship", false},
    {160, 2, input::kActionLeft, "counter-clockwise", true},
    {170, 2, input::kActionRight, "rotate the ship clockwise", false},
    {180, 2, input::kActionFire, "fire cannon(s)", false},
};
// The page whose key rows are rewritten from the controls.
constexpr int kControlsPage = 3;

// A key as the CONTROLS page names it: the arrows spelled out, the rest in capitals.
std::string PageKeyName(int scan_code) {
  // Arrow keys get the long names the default page spells out; any other code goes through the
  // platform's key names.
  switch (scan_code) {
    case platform::kKeyUp:
      return "UP ARROW KEY";
    case platform::kKeyDown:
      return "DOWN ARROW KEY";
    case platform::kKeyLeft:
      return "LEFT ARROW KEY";
    case platform::kKeyRight:
      return "RIGHT ARROW KEY";
    default:
      break;
  }
  const char* name = platform::KeyNameOfScanCode(scan_code);
  // A scan code without a name shows as "?".
  std::string text = name != nullptr ? name : "?";
  // Only ASCII a..z are raised; other bytes stay as they are.
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

constexpr InstructionLine kPage4[] = {
    {5, 20, "In two players mode player 1 always"},    {5, 30, "plays on the right side while"},
    {5, 40, "player 2 plays on the left side."},       {5, 60, "On the score screen and upgrades menu"},
    {5, 70, "each player uses HIS or HER keys to"},    {5, 80, "navigate/confirm."},
    {5, 100, "In story mode each stage is consisted"}, {5, 110, "of three waves of enemies. After you"},
    {5, 120, "destroy all three waves a vortex will"}, {5, 130, "appear near the sun(sky blue mark in"},
    {5, 140, "the mini map). All you need to do is"},  {5, 150, "to pass through this vortex."},
};

constexpr InstructionLine kPage5[] = {
    {5, 20, "Some destroyed ships leave energy"},
    {5, 30, "modules. Be sure to collect all of"},
    {5, 40, "them since they are used to repair"},
    {5, 50, "the shield and upgrade the ship"},
    {5, 60, "after every stage. A warning here."},
    {5, 70, "The amount of energy modules is not"},
    {5, 80, "doubled in two players mode(although"},
    {5, 90, "there is more of them) so you will"},
    {5, 100, "have to learn to share."},
    {5, 120, "After every stage you score will be"},
    {5, 130, "deducted by the number of seconds it"},
    {5, 140, "took you to complete it divided by"},
    {5, 150, "two, and by the number of shots you"},
    {5, 160, "fired divided by four. But, it will"},
    {5, 170, "also be increased by your shield"},
    {5, 180, "power times four."},
};

constexpr InstructionLine kPage6[] = {
    {5, 20, "Your weapon is connected with the"},   {5, 30, "weapon battery which prevents you"},
    {5, 40, "to hold fire constantly. If your"},    {5, 50, "weapon battery completely depletes"},
    {5, 60, "the ratio of your fire will be very"}, {5, 70, "low. Weapon battery is recharged"},
    {5, 80, "quite fast but this feature will"},    {5, 90, "count in longer attacks and will"},
    {5, 100, "force you to retreat, trust me."},    {5, 120, "The following is the list of"},
    {5, 130, "upgrades and their effect."},
};

constexpr InstructionLine kPage7[] = {
    {5, 20, "Weapon upgrade: Every upgrade"},
    {5, 30, "results in another set of cannons."},
    {5, 40, "A warning here. Your ship can carry"},
    {5, 50, "only 2 cannons. Front will be always"},
    {5, 60, "mounted so be sure that you want to,"},
    {5, 70, "for example, replace the back cannon"},
    {5, 80, "with side cannons. Every cannon"},
    {5, 90, "set will require different tactic"},
    {5, 100, "from you when attacking."},
    {5, 120, "Turning upgrade: With every upgrade"},
    {5, 130, "your turning speed will increase."},
    {5, 150, "Engine upgrade: This upgrade increases"},
    {5, 160, "ship's acceleration and maximum reverse."},
    {5, 170, "speed. Probably the least beneficial"},
    {5, 180, "upgrade."},
};

constexpr InstructionLine kPage8[] = {
    {5, 20, "Shield upgrade: With this upgrade"},    {5, 30, "you receive a new shield with new"},
    {5, 40, "and higher maximum hit value. Since"},  {5, 50, "with this upgrade you are replacing"},
    {5, 60, "the old shield with a new one you"},    {5, 70, "will have 100% shield power!"},
    {5, 80, "This is very important for you to"},    {5, 90, "know. Don't spend your reserve energy"},
    {5, 100, "on repairing the old shield if you"},  {5, 110, "are just about to construct a new one."},
    {5, 130, "Battery upgrade: This upgrade makes"}, {5, 140, "your battery to last longer in"},
    {5, 150, "full fire before depleting."},
};

// Laid out around the screen picture drawn under this page: x 5 and 12 on the left, x 190 beside
// the mini map.
constexpr InstructionLine kPage9[] = {
    {5, 54, "Your location relative"},  {5, 64, "to the center of the map"},
    {5, 74, "(the sun is always near"}, {5, 84, "the center)"},
    {12, 139, "This is you(I just"},    {12, 149, "want to be sure"},
    {12, 159, "Gorvanth gets it :P)"},  {190, 120, "The mini map:"},
    {190, 130, "Red - enemies"},        {190, 140, "Orange - planets"},
    {190, 150, "Yellow - sun"},         {190, 160, "Green - you"},
    {190, 170, "Cyan - the other"},     {190, 180, "       player"},
};

constexpr InstructionLine kPage10[] = {
    {5, 20, "How to play Quellmar?"},
    {5, 40, "Using the map is imperative for a"},
    {5, 50, "success in this game. Use it to"},
    {5, 60, "position yourself toward an enemy and"},
    {5, 70, "on the critical distance, which is for"},
    {5, 80, "you to learn and discover, start"},
    {5, 90, "shooting and dodge, left or right. If"},
    {5, 100, "you miss, turn around and try to hit"},
    {5, 110, "the enemy before it comes for"},
    {5, 120, "another attack. With faster"},
    {5, 130, "enemies it will become harder to get"},
    {5, 140, "behind them but that's why you have"},
    {5, 150, "upgrades."},
    {5, 170, "Standing still is not a way to win in"},
    {5, 180, "this game(it only works with one type"},
    {5, 190, "of enemy ships)."},
};

constexpr InstructionLine kPage11[] = {
    {5, 10, "Running in front of an enemy ship is"},
    {5, 20, "also not a way to win in this game."},
    {5, 30, "Don't start dodging when the enemy is"},
    {5, 40, "right in front of you. You have to do"},
    {5, 50, "it sooner. Also, have in mind that"},
    {5, 60, "there are several kinds of behavior"},
    {5, 70, "of enemy ships in the game."},
    {5, 90, "Your ship is the fastest in the game"},
    {5, 100, "and use this to your advantage. Run"},
    {5, 110, "from groups of enemies that are too"},
    {5, 120, "wide and difficult to get behind. Run"},
    {5, 130, "and try again from another direction."},
    {5, 150, "Try to pickup every energy module. If"},
    {5, 160, "you have to leave one behind because"},
    {5, 170, "it's in the heart of a large group of"},
    {5, 180, "enemies write down your location if"},
    {5, 190, "necessary. That's why you have the"},
    {5, 200, "pause/escape key."},
};

constexpr InstructionLine kPage12[] = {
    {5, 10, "How to play head on head?"},
    {5, 30, "Since I didn't have anyone to play this"},
    {5, 40, "mode with I don't know how much it's"},
    {5, 50, "fun and playable. Just a note here"},
    {5, 60, "that destroying enemy ships is only"},
    {5, 70, "beneficial in the sense that some of"},
    {5, 80, "them drop energy modules."},
    {5, 100, "Red energy modules repair your shield"},
    {5, 110, "while green energy modules give you"},
    {5, 120, "an upgrade(shield upgrades are not"},
    {5, 130, "included). Again, this only applies"},
    {5, 140, "on head on head mode."},
    {5, 160, "In this mode there is no stages and"},
    {5, 170, "the game ends when one or both of the"},
    {5, 180, "players get destroyed."},
};

// N comes from the array's type, so a page's count always equals its number of lines.
template <size_t N>
constexpr InstructionPage Page(const InstructionLine (&lines)[N]) {
  return {lines, static_cast<int>(N)};
}

// The empty entry at index 0 lets page n be kPages[n] for n 1..12 and gives InstructionPageAt its
// fallback.
constexpr InstructionPage kPages[kInstructionPageCount + 1] = {
    {nullptr, 0}, Page(kPage1), Page(kPage2), Page(kPage3),  Page(kPage4),  Page(kPage5),  Page(kPage6),
    Page(kPage7), Page(kPage8), Page(kPage9), Page(kPage10), Page(kPage11), Page(kPage12),
};

// The page with the picture of the game screen: it has no page number.
constexpr int kPicturePage = 9;

// n indexes kPages unchecked, so it must already lie within 1..kInstructionPageCount.
void DrawInstructionPage(int n) {
  if (n == kPicturePage) {
    // The picture goes in first and unmasked, so the page text lands on top of it.
    platform::PutImageOpaque(0, 0, render::images.screen_capture[3].Data());
    platform::FillBox(249, 179, 395, 235, 0);  // room for the mini map at full resolution
  }
  if (n == kControlsPage) {
    // Built anew every frame from the current controls, so changed keys show without reopening the
    // pager.
    for (const PageLine& line : ControlsPageLines(input::controls))
      render::DrawText(line.text, line.x, line.y, 0, 42);
  } else {
    const InstructionPage& page = kPages[n];
    for (int i = 0; i < page.count; ++i)
      render::DrawText(page.lines[i].text, page.lines[i].x, page.lines[i].y, 0, 42);
  }
  // The picture page keeps its index 9 in the numbering; only its label is not drawn.
  if (n != kPicturePage) render::DrawText(PageNumberText(n), 112, 228, 0, 42);
}

}  // namespace

// Any n outside 1..12, 0 and negatives included, gives the empty page rather than reading past the
// array.
const InstructionPage& InstructionPageAt(int n) {
  return kPages[n >= 1 && n <= kInstructionPageCount ? n : 0];
}

std::vector<PageLine> ControlsPageLines(const input::Controls& controls) {
  // The rows that name no key are the default page's own.
  std::vector<PageLine> lines;
  const InstructionPage& page = kPages[kControlsPage];
  // Copying every default row first keeps the rows that name no key, such as "Player 1:" and the
  // ESC row.
  for (int i = 0; i < page.count; ++i)
    lines.push_back({page.lines[i].x, page.lines[i].y, page.lines[i].text});
  for (const ControlsRow& row : kControlsRows) {
    // Example: player 1's Left on the left arrow gives "LEFT ARROW KEY - rotate the ship" at y 60
    // and, at y 70, 17 spaces (the width of "LEFT ARROW KEY - ") before "counter-clockwise".
    const std::string key = PageKeyName(controls.keys[row.player][row.action]);
    const std::string text =
        row.continued ? std::string(key.size() + 3, ' ') + row.words : key + " - " + row.words;
    // Each kControlsRows entry replaces exactly one default row because every y in kPage3 is
    // distinct.
    for (PageLine& line : lines)
      if (line.y == row.y) line.text = text;
  }
  return lines;
}

std::string PageNumberText(int n) {
  char text[32];
  // Two digits with a leading zero, so page 3 reads "Page 03 of 12"; the total is part of the
  // format, not taken from kInstructionPageCount.
  std::snprintf(text, sizeof text, "Page %02d of 12", n);
  return text;
}

int TurnInstructionPage(int n) {
  // A page turns only while the latch is 1; clearing it means a held key turns one page until
  // RearmLatch sets the latch again.
  if (input::KeyDown(platform::kKeyLeft) && front.key_latch == 1) {
    front.key_latch = 0;
    // Clamped, not wrapped: Left on page 1 stays on page 1.
    if (--n < 1) n = 1;
  }
  // With both arrows down in one frame, Left has already cleared the latch, so only Left acts.
  if (input::KeyDown(platform::kKeyRight) && front.key_latch == 1) {
    front.key_latch = 0;
    if (++n > kInstructionPageCount) n = kInstructionPageCount;
  }
  return n;
}

void RunInstructions() {
  // The pager always opens at page 1.
  int n = 1;
  for (;;) {
    BeginStarFrame();
    n = TurnInstructionPage(n);
    DrawInstructionPage(n);
    render::Scale2xUpscale();
    // Drawn after the upscale, so its position is in the upscaled frame's coordinates, into the
    // box cleared earlier.
    if (n == kPicturePage) render::DrawRotatedOpaque(560, 420, render::images.story_pictures[9].Data(), 0);
    render::EndScreenFrame(kScorePeriod, false, true);
    // Only Left and Right use the latch here; Escape is read directly.
    RearmLatch({platform::kKeyLeft, platform::kKeyRight});
    // Tested after the frame ends, so this frame's page is on screen when the slide-out starts.
    if (input::KeyDown(platform::kKeyEsc)) {
      render::TransitionOut();
      return;
    }
  }
}

}  // namespace frontend
