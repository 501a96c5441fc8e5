/*
 * Plays the story screens as timed pages. A page counter advances with the tick counter. PageAt
 * picks the latest page whose start the counter has reached, its six lines are copied into
 * front.story_lines, and DrawStoryPage lays out the picture and text before the frame ends. The
 * intro and the boss story share one loop and differ only in their page table, end value,
 * screenshot flag and whether a one-player game stops early.
 */
#include "frontend/front_state.h"
#include "frontend/screen_common.h"
#include "frontend/screens.h"
#include "input/keyboard.h"
#include "pilot/screen_up.h"
#include "platform/draw.h"
#include "render/images.h"
#include "render/present.h"
#include "render/text.h"
#include "state/world.h"

namespace frontend {
namespace {

// A table of these must list pages in rising order of first, because PageAt stops scanning at the
// first page that starts later than the counter.
struct StoryPage {
  int first;    // the page shows from this value of the page counter on
  int picture;  // story_pictures slot
  // Always six entries: an empty string leaves that line blank, and all six are copied to the
  // screen every frame.
  const char* lines[6];
};

constexpr StoryPage kIntroPages[] = {
    {0,
     1,
     {"In was a long journey for you, but you", "were eager to come home after 2 years",
      "of pilgrimage in the Scion Temples.", "", "", ""}},
    {100,
     1,
     {"You missed your mother and father and", "the news of the Transvision technology",
      "changing the Republic made you only", "more restless in the seat of your", "faithful Aynar Claw.",
      ""}},
    {220,
     2,
     {"In order to shorten your trip you", "decided to take your ship through the",
      "Black Passage. It was a well know fact", "that many ships disappeared while",
      "traveling through that sector, but you", "were too excited to think rationally."}},
    {340,
     3,
     {"Just in the heart of the region known", "as the Black Passage, a huge sky blue",
      "Vortex appeared in front of your ship", "and even before you had a chance to",
      "react, your ship was pulled inside.", ""}},
    {470,
     4,
     {"Only few moments later, you were", "out of the Vortex but transported",
      "in a distant part of the universe,", "near an unknown star system.", "", ""}},
    {570,
     4,
     {"You were surprised to discover that", "some strange force was effecting your",
      "ship and preventing you to leave the", "star system.", "", ""}},
    {670,
     4,
     {"On the top of that, the system was", "filled with various alien space crafts,",
      "unwilling to communicate and only", "interested to scavenge the wreck", "of your ship.", ""}},
    {790,
     4,
     {"You were left with no other choice", "but to fight for survival and hope you",
      "will find a way to escape this cage.", "This QUELLMAR!", "", ""}},
    // Two-player games only: a one-player intro ends where this page would start.
    {890,
     5,
     {"Luckily, you discovered that another", "member of your race, who arrived there",
      "there only few hours before, was also", "trapped. Together, you might have",
      "better chances against the growing", "armada of alien ships."}},
};
// The intro runs until the counter reaches this, so in a two-player game the last page shows from
// 890 to 1049.
constexpr int kIntroEnd = 1050;
// One below the last page's start of 890, so a one-player intro stops while the eighth page is
// still showing and never draws the two-player page.
constexpr int kIntroOnePlayerEnd = 889;

constexpr StoryPage kBossPages[] = {
    {0,
     6,
     {"As your were traveling through the", "last vortex you noticed a strange",
      "source of energy in front of the", "ship, constantly moving forward.", "", ""}},
    {100,
     6,
     {"Since you were desperate and tired", "of the constant battles and jumps",
      "into unknown, you decided to", "fire a projectile in the center",
      "of the vortex and hope for the best.", ""}},
    {220,
     7,
     {"After a white flash you were back", "in normal space but apparently", "nowhere. Your location sensors",
      "were completely deaf.", "", ""}},
    {310,
     7,
     {"Only thing detectable by your sensors", "is a source of high energy just",
      "nearby, surrounded by several moving", "objects, probably space crafts.",
      "They are not answering your hails.", "This should be interesting."}},
};
// The boss story's last page, starting at 310, stays up until the counter reaches this.
constexpr int kBossEnd = 450;

// Scans forward while the next page has already started. For example, p = 250 in the intro passes
// the starts 100 and 220 but not 340, so the third page (picture 2) is returned; any p below the
// second page's start gives page 0.
template <size_t N>
const StoryPage& PageAt(const StoryPage (&pages)[N], int p) {
  size_t page = 0;
  while (page + 1 < N && pages[page + 1].first <= p) ++page;
  return pages[page];
}

// The page is laid out on the 640-wide page, then its middle 321 x 241 is moved to the corner
// and enlarged.
void DrawStoryPage(int picture) {
  // The picture's corner lies inside the region grabbed below at 160..480 by 0..240.
  platform::PutImageOpaque(242, 15, render::images.story_pictures[picture].Data());
  // The six lines go at y 130 to 180, ten apart, inside the grabbed height; story_lines is used
  // from index 1 to 6.
  for (int j = 1; j <= 6; ++j)
    render::DrawTextDim(front.story_lines[j], 0, static_cast<float>(120 + 10 * j), 0, 1, 0);
  render::DrawTextDim("ESC TO SKIP", 165, 225, 0, 0, 0);
  // view_capture[1] serves as scratch for the grab, so whatever it held before is overwritten.
  platform::ImageBuffer& copy = render::images.view_capture[1];
  platform::GrabImage(160, 0, 480, 240, copy);
  platform::PutImageOpaque(0, 0, copy.Data());
  render::Scale2xUpscale();
}

template <size_t N>
void RunStoryPages(const StoryPage (&pages)[N], int end, bool screenshots, bool one_player_jump) {
  pilot::ScreenUp(pilot::Screen::kStory);
  // The counter starts at 0, so the first page, whose first is 0, shows at once.
  int p = 0;
  for (;;) {
    StepTick5Pair();
    if (state::world.tick5 == 2) ++p;  // one step every second frame
    render::SelectPages();
    render::ClearScreen(0);
    const StoryPage& page = PageAt(pages, p);
    // Copied every frame, since the page can change from one frame to the next.
    for (int j = 1; j <= 6; ++j) front.story_lines[j] = page.lines[j - 1];
    // p rises by at most one per frame, so it meets 889 exactly. Jumping to end lets this frame
    // still draw the current page and then leaves at the check below.
    if (one_player_jump && state::world.player_count == 1 && p == kIntroOnePlayerEnd) p = end;
    DrawStoryPage(page.picture);
    // screenshots is passed through: true for the intro, false for the boss story.
    render::EndScreenFrame(kStoryPeriod, false, screenshots);
    // Esc and the end value are read only after the frame has been shown, so the page drawn this
    // frame is seen before the loop leaves.
    if (input::KeyDown(platform::kKeyEsc) || p >= end) break;
  }
  render::TransitionOut();
  // Waits for Esc to be let go, so an Esc held to skip is not read again by the next screen.
  WaitForRelease(platform::kKeyEsc);
}

}  // namespace

// The intro allows screenshots and stops a one-player game at kIntroOnePlayerEnd.
void RunStoryIntro() { RunStoryPages(kIntroPages, kIntroEnd, true, true); }

// The boss story takes no screenshots and shows all four pages whatever the player count.
void RunBossStory() { RunStoryPages(kBossPages, kBossEnd, false, false); }

}  // namespace frontend
