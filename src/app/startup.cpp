/*
 * Brings the program up and takes it down. OpenGame resets the shared state, reads the settings,
 * opens the screen, loads the sprite sheets and cuts the art into the image buffers later screens
 * draw from. SeedGame then seeds the random source and builds both star fields, so the stars
 * follow from the seed alone. Startup calls OpenGame and then SeedGame. RunLogoScreen borrows the
 * minimap and view-capture buffers as scratch for the logo pieces, and Shutdown frees the sheets
 * and buffers before ending the process with the exit reporter's code.
 */
#include "app/startup.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/audio.h"
#include "app/resources.h"
#include "pilot/pilot_state.h"
#include "platform/clock.h"
#include "platform/draw.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "render/effects.h"
#include "render/images.h"
#include "render/palette_convert.h"
#include "render/present.h"
#include "render/sheet.h"
#include "state/world.h"

namespace app {
namespace {

using platform::Random;
using render::images;

// Null until SetExitReporter is called; Shutdown then exits with 0.
ExitReporter exit_reporter = nullptr;
// -1 keeps the display flags read from the settings file.
int display_override = -1;

void LoadSheets() {
  render::Sheets& s = render::sheets;
  OpenSheet(s.main, "Graphics/main.spr");
  OpenSheet(s.misc1, "Graphics/misc1.spr");
  OpenSheet(s.misc2, "Graphics/misc2.spr");
  OpenSheet(s.ships, "Graphics/ships.spr");
  OpenSheet(s.projs, "Graphics/projs.spr");
  OpenSheet(s.charset1, "Graphics/charset1.fnt");
  OpenSheet(s.planets, "Graphics/planets.spr");
  OpenSheet(s.pickups, "Graphics/pickups.spr");
}

// The tables are used from index 1. Background slots start at size 0 with a fixed capacity, ready
// to be filled later.
void CreateImageBuffers() {
  images.view_capture[1].Create(580, 450);
  images.view_capture[2].Create(580, 450);
  images.screen_capture[1].Create(640, 480);
  images.screen_capture[2].Create(640, 480);
  images.screen_capture[3].Create(321, 241);
  images.minimap_image[1].Create(120, 120);
  images.minimap_image[2].Create(120, 120);
  for (int i = 1; i <= 7; ++i) images.shop_icons[i].Create(100, 100);
  for (int i = 1; i <= 9; ++i) images.story_pictures[i].Create(160, 160);
  for (int slot = 1; slot <= 5; ++slot)
    images.backgrounds[slot].CreateWithCapacity(0, 0, render::kBackgroundSlotBytes);
}

struct Cut {
  int x1, y1, x2, y2;
  platform::ImageBuffer* into;
};

// LoadPicture puts the file on the page, and every cut grabs its rectangle from that same picture.
void CutPicture(const char* file, std::initializer_list<Cut> cuts) {
  LoadPicture(file);
  for (const Cut& c : cuts) platform::GrabImage(c.x1, c.y1, c.x2, c.y2, *c.into);
}

void CutBackgrounds() {
  auto& bg = images.backgrounds;
  auto& icons = images.shop_icons;
  auto& story = images.story_pictures;
  CutPicture("Graphics/QUELLMAR.BGR", {{0, 0, 319, 239, &bg[1]}});
  CutPicture("Graphics/UPGRADESCR.BGR", {{0, 0, 319, 239, &bg[5]},
                                         {1, 1, 74, 80, &icons[1]},
                                         {76, 1, 149, 80, &icons[2]},
                                         {151, 1, 224, 80, &icons[3]},
                                         {226, 1, 299, 80, &icons[4]},
                                         {1, 82, 74, 161, &icons[5]},
                                         {76, 82, 149, 161, &icons[6]}});
  CutPicture("Graphics/SCSTORY1.BGR", {{0, 4, 157, 102, &story[1]},
                                       {159, 4, 316, 102, &story[2]},
                                       {0, 104, 157, 202, &story[3]},
                                       {159, 104, 316, 202, &story[4]}});
  CutPicture("Graphics/SCSTORY2.BGR",
             {{0, 4, 157, 102, &story[5]}, {159, 4, 316, 102, &story[6]}, {0, 104, 157, 202, &story[7]}});
  // ENDGAME is cut from a cleared page, so nothing of the story pictures shows through.
  render::ClearScreen(0);
  CutPicture("Graphics/ENDGAME.BGR", {{0, 0, 188, 112, &story[8]}});
  CutPicture("Graphics/GAMESCRN.BGR",
             {{0, 0, 319, 239, &images.screen_capture[3]}, {249, 179, 305, 235, &story[9]}});
}

// Blanks two page rows for every second i. With first 1 it blanks rows 95-96, 99-100 and so on up
// to 271-272. With first 0 it blanks 93-94, 97-98 and so on. Each band copy keeps the rows the
// other loses.
void FillBandRows(int first, int last) {
  for (int i = first; i <= last; i += 2) platform::FillBox(0, 2 * i + 93, 640, 2 * i + 94, 0);
}

}  // namespace

void SetExitReporter(ExitReporter reporter) { exit_reporter = reporter; }

// Three random draws per star in a fixed order, so the same seed gives the same field. Stars 1 to
// 400 take the smaller range and the colours from 166, the rest the wider range and from 165.
void BuildStars() {
  for (int i = 1; i <= state::kStarCount; ++i) {
    state::Star& star = state::world.stars[i];
    const bool far = i <= 400;
    star.x = static_cast<float>(platform::RandomInt(far ? 700 : 1300) + 1);
    star.y = static_cast<float>(platform::RandomInt(far ? 700 : 1300) + 1);
    star.colour = far ? platform::RandomInt(7) + 166 : platform::RandomInt(6) + 165;
  }
}

void SetDisplayOverride(int display_flags) { display_override = display_flags; }

// A bright_palette of 1 selects BRIGHT, and any other value of 0 or more selects NORMAL.
void UseStartSettings(const input::StartSettings& start) {
  state::Settings& s = state::settings;
  if (start.sfx_volume >= 0) s.sfx_volume = start.sfx_volume;
  if (start.music_volume >= 0) s.music_volume = start.music_volume;
  if (start.bright_palette >= 0) s.palette_name = start.bright_palette == 1 ? "BRIGHT" : "NORMAL";
  if (start.graphic_mode >= 0) s.graphic_mode = start.graphic_mode;
  if (start.game_speed >= 0) s.game_speed = start.game_speed;
}

// Compares the current values with a default-constructed Settings, counting a NORMAL palette as 0.
// When all five match, it returns a default StartSettings rather than the values.
input::StartSettings StartSettingsInEffect() {
  const state::Settings& s = state::settings;
  const input::StartSettings now = {s.sfx_volume, s.music_volume, s.palette_name == "BRIGHT" ? 1 : 0,
                                    s.graphic_mode, s.game_speed};
  const state::Settings own;
  const input::StartSettings game = {own.sfx_volume, own.music_volume, 0, own.graphic_mode, own.game_speed};
  return now == game ? input::StartSettings() : now;
}

bool OpenGame() {
  // The settings' and presentation's start values (speed, volumes, palette, graphic mode, the
  // minimap's place, the first screenshot's number) come from their Reset(); only the display
  // flags are read.
  state::world.Reset();
  state::settings.Reset();
  images.Reset();
  render::presentation.Reset();
  pilot::pilot_state.Reset();
  ReadSettings();
  // Applied after ReadSettings so the command line wins over the file.
  if (display_override >= 0) state::settings.display_flags = display_override;
  // A headless run goes on even when the screen cannot be opened.
  if (!platform::OpenScreen(state::settings.display_flags, render::PagePixelLoops()) &&
      !platform::IsHeadless())
    return false;
  platform::SetWorkPage(1);
  platform::SetVisiblePage(0);
  platform::HideMousePointer();
  LoadSheets();
  CreateImageBuffers();
  render::SelectPages();
  CutBackgrounds();
  render::ClearScreen(0);
  LoadPalette("Graphics/normal.pal");
  return true;
}

void SeedGame(uint64_t seed) {
  platform::SeedRandom(seed);
  render::BuildMenuStars(state::world.menu_stars);
  BuildStars();
}

bool Startup(uint64_t seed) {
  if (!OpenGame()) return false;
  SeedGame(seed);
  return true;
}

void RunLogoScreen() {
  auto& title = images.minimap_image[1];
  auto& lower_line = images.minimap_image[2];
  auto& band_odd = images.view_capture[1];
  auto& band_even = images.view_capture[2];
  // Starts the pacing clock here so the first PaceFrame measures from the logo's start.
  render::presentation.last_frame_time = platform::Now();

  LoadPicture("Graphics/LOGO.BMP");
  platform::GrabImage(207, 36, 435, 75, title);
  platform::GrabImage(180, 366, 460, 386, lower_line);
  FillBandRows(1, 89);
  platform::GrabImage(50, 95, 590, 269, band_odd);
  // Reloaded so the second set of stripes is blanked on an unmarked copy.
  LoadPicture("Graphics/LOGO.BMP");
  FillBandRows(0, 90);
  platform::GrabImage(50, 95, 590, 269, band_even);
  render::ClearScreen(0);

  // The title falls 2 rows a frame from -60 to 35, which takes 48 frames. The band then swings
  // around limit: vel grows by 1 a frame up to max_vel, and each reversal past 610 or below 570
  // lowers max_vel by one until it reaches 1.
  int top_y = -60, bottom_y = 490, pos = 0, vel = 5, limit = 610, dir = 1, max_vel = 5, done = 0;
  while (done <= 90) {
    render::SelectPages();
    render::ClearScreen(0);
    top_y = std::min(top_y + 2, 35);
    // The lower line rises only once the swing has settled at exactly 590. done then counts the
    // frames it holds at 320, and the loop ends after 91 of them.
    if (max_vel == 1 && pos == 590) {
      bottom_y -= 2;
      if (bottom_y < 320) {
        bottom_y = 320;
        ++done;
      }
    }
    // Waits until the title has landed before the band swings.
    if (top_y == 35 && (max_vel > 1 || pos != 590)) {
      if (dir == 1 && vel < max_vel) vel = static_cast<int>(std::nearbyint(vel + 0.9));
      if (dir == -1 && vel > -max_vel) vel = static_cast<int>(std::nearbyint(vel - 0.9));
      pos += vel;
      if (pos > limit && dir == 1) {
        dir = -1;
        if (max_vel > 1) --max_vel;
      }
      if (pos < limit - 40 && dir == -1) {
        dir = 1;
        if (max_vel > 1) --max_vel;
      }
    }
    platform::PutImageOpaque(207, top_y, title.Data());
    platform::PutImageOpaque(180, bottom_y, lower_line.Data());
    // At pos 590 both halves sit at x 50, where they were cut, so the interleaved stripes form the
    // whole band.
    platform::PutImageTransparent(pos - 540, 95, band_odd.Data());
    platform::PutImageTransparent(640 - pos, 95, band_even.Data());
    // Alternates the page drawn on each frame.
    render::presentation.work_page ^= 1;
    render::PaceFrame(1.0 / 60.0);
  }
  render::TransitionOut();
  // The logo's colours stay until the options screen changes the palette; a BRIGHT start changes
  // it here.
  if (state::settings.palette_name == "BRIGHT") LoadPalette("Graphics/bright.pal");
}

void Shutdown() {
  render::Sheets& s = render::sheets;
  for (render::SpriteSheet* sheet :
       {&s.main, &s.misc1, &s.misc2, &s.ships, &s.projs, &s.charset1, &s.planets, &s.pickups}) {
    // Sheets without a release function are skipped.
    if (sheet->release) sheet->release(*sheet);
  }
  images.view_capture[1].Destroy();
  images.view_capture[2].Destroy();
  images.minimap_image[1].Destroy();
  images.minimap_image[2].Destroy();
  for (int i = 1; i <= 3; ++i) images.screen_capture[i].Destroy();
  for (int i = 1; i <= 7; ++i) images.shop_icons[i].Destroy();
  for (int i = 1; i <= 9; ++i) images.story_pictures[i].Destroy();
  FinishAudio();
  // The reporter runs before the screen closes, and its return value becomes the process exit
  // code.
  const int code = exit_reporter ? exit_reporter() : 0;
  platform::CloseScreen();
  std::exit(code);
}

}  // namespace app
