#include "render/present.h"

#include <emmintrin.h>

#include "render/simd.h"
#if QUELLMAR_X86_WIDE
#include <immintrin.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "files/files.h"
#include "files/folders.h"
#include "files/printable.h"
#include "input/keyboard.h"
#include "platform/clock.h"
#include "platform/draw.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "render/bmp.h"
#include "render/images.h"

namespace render {

Presentation presentation;

namespace {

constexpr int kBandHeight = 5;
constexpr int kTransitionStep = 10;
// Names looked at for one screenshot before it is given up (the next press goes on from there).
constexpr int kScreenshotTries = 100000;
bool screenshots_written = true;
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
  const platform::ScreenLock lock;
  platform::FillBox(0, 0, info.width - 1, info.height - 1, colour);
}

namespace {

// Scale2x of one 320-pixel row into two 640-pixel rows, 16 source pixels at a time: the four
// choices are byte masks from SSE2 compares, and each pair of output rows is written in one pass.
// above and below hold B and H; D and F are the neighbouring bytes of the row, and before and
// after stand for the D of its first pixel and the F of its last (neighbours go by linear position
// in the 320-wide picture).
void Scale2xRow(const uint8_t* above, const uint8_t* row, const uint8_t* below, uint8_t before, uint8_t after,
                uint8_t* out0, uint8_t* out1) {
  for (int c = 0; c < 320; c += 16) {
    const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + c));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + c));
    const __m128i h = _mm_loadu_si128(reinterpret_cast<const __m128i*>(below + c));
    const __m128i d = c == 0 ? _mm_or_si128(_mm_slli_si128(e, 1), _mm_cvtsi32_si128(before))
                             : _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + c - 1));
    const __m128i f = c == 304
                          ? _mm_or_si128(_mm_srli_si128(e, 1), _mm_slli_si128(_mm_cvtsi32_si128(after), 15))
                          : _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + c + 1));
    // Where B = H or D = F every copy keeps E; "flat" masks those lanes out of every choice.
    const __m128i flat = _mm_or_si128(_mm_cmpeq_epi8(b, h), _mm_cmpeq_epi8(d, f));
    const __m128i take0 = _mm_andnot_si128(flat, _mm_cmpeq_epi8(d, b));
    const __m128i take1 = _mm_andnot_si128(flat, _mm_cmpeq_epi8(b, f));
    const __m128i take2 = _mm_andnot_si128(flat, _mm_cmpeq_epi8(d, h));
    const __m128i take3 = _mm_andnot_si128(flat, _mm_cmpeq_epi8(h, f));
    // E with the chosen neighbour where the mask is set: e ^ ((n ^ e) & mask).
    const __m128i de = _mm_xor_si128(d, e), fe = _mm_xor_si128(f, e);
    const __m128i e0 = _mm_xor_si128(e, _mm_and_si128(de, take0));
    const __m128i e1 = _mm_xor_si128(e, _mm_and_si128(fe, take1));
    const __m128i e2 = _mm_xor_si128(e, _mm_and_si128(de, take2));
    const __m128i e3 = _mm_xor_si128(e, _mm_and_si128(fe, take3));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out0 + 2 * c), _mm_unpacklo_epi8(e0, e1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out0 + 2 * c + 16), _mm_unpackhi_epi8(e0, e1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out1 + 2 * c), _mm_unpacklo_epi8(e2, e3));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out1 + 2 * c + 16), _mm_unpackhi_epi8(e2, e3));
  }
}

#if QUELLMAR_X86_WIDE
// The same 32 source pixels at a time, for processors with AVX2. The unpacks work within each
// 128-bit half, so the halves are put back in picture order before the stores; at the row's ends
// D and F are E moved by one byte across the halves, with before and after moved in.
__attribute__((target("avx2"))) void Scale2xRowAvx2(const uint8_t* above, const uint8_t* row,
                                                    const uint8_t* below, uint8_t before, uint8_t after,
                                                    uint8_t* out0, uint8_t* out1) {
  for (int c = 0; c < 320; c += 32) {
    const __m256i e = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + c));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(above + c));
    const __m256i h = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(below + c));
    const __m256i d = c == 0
                          ? _mm256_or_si256(_mm256_alignr_epi8(e, _mm256_permute2x128_si256(e, e, 0x08), 15),
                                            _mm256_set_epi32(0, 0, 0, 0, 0, 0, 0, before))
                          : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + c - 1));
    const __m256i f =
        c == 288 ? _mm256_or_si256(_mm256_alignr_epi8(_mm256_permute2x128_si256(e, e, 0x81), e, 1),
                                   _mm256_set_epi32(static_cast<int>(static_cast<uint32_t>(after) << 24), 0,
                                                    0, 0, 0, 0, 0, 0))
                 : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + c + 1));
    const __m256i flat = _mm256_or_si256(_mm256_cmpeq_epi8(b, h), _mm256_cmpeq_epi8(d, f));
    const __m256i de = _mm256_xor_si256(d, e), fe = _mm256_xor_si256(f, e);
    const __m256i e0 =
        _mm256_xor_si256(e, _mm256_and_si256(de, _mm256_andnot_si256(flat, _mm256_cmpeq_epi8(d, b))));
    const __m256i e1 =
        _mm256_xor_si256(e, _mm256_and_si256(fe, _mm256_andnot_si256(flat, _mm256_cmpeq_epi8(b, f))));
    const __m256i e2 =
        _mm256_xor_si256(e, _mm256_and_si256(de, _mm256_andnot_si256(flat, _mm256_cmpeq_epi8(d, h))));
    const __m256i e3 =
        _mm256_xor_si256(e, _mm256_and_si256(fe, _mm256_andnot_si256(flat, _mm256_cmpeq_epi8(h, f))));
    const __m256i top_lo = _mm256_unpacklo_epi8(e0, e1), top_hi = _mm256_unpackhi_epi8(e0, e1);
    const __m256i bottom_lo = _mm256_unpacklo_epi8(e2, e3), bottom_hi = _mm256_unpackhi_epi8(e2, e3);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out0 + 2 * c),
                        _mm256_permute2x128_si256(top_lo, top_hi, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out0 + 2 * c + 32),
                        _mm256_permute2x128_si256(top_lo, top_hi, 0x31));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out1 + 2 * c),
                        _mm256_permute2x128_si256(bottom_lo, bottom_hi, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out1 + 2 * c + 32),
                        _mm256_permute2x128_si256(bottom_lo, bottom_hi, 0x31));
  }
}
#endif

