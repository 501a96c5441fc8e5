// The instructions pager: page turning within 1..12 with the latch, the page number, page 9's
// picture, and a fresh start on every visit.
#include "frontend/instructions.h"

#include <string_view>

#include "frontend/screens.h"
#include "frontend_fixture.h"
#include "input/controls.h"
#include "platform/draw.h"
#include "platform/key_names.h"
#include "render/images.h"

namespace frontend_test {
namespace {

using frontend::front;

TEST(FrontendInstructionPages, TurnWithinOneToTwelveOncePerPress) {
  input::ResetKeyboard();
  front.key_latch = 1;
  input::SetKey(platform::kKeyLeft, true);
  EXPECT_EQ(frontend::TurnInstructionPage(1), 1);
  front.key_latch = 1;
  input::SetKey(platform::kKeyLeft, false);
  input::SetKey(platform::kKeyRight, true);
  EXPECT_EQ(frontend::TurnInstructionPage(12), 12);
  front.key_latch = 1;
  int page = frontend::TurnInstructionPage(3);
  page = frontend::TurnInstructionPage(page);  // still held, latch closed
  EXPECT_EQ(page, 4);
  input::ResetKeyboard();
  EXPECT_EQ(frontend::PageNumberText(1), "Page 01 of 12");
  EXPECT_EQ(frontend::PageNumberText(12), "Page 12 of 12");
  for (int n = 1; n <= frontend::kInstructionPageCount; ++n) {
    const frontend::InstructionPage& p = frontend::InstructionPageAt(n);
    EXPECT_GE(p.count, 11) << n;
    for (int i = 0; i < p.count; ++i) EXPECT_LT(p.lines[i].y, 228) << n;  // clear of the page number
  }
  EXPECT_EQ(frontend::InstructionPageAt(13).count, 0);
}

TEST(FrontendInstructionPages, TheControlsPageNamesTheKeysInEffectInItsLayout) {
  input::Controls keys;
  keys.Reset();
  // The default keys give the page as it always read.
  const frontend::InstructionPage& page = frontend::InstructionPageAt(3);
  std::vector<frontend::PageLine> lines = frontend::ControlsPageLines(keys);
  ASSERT_EQ(lines.size(), static_cast<size_t>(page.count));
  for (int i = 0; i < page.count; ++i) {
    EXPECT_EQ(lines[i].x, page.lines[i].x);
    EXPECT_EQ(lines[i].y, page.lines[i].y);
    EXPECT_EQ(lines[i].text, page.lines[i].text);
  }
  // Moved keys: their names, the continuation lines indented under the words.
  keys.keys[1][input::kActionThrust] = platform::ScanCodeOfKeyName(std::string_view("W"));
  keys.keys[1][input::kActionLeft] = platform::ScanCodeOfKeyName(std::string_view("A"));
  keys.keys[2][input::kActionLeft] = platform::kKeyLeft;
  keys.keys[2][input::kActionFire] = platform::ScanCodeOfKeyName(std::string_view("Space"));
  lines = frontend::ControlsPageLines(keys);
  ASSERT_EQ(lines.size(), static_cast<size_t>(page.count));
  auto at = [&](float y) {
    for (const frontend::PageLine& line : lines)
      if (line.y == y) return line.text;
    return std::string("(none)");
  };
  EXPECT_EQ(at(40), "W - forward engines");
  EXPECT_EQ(at(50), "DOWN ARROW KEY - backward engines");
  EXPECT_EQ(at(60), "A - rotate the ship");
  EXPECT_EQ(at(70), "    counter-clockwise");
  EXPECT_EQ(at(150), "LEFT ARROW KEY - rotate the ship");
  EXPECT_EQ(at(160), "                 counter-clockwise");
  EXPECT_EQ(at(180), "SPACE - fire cannon(s)");
  EXPECT_EQ(at(200), "ESC - abort game/pause");
}

class FrontendInstructions : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    render::sheets.charset1 = BlockFont();
    // The mini-map picture: colour 77 all over.
    platform::ImageBuffer& minimap = render::images.story_pictures[9];
    minimap.Create(57, 57);
    std::fill(minimap.bytes.begin() + 4, minimap.bytes.end(), static_cast<uint8_t>(77));
  }
  // The last frame drawn before ESC (the slide-out keeps it in picture slot 4).
  int LastFrameAt(int x, int y) {
    const platform::ImageBuffer& frame = render::images.backgrounds[4];
    return frame.bytes[4 + static_cast<size_t>(y) * 640 + x];
  }
  void Visit(int rights) {
    std::string script;
    int t = 1500;
    for (int i = 0; i < rights; ++i, t += 100)
      script += std::to_string(t) + " down Right\n" + std::to_string(t + 50) + " up Right\n";
    script += std::to_string(t + 500) + " down Esc\n" + std::to_string(t + 600) + " up Esc\n";
    input::ResetKeyboard();  // nothing held over from the last visit
    front.key_latch = 0;
    render::presentation.transition_pending = 1;
    Script(script);
    frontend::RunInstructions();
  }
};

TEST_F(FrontendInstructions, TheControlsPageShowsTheKeysOfTheControlsFile) {
  // The last lit column of the row at y = 40 (player 1's thrust) on page 3.
  auto thrust_line_end = [this] {
    int last = -1;
    for (int x = 0; x < 640; ++x)
      if (LastFrameAt(x, 2 * 40 + 1)) last = x;
    return last;
  };
  Visit(2);
  EXPECT_EQ(thrust_line_end(), 2 * (5 + 4 * 30) - 1);  // "UP ARROW KEY - forward engines"
  input::controls.keys[1][input::kActionThrust] = platform::ScanCodeOfKeyName(std::string_view("W"));
  Visit(2);
  input::controls.Reset();
  EXPECT_EQ(thrust_line_end(), 2 * (5 + 4 * 19) - 1);  // "W - forward engines"
}

TEST_F(FrontendInstructions, PageNineShowsTheMiniMapAndNoPageNumber) {
  Visit(8);
  EXPECT_EQ(LastFrameAt(560, 420), 77);                 // at full resolution inside the black box
  EXPECT_EQ(LastFrameAt(2 * 112 + 1, 2 * 228 + 1), 0);  // no page number
  Visit(0);                                             // a new visit starts on page 1
  EXPECT_NE(LastFrameAt(2 * 112 + 1, 2 * 228 + 1), 0);
  EXPECT_NE(LastFrameAt(560, 420), 77);
  // Page 11 has a line at y = 200, page 12 none: Right past the last page stays on page 12.
  Visit(10);
  EXPECT_NE(LastFrameAt(11, 401), 0);
  Visit(20);
  EXPECT_EQ(LastFrameAt(11, 401), 0);
  EXPECT_NE(LastFrameAt(2 * 112 + 1, 2 * 228 + 1), 0);
}

}  // namespace
}  // namespace frontend_test
