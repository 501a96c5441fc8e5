#include "render/present.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/bmp.h"
#include "platform/clock.h"
#include "platform/draw.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "render/images.h"

namespace render {

Presentation presentation;

namespace {

constexpr int kBandHeight = 5;
constexpr int kTransitionStep = 10;
constexpr double kTransitionPeriod = 0.01176470588235294;

void EnsureBackgroundSlots() {
  for (int slot = 2; slot <= 4; ++slot) {
    if (images.backgrounds[slot].bytes.size() < kBackgroundSlotBytes)
      images.backgrounds[slot].CreateWithCapacity(0, 0, kBackgroundSlotBytes);
  }
}

// Splits the work page into the two interleaved band pictures (slots 2 and 3), keeping the whole
// picture in slot 4.
void BuildBandPictures() {
  EnsureBackgroundSlots();
  auto& slots = images.backgrounds;
  platform::GrabImage(0, 0, 639, 479, slots[4]);
  for (int i = 0; i <= 96; i += 2) platform::FillBox(0, kBandHeight * i, 640, kBandHeight * i + 4, 0);
  platform::GrabImage(0, 0, 639, 479, slots[2]);
  platform::PutImageOpaque(0, 0, slots[4].Data());
  for (int i = 1; i <= 95; i += 2) platform::FillBox(0, kBandHeight * i, 640, kBandHeight * i + 4, 0);
  platform::GrabImage(0, 0, 639, 479, slots[3]);
}

void DrawBandsAt(int d) {
  platform::PutImageTransparent(-d, 0, images.backgrounds[2].Data());
  platform::PutImageTransparent(d, 0, images.backgrounds[3].Data());
}

}  // namespace

void ClearScreen(int colour, platform::ImageBuffer* target) {
  colour = colour < 0 ? 0 : colour > 255 ? 255 : colour;
  if (target) {
    platform::FillImage(*target, colour);
    return;
  }
  const platform::ScreenInfo info = platform::GetScreenInfo();
  platform::LockScreen();
  platform::FillBox(0, 0, info.width - 1, info.height - 1, colour);
  platform::UnlockScreen();
}

void Scale2xUpscale() {
  const platform::ScreenInfo info = platform::GetScreenInfo();
  if (info.width != 640 || info.height != 480 || info.depth != 8) return;
  uint8_t* page = platform::WorkPage();
  // The source quarter is overwritten by the result, so it is copied first.
  static std::vector<uint8_t> source(320 * 240);
  for (int r = 0; r < 240; ++r) std::memcpy(&source[r * 320], page + r * 640, 320);
  platform::LockScreen();
  const int last = 320 * 240 - 1;
  for (int r = 0; r < 240; ++r) {
    uint8_t* out0 = page + (2 * r) * 640;
    uint8_t* out1 = out0 + 640;
    for (int c = 0; c < 320; ++c) {
      const int i = r * 320 + c;
      const uint8_t e = source[i];
      // Neighbours go by linear position in the 320-wide picture; past its ends E stands in.
      const uint8_t b = i >= 320 ? source[i - 320] : e;
      const uint8_t h = i + 320 <= last ? source[i + 320] : e;
      const uint8_t d = i > 0 ? source[i - 1] : e;
      const uint8_t f = i < last ? source[i + 1] : e;
      uint8_t e0 = e, e1 = e, e2 = e, e3 = e;
      if (b != h && d != f) {
        e0 = d == b ? d : e;
        e1 = b == f ? f : e;
        e2 = d == h ? d : e;
        e3 = h == f ? f : e;
      }
      out0[2 * c] = e0;
      out0[2 * c + 1] = e1;
      out1[2 * c] = e2;
      out1[2 * c + 1] = e3;
    }
  }
  platform::UnlockScreen();
}

void SelectPages() {
  platform::SetWorkPage(presentation.work_page);
  platform::SetVisiblePage(presentation.work_page ^ 1);
}

void PaceFrame(double period) {
  platform::WaitUntil(presentation.last_frame_time + period);
  presentation.last_frame_time = platform::Now();
  platform::SleepMs(1);
}

void TransitionOut() {
  BuildBandPictures();
  presentation.transition_pending = 1;
  for (int d = 0; d != 640;) {
    SelectPages();
    ClearScreen(0);
    d += kTransitionStep;
    if (d == 80) platform::PlaySound(10);
    DrawBandsAt(d);
    presentation.work_page ^= 1;
    PaceFrame(kTransitionPeriod);
  }
}

void TransitionIn() {
  if (presentation.transition_pending != 1) return;
  presentation.transition_pending = 0;
  BuildBandPictures();
  ClearScreen(0);
  for (int d = 640; d != 0;) {
    SelectPages();
    ClearScreen(0);
    d -= kTransitionStep;
    if (d == 580) platform::PlaySound(10);
    DrawBandsAt(d);
    presentation.work_page ^= 1;
    PaceFrame(kTransitionPeriod);
  }
}

void SaveScreenshot() {
  const std::string name = "screenshot" + std::to_string(presentation.screenshot_counter) + ".bmp";
  platform::SaveWorkPageBmp(name);  // a picture that cannot be written is lost; the count goes on
  ++presentation.screenshot_counter;
}

void TakeScreenshotIfAsked() {
  if (!platform::KeyDown(platform::kKeyF1)) return;
  SaveScreenshot();
  while (platform::KeyDown(platform::kKeyF1)) platform::SleepMs(1);
}

void EndScreenFrame(double period, bool scale2x, bool screenshots) {
  if (scale2x) Scale2xUpscale();
  TransitionIn();
  presentation.work_page ^= 1;
  if (screenshots) TakeScreenshotIfAsked();
  PaceFrame(period);
}

}  // namespace render
