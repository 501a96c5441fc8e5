#include "game/view.h"

#include <cmath>

#include "game/hud.h"
#include "game/ship.h"
#include "platform/draw.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "render/images.h"
#include "render/present.h"
#include "render/rotate.h"
#include "render/sheet.h"
#include "state/numbers.h"
#include "state/world.h"

namespace game {
namespace {

using render::images;
using state::CelestialBody;
using state::kCelestialCount;
using state::kWrapOffsets;
using state::PlayerShip;
using state::settings;
using state::Star;
using state::world;

constexpr int kVortexCatchDistance = 20;
constexpr float kStarCopyReach = 300;  // star copies further than this from the ship are skipped

// A star's pixel, or its cross (two three-pixel lines) with a brighter centre, each pixel clipped
// to the page on its own: the field draws thousands a frame, so they are written here directly.
void PlotStar(uint8_t* page, int cx, int cy, int colour, bool cross) {
  const auto plot = [page](int x, int y, int c) {
    if (x >= 0 && y >= 0 && x < platform::kScreenWidth && y < platform::kScreenHeight)
      page[y * platform::kScreenWidth + x] = static_cast<uint8_t>(c);
  };
  if (cross) {
    plot(cx - 1, cy, colour);
    plot(cx + 1, cy, colour);
    plot(cx, cy + 1, colour);
    plot(cx, cy - 1, colour);
    colour += 2;
  }
  plot(cx, cy, colour);
}

void DrawStarLayer(int p, int first, int last, float divisor, bool cross) {
  const PlayerShip& ship = world.players[p];
  const float cam_x = world.camera_x[p] / divisor;
  const float cam_y = world.camera_y[p] / divisor;
  uint8_t* page = platform::WorkPage();
  // Most copies lie far from the ship. Their distance, worked out once per star as the star's own
  // plus the offset, differs from the exact one below by far less than a pixel, so a copy more than
  // a pixel beyond reach by it is beyond reach exactly: only the others are tested exactly.
  const float wrap = kWrapOffsets[1][0] / divisor;
  constexpr float kRoughReach = kStarCopyReach + 1;
  for (int i = first; i <= last; ++i) {
    const Star& star = world.stars[i];
    const float near_x = ship.view_x - (star.x - cam_x), near_y = ship.view_y - (star.y - cam_y);
    // Copies shifted right (offset +wrap) come near when near_x - wrap is small, and so on.
    const bool x_near[3] = {std::fabs(near_x) < kRoughReach, std::fabs(near_x - wrap) < kRoughReach,
                            std::fabs(near_x + wrap) < kRoughReach};
    const bool y_near[3] = {std::fabs(near_y) < kRoughReach, std::fabs(near_y - wrap) < kRoughReach,
                            std::fabs(near_y + wrap) < kRoughReach};
    const bool any_copy = x_near[1] || x_near[2] || y_near[1] || y_near[2];
    for (int w = 0; w < (any_copy ? 9 : 1); ++w) {
      const auto side = [](float offset) { return offset > 0 ? 1 : offset < 0 ? 2 : 0; };
      if (w > 0 && !(x_near[side(kWrapOffsets[w][0])] && y_near[side(kWrapOffsets[w][1])])) continue;
      const float sx = star.x + kWrapOffsets[w][0] / divisor - cam_x;
      const float sy = star.y + kWrapOffsets[w][1] / divisor - cam_y;
      // The star itself is always drawn; its copies only near the ship.
      if (w > 0 &&
          !(std::fabs(ship.view_x - sx) < kStarCopyReach && std::fabs(ship.view_y - sy) < kStarCopyReach))
        continue;
      PlotStar(page, state::RoundEven(sx), state::RoundEven(sy), star.colour, cross);
    }
  }
}

}  // namespace

void DrawStars(int p) {
  const platform::ScreenLock lock;
  // The far layer moves at a quarter of the camera's speed, the near layer at half.
  DrawStarLayer(p, 1, 400, 4, false);
  DrawStarLayer(p, 401, 800, 2, true);
}

void DrawCelestials(int p) {
  PlayerShip& ship = world.players[p];
  for (int i = 1; i <= kCelestialCount; ++i) {
    CelestialBody& body = world.celestials[i];
    if (body.active != 1) continue;
    // Spun in one pass only, so two players see the same rate as one.
    if (!(world.player_count == 2 && p == 2)) {
      body.spin += body.spin_rate;
      if (body.spin > 359) body.spin = 0;
      if (body.spin < 0) body.spin = 359;
    }
    const uint8_t* sprite = render::SheetFrame(render::sheets.planets, body.kind);
    const int cx = state::RoundEven(body.x - world.camera_x[p]);
    const int cy = state::RoundEven(body.y - world.camera_y[p]);
    for (const auto& offset : kWrapOffsets)
      render::DrawRotated(cx + static_cast<int>(offset[0]), cy + static_cast<int>(offset[1]), sprite,
                          body.spin);
    if (body.kind == state::kVortex && ship.alive != 0 && world.exit_timer[p] < 131 &&
        std::fabs(body.x - (ship.x + 10)) < kVortexCatchDistance &&
        std::fabs(body.y - (ship.y + 8)) < kVortexCatchDistance) {
      world.exit_timer[p] = 131;
      world.vortex_x = body.x;
      world.vortex_y = body.y;
      platform::PlaySound(platform::Sound::kVortexCapture, platform::PlayerSound(p));
    }
  }
}

void DrawOtherShip(int p) {
  if (world.player_count != 2) return;
  const int o = p == 1 ? 2 : 1;
  const PlayerShip& other = world.players[o];
  if (other.alive == 0) return;
  const PlayerShip& ship = world.players[p];
  const int ox = state::RoundEven(other.x - world.camera_x[p] + 10);
  const int oy = state::RoundEven(other.y - world.camera_y[p] + 8);
  // The whole view turns by p's heading later, which puts the other ship at its true angle.
  const double angle = -static_cast<double>(other.heading);
  const uint8_t* sprite = render::SheetFrame(render::sheets.main, other.frame);
  if (world.exit_timer[o] < 131) {
    if (ThrustHeld(o)) render::DrawRotated(ox, oy, render::SheetFrame(render::sheets.main, 4), angle);
    render::DrawRotated(ox, oy, sprite, angle);
  }
  if (world.exit_timer[o] > 130)
    render::DrawRotatedScaled(ox, oy, sprite, other.vortex_scale, other.vortex_scale, angle);
  // The copies across the seams are full size even while the ship shrinks into the vortex.
  for (int w = 1; w < 9; ++w) {
    const float dx = kWrapOffsets[w][0], dy = kWrapOffsets[w][1];
    if (dx > 0 && !(ship.x > 2100)) continue;
    if (dx < 0 && !(ship.x < 300)) continue;
    if (dy > 0 && !(ship.y > 2100)) continue;
    if (dy < 0 && !(ship.y < 300)) continue;
    render::DrawRotated(ox + static_cast<int>(dx), oy + static_cast<int>(dy), sprite, angle);
  }
}

void CaptureViewSquare(int p) { platform::GrabImage(100, 20, 539, 459, images.view_capture[p]); }

void CaptureBossScreen(int p) {
  if (world.stage == state::kBossStage && world.exit_timer[p] == 3)
    platform::GrabImage(100, 20, 539, 459, images.screen_capture[p]);
}

namespace {

// The part of the turned view that is shown, corners included.
struct ShownPart {
  int x1, y1, x2, y2;
};
ShownPart ShownPartOfView() {
  if (world.player_count == 2) return {240, 120, 400, 360};
  return {160, 120, 480, 360};
}

}  // namespace

void DrawRotatedView(int p) {
  const uint8_t* view = images.view_capture[p].Data();
  const float heading = world.players[p].heading;
  if (turn_whole_view) {
    render::DrawRotatedOpaque(320, 240, view, heading);
    return;
  }
  // The turned view fills the page, but only this part is captured; skipping the rest saves most
  // of the turning's work.
  const ShownPart part = ShownPartOfView();
  render::DrawRotatedOpaqueInside(320, 240, view, heading, {part.x1, part.y1, part.x2 + 1, part.y2 + 1});
}

void CaptureShownPart(int p) {
  const ShownPart part = ShownPartOfView();
  platform::GrabImage(part.x1, part.y1, part.x2, part.y2,
                      images.view_capture[world.player_count == 2 ? p : 1]);
}

void PresentViews() {
  const bool two = world.player_count == 2;
  if (settings.graphic_mode == 2) {
    if (two) {
      render::DrawScaledOpaque(160, 240, images.view_capture[2].Data(), 2, 2);
      render::DrawScaledOpaque(480, 240, images.view_capture[1].Data(), 2, 2);
    } else {
      render::DrawScaledOpaque(320, 240, images.view_capture[1].Data(), 2, 2);
    }
  } else {
    // Player 2 on the left, player 1 on the right.
    if (two) {
      platform::PutImageOpaque(0, 0, images.view_capture[2].Data());
      platform::PutImageOpaque(160, 0, images.view_capture[1].Data());
    } else {
      platform::PutImageOpaque(0, 0, images.view_capture[1].Data());
    }
    render::Scale2xUpscale();
  }
  if (two) DrawHud2P(3);
  DrawMinimaps();
  if (two) DrawDivider();
}

void DrawDivider() {
  platform::FillBox(317, 0, 323, 480, 175);
  constexpr int kBars[3][3] = {{316, 324, 173}, {315, 325, 171}, {314, 326, 169}};
  for (const auto& bar : kBars) {
    platform::DrawLine(bar[0], 0, bar[0], 480, bar[2]);
    platform::DrawLine(bar[1], 0, bar[1], 480, bar[2]);
  }
}

}  // namespace game