using Scale2xRowFn = void (*)(const uint8_t*, const uint8_t*, const uint8_t*, uint8_t, uint8_t, uint8_t*,
                              uint8_t*);

Scale2xRowFn Scale2xRowFor(render::Path path) {
#if QUELLMAR_X86_WIDE
  if (path == render::Path::kAvx2) return Scale2xRowAvx2;
#endif
  return Scale2xRow;
}

}  // namespace

void Scale2xPage(uint8_t* page, render::Path path) {
  const Scale2xRowFn scale_row = Scale2xRowFor(path);
  // The result overwrites the source quarter. Working from the bottom row up, the rows a source
  // row needs (itself and its neighbours) are still intact when it is reached, except near the top,
  // where rows 0 and 1 write over rows 0 to 3: rows 0 to 2 are copied first.
  uint8_t top[3][320];
  for (int r = 0; r < 3; ++r) std::memcpy(top[r], page + r * 640, 320);
  const auto source = [&](int r) -> const uint8_t* { return r < 3 ? top[r] : page + r * 640; };
  for (int r = 239; r >= 0; --r) {
    const uint8_t* row = source(r);
    // Past the picture's ends E stands in: the top row is its own B, the bottom row its own H,
    // the first pixel its own D and the last its own F.
    const uint8_t* above = r > 0 ? source(r - 1) : row;
    const uint8_t* below = r < 239 ? source(r + 1) : row;
    const uint8_t before = r > 0 ? above[319] : row[0];
    const uint8_t after = r < 239 ? below[0] : row[319];
    uint8_t* out0 = page + (2 * r) * 640;
    scale_row(above, row, below, before, after, out0, out0 + 640);
  }
}

void Scale2xUpscale() {
  const platform::ScreenInfo info = platform::GetScreenInfo();
  if (info.width != 640 || info.height != 480 || info.depth != 8) return;
  const platform::ScreenLock lock;
  Scale2xPage(platform::WorkPage(), render::ChosenPath(render::Loop::kScale2x));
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
    if (d == 80) platform::PlaySound(platform::Sound::kTransitionSweep, platform::kScreenSound);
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
    if (d == 580) platform::PlaySound(platform::Sound::kTransitionSweep, platform::kScreenSound);
    DrawBandsAt(d);
    presentation.work_page ^= 1;
    PaceFrame(kTransitionPeriod);
  }
}

void SaveScreenshot() {
  const std::vector<uint8_t> picture = render::EncodePageBmp(platform::WorkPage());
  // Pictures of earlier sessions stay: the next number whose name is free, even when another
  // copy of the game takes one meanwhile. A picture that cannot be written is lost; the count
  // goes on.
  for (int tries = 0; tries < kScreenshotTries; ++tries) {
    const std::string name = "screenshot" + std::to_string(presentation.screenshot_counter++) + ".bmp";
    const std::string path = files::ScreenshotPath(name);
    if (files::NameTaken(path)) continue;
    const files::NewFileResult written = files::WriteNewFile(path, picture);
    if (written == files::NewFileResult::kFailed)
      std::fprintf(stderr, "quellmar: cannot write the screenshot %s: %s\n", files::Printable(path).c_str(),
                   std::strerror(errno));
    if (written != files::NewFileResult::kExists) return;
  }
}

void SetScreenshotsWritten(bool written) { screenshots_written = written; }

void TakeScreenshotIfAsked() {
  if (!input::KeyDown(platform::kKeyF1)) return;
  if (screenshots_written) SaveScreenshot();
  while (input::KeyDown(platform::kKeyF1)) platform::SleepMs(1);
}

void EndScreenFrame(double period, bool scale2x, bool screenshots) {
  if (scale2x) Scale2xUpscale();
  TransitionIn();
  presentation.work_page ^= 1;
  if (screenshots) TakeScreenshotIfAsked();
  PaceFrame(period);
}

}  // namespace render
