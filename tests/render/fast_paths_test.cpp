// The fast pixel loops against the straightforward ones they replace. Each reference below is the
// plain per-pixel algorithm, kept here on purpose: the fast paths must draw exactly its bytes, on
// inputs chosen to catch the ends of vectors, clipping, flat areas and checkerboards.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <vector>

#include "platform/draw.h"
#include "platform/image.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "render/blit.h"
#include "render/fastest_paths.h"
#include "render/palette_convert.h"
#include "render/present.h"
#include "render/render_fixtures.h"
#include "render/rotate.h"
#include "render/simd.h"

namespace {

using render_test::MakeImage;
using render_test::PageCopy;

using Page = std::vector<uint8_t>;

using render::Loop;
using render::Path;

// Every path of the loop this processor runs.
std::vector<Path> PathsOf(Loop loop) {
  std::vector<Path> paths;
  for (const Path path : render::LoopPaths(loop))
    if (render::ProcessorRuns(path)) paths.push_back(path);
  return paths;
}

// Forces one path of a loop for a scope, then puts the one before back.
struct PathScope {
  Loop loop;
  Path kept;
  PathScope(Loop l, Path path) : loop(l), kept(render::ChosenPath(l)) {
    render::UsePath(loop, path);
    EXPECT_EQ(render::ChosenPath(loop), path);
  }
  ~PathScope() { render::UsePath(loop, kept); }
};

// A deterministic byte source for the test pictures.
struct Bytes {
  uint64_t state;
  explicit Bytes(uint64_t seed) : state(seed) {}
  uint32_t Next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(state >> 33);
  }
};

// Picture patterns that stress the fast loops in different ways.
enum class Pattern { kFlat, kChecker, kNoise, kFewColours, kHoles, kStaircase };
constexpr Pattern kPatterns[] = {Pattern::kFlat,       Pattern::kChecker, Pattern::kNoise,
                                 Pattern::kFewColours, Pattern::kHoles,   Pattern::kStaircase};

int PatternPixel(Pattern pattern, int r, int c, Bytes& bytes) {
  switch (pattern) {
    case Pattern::kFlat:
      return 0x37;
    case Pattern::kChecker:
      return (r + c) % 2 ? 0x5A : 0;
    case Pattern::kNoise:
      return static_cast<int>(bytes.Next() % 256);
    case Pattern::kFewColours:
      return static_cast<int>(bytes.Next() % 3) * 0x41;
    case Pattern::kHoles:
      return bytes.Next() % 4 == 0 ? 0 : 16 + static_cast<int>(bytes.Next() % 240);
    case Pattern::kStaircase:
      return c + r / 2 < 9 ? 0x23 : 0xC7;
  }
  return 0;
}

std::vector<uint8_t> PatternImage(int w, int h, Pattern pattern, uint64_t seed) {
  Bytes bytes(seed);
  return MakeImage(w, h, [&](int r, int c) { return PatternPixel(pattern, r, c, bytes); });
}

// Fills the work page with a pattern; the pages are made once per pattern and seed (0..7), since
// the sweeps below repaint the page thousands of times.
void FillPageWith(Pattern pattern, uint64_t seed) {
  static std::vector<Page> made(6 * 8);
  Page& page = made[static_cast<size_t>(pattern) * 8 + seed % 8];
  if (page.empty()) {
    Bytes bytes(seed % 8);
    page.resize(platform::kPageBytes);
    for (int r = 0; r < 480; ++r)
      for (int c = 0; c < 640; ++c)
        page[r * 640 + c] = static_cast<uint8_t>(PatternPixel(pattern, r, c, bytes));
  }
  std::memcpy(platform::WorkPage(), page.data(), page.size());
}

// The work page equals expected (without copying the page: the sweeps compare thousands of times).
bool SamePage(const Page& expected) {
  return std::memcmp(platform::WorkPage(), expected.data(), platform::kPageBytes) == 0;
}

// ---------------------------------------------------------------------------------------------
// Blits: the clipped per-pixel loop with a branch on every source pixel.

using PixelRule = std::function<uint8_t(uint8_t s, uint8_t d)>;

void ReferenceBlit(Page& target, int x, int y, const std::vector<uint8_t>& image, int W, int H,
                   const PixelRule& rule) {
  const int w = platform::ImageWidth(image.data()), h = platform::ImageHeight(image.data());
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      const int tx = x + c, ty = y + r;
      const uint8_t s = image[4 + static_cast<size_t>(r) * w + c];
      if (s && tx >= 0 && tx < W && ty >= 0 && ty < H) target[ty * W + tx] = rule(s, target[ty * W + tx]);
    }
}

PixelRule MixRule(int target_mask, int shift) {
  return [=](uint8_t s, uint8_t d) {
    return static_cast<uint8_t>((s & 0xF0) + (((s & 0x0F) + (d & target_mask)) >> shift));
  };
}
PixelRule SolidRule(int colour) {
  return [=](uint8_t, uint8_t) { return static_cast<uint8_t>(colour < 0 ? 0 : colour > 255 ? 255 : colour); };
}
const PixelRule kCopyRule = [](uint8_t s, uint8_t) { return s; };
const PixelRule kKeepShadeRule = [](uint8_t s, uint8_t d) {
  return static_cast<uint8_t>((s & 0xF0) + (d & 0x0F));
};

using Pass = std::function<void(Page&, int x, int y, const std::vector<uint8_t>&, int W, int H)>;
Pass BlitPass(PixelRule rule) {
  return [rule](Page& t, int x, int y, const std::vector<uint8_t>& im, int W, int H) {
    ReferenceBlit(t, x, y, im, W, H, rule);
  };
}

// The per-pixel rule of each simple blit a recipe may name.
PixelRule RuleOf(render::SimpleBlit blit) {
  const struct {
    render::SimpleBlit blit;
    PixelRule rule;
  } rules[] = {
      {render::DrawSprite, kCopyRule},
      {render::DrawSpriteMix1, MixRule(15, 1)},
      {render::DrawSpriteMix2, MixRule(15, 2)},
      {render::DrawSpriteMix3, MixRule(15, 3)},
      {render::DrawSpriteMix4, MixRule(15, 4)},
      {render::DrawSpriteMix6, MixRule(15, 6)},
      {render::DrawSpriteDimMask, MixRule(12, 1)},
      {render::DrawSpriteKeepShade, kKeepShadeRule},
  };
  for (const auto& r : rules)
    if (r.blit == blit) return r.rule;
  ADD_FAILURE() << "a recipe names a blit this test has no rule for";
  return kCopyRule;
}

// The reference passes of each dimming level and glow level, read from their recipes.
std::vector<Pass> DimPasses(int level) {
  std::vector<Pass> passes;
  for (render::SimpleBlit blit : render::DimRecipeOf(level).passes)
    if (blit) passes.push_back(BlitPass(RuleOf(blit)));
  return passes;
}

std::vector<Pass> GlowPasses(int level) {
  level = level < 0 ? 0 : level > 42 ? 42 : level;
  std::vector<Pass> passes;
  for (const render::GlowPass& pass : render::GlowRecipeOf(level).passes) {
    switch (pass.kind) {
      case render::GlowPass::kBlit:
        passes.push_back(BlitPass(RuleOf(pass.blit)));
        break;
      case render::GlowPass::kSolidOffset:
        passes.push_back(BlitPass(SolidRule(level + pass.value)));
        break;
      case render::GlowPass::kSolidColour:
        passes.push_back(BlitPass(SolidRule(pass.value)));
        break;
      case render::GlowPass::kNone:
        break;
    }
  }
  return passes;
}

// One blit under test: the call, and its reference passes.
struct BlitCase {
  const char* name;
  std::function<void(int x, int y, const uint8_t* image, int W, int H)> call;
  std::vector<Pass> reference;
};

std::vector<BlitCase> AllBlits() {
  std::vector<BlitCase> cases = {
      {"DrawSprite", render::DrawSprite, {BlitPass(kCopyRule)}},
      {"Mix1", render::DrawSpriteMix1, {BlitPass(MixRule(15, 1))}},
      {"Mix2", render::DrawSpriteMix2, {BlitPass(MixRule(15, 2))}},
      {"Mix3", render::DrawSpriteMix3, {BlitPass(MixRule(15, 3))}},
      {"Mix4", render::DrawSpriteMix4, {BlitPass(MixRule(15, 4))}},
      {"Mix6", render::DrawSpriteMix6, {BlitPass(MixRule(15, 6))}},
  };
  for (int colour : {-5, 0, 7, 255, 300})
    cases.push_back({"Solid",
                     [colour](int x, int y, const uint8_t* im, int W, int H) {
                       render::DrawSpriteSolid(x, y, colour, im, W, H);
                     },
                     {BlitPass(SolidRule(colour))}});
  for (int level = -1; level <= 11; ++level)
    cases.push_back({"Dim",
                     [level](int x, int y, const uint8_t* im, int W, int H) {
                       render::DrawSpriteDim(x, y, level, im, W, H);
                     },
                     DimPasses(level)});
  for (int level = -2; level <= 44; ++level)
    cases.push_back({"Level",
                     [level](int x, int y, const uint8_t* im, int W, int H) {
                       render::DrawSpriteLevel(x, y, level, im, W, H);
                     },
                     GlowPasses(level)});
  return cases;
}

class FastPathsTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::ResetScreen(); }
};

TEST_F(FastPathsTest, BlitsMatchThePerPixelLoopAtEveryWidthAndEdge) {
  // Widths 1..37 cover rows shorter than 4, 4..7, 8..15, whole vectors and vectors plus a tail;
  // the places cover every edge, both corners, and a target smaller than the page.
  struct Target {
    int W, H;
  };
  const Target targets[] = {{640, 480}, {37, 21}};
  const auto cases = AllBlits();
  int compared = 0;
  for (const Target& t : targets)
    for (int w = 1; w <= 37; ++w)
      for (const int h : {1, 5}) {
        const Pattern pattern = kPatterns[(w + h) % 6];
        const auto image = PatternImage(w, h, pattern, static_cast<uint64_t>(w * 100 + h));
        const int xs[] = {-w - 1, -w + 1, -3, 0, 4, t.W - w, t.W - w + 2, t.W - 1, t.W};
        const int ys[] = {-h, -1, 0, 5, t.H - h, t.H - 1};
        for (const int x : xs)
          for (const int y : ys) {
            const BlitCase& c = cases[static_cast<size_t>(compared) % cases.size()];
            FillPageWith(kPatterns[(compared / 7) % 6], static_cast<uint64_t>(compared));
            Page expected = PageCopy();
            for (const Pass& pass : c.reference) pass(expected, x, y, image, t.W, t.H);
            c.call(x, y, image.data(), t.W, t.H);
            ASSERT_TRUE(SamePage(expected))
                << c.name << " " << w << "x" << h << " at " << x << "," << y << " on " << t.W << "x" << t.H;
            ++compared;
          }
      }
  EXPECT_EQ(platform::LockDepth(), 0);
  // Every blit met every pattern of image and background somewhere in the sweep.
  EXPECT_GT(compared, static_cast<int>(cases.size()) * 6 * 4);
}

TEST_F(FastPathsTest, EveryBlitMatchesOnAWholePageOfNoise) {
  // Large sprites over noise: every lane of every vector sees random source and target bytes.
  const auto image = PatternImage(301, 77, Pattern::kHoles, 5);
  for (const BlitCase& c : AllBlits()) {
    FillPageWith(Pattern::kNoise, 9);
    Page expected = PageCopy();
    for (const Pass& pass : c.reference) pass(expected, 170, 201, image, 640, 480);
    c.call(170, 201, image.data(), 640, 480);
    ASSERT_EQ(PageCopy(), expected) << c.name;
  }
}

// ---------------------------------------------------------------------------------------------
// Scale2x: the straightforward loop, one pixel and four writes at a time.

Page ReferenceScale2x(const Page& before) {
  std::vector<uint8_t> source(320 * 240);
  for (int r = 0; r < 240; ++r) std::memcpy(&source[r * 320], &before[r * 640], 320);
  Page out = before;
  const int last = 320 * 240 - 1;
  for (int r = 0; r < 240; ++r)
    for (int c = 0; c < 320; ++c) {
      const int i = r * 320 + c;
      const uint8_t e = source[i];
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
      out[(2 * r) * 640 + 2 * c] = e0;
      out[(2 * r) * 640 + 2 * c + 1] = e1;
      out[(2 * r + 1) * 640 + 2 * c] = e2;
      out[(2 * r + 1) * 640 + 2 * c + 1] = e3;
    }
  return out;
}

TEST_F(FastPathsTest, Scale2xMatchesTheStraightforwardLoop) {
  for (const Path level : PathsOf(Loop::kScale2x)) {
    const PathScope scope(Loop::kScale2x, level);
    for (const Pattern pattern : kPatterns) {
      SCOPED_TRACE(static_cast<int>(pattern));
      FillPageWith(pattern, 7);
      const Page expected = ReferenceScale2x(PageCopy());
      render::Scale2xUpscale();
      ASSERT_EQ(PageCopy(), expected) << "level " << static_cast<int>(level);
    }
    // Edges in every direction, and the linear neighbours across row ends: a diagonal, a frame
    // one pixel inside the picture and a lone pixel at each corner.
    FillPageWith(Pattern::kFlat, 0);
    uint8_t* page = platform::WorkPage();
    for (int i = 0; i < 240; ++i) page[i * 640 + i] = 9;
    for (int c = 1; c < 319; ++c) page[1 * 640 + c] = page[238 * 640 + c] = 4;
    for (int r = 1; r < 239; ++r) page[r * 640 + 1] = page[r * 640 + 318] = 4;
    page[0] = page[319] = page[239 * 640] = page[239 * 640 + 319] = 200;
    const Page expected = ReferenceScale2x(PageCopy());
    render::Scale2xUpscale();
    EXPECT_EQ(PageCopy(), expected) << "level " << static_cast<int>(level);
  }
}

// ---------------------------------------------------------------------------------------------
// The rasteriser: the same scan-line set-up, and a span loop that steps the decimal fractions one
// pixel at a time, holding the coordinates inside the Image.

struct RefCorner {
  float x, y, u, v;
};
struct RefWalker {
  int step, current;
  float x = 0, u = 0, v = 0, dx = 0, du = 0, dv = 0;
};

int RefToInt(float f) {
  if (!(f > -2e9f)) return -2000000000;
  if (f > 2e9f) return 2000000000;
  return static_cast<int>(f);
}

void RefStartEdge(RefWalker& w, const RefCorner* c, int y) {
  if (y != static_cast<int>(c[w.current].y)) return;
  auto wrap = [](int i) { return (i + 4) % 4; };
  int next = wrap(w.current + w.step);
  for (int guard = 0; guard < 4 && c[next].y == c[w.current].y; ++guard) {
    w.current = next;
    next = wrap(w.current + w.step);
  }
  const RefCorner& from = c[w.current];
  const RefCorner& to = c[next];
  w.x = from.x;
  w.u = from.u;
  w.v = from.v;
  const float dy = to.y - from.y;
  if (dy != 0) {
    w.dx = (to.x - from.x) / dy;
    w.du = (to.u - from.u) / dy;
    w.dv = (to.v - from.v) / dy;
  }
  w.current = next;
}

// Draws into a tw x th picture (row pitch tw).
void ReferenceRasterise(Page& target, int tw, int th, int cx, int cy, const std::vector<uint8_t>& image,
                        float sx, float sy, double angle, bool rotate, bool transparent) {
  if (!(sx >= 0.001f)) sx = 0.001f;
  if (!(sy >= 0.001f)) sy = 0.001f;
  const int w = platform::ImageWidth(image.data()), h = platform::ImageHeight(image.data());
  if (w < 2 || h < 2) return;
  const float half_w = static_cast<float>(w) / 2 * sx, half_h = static_cast<float>(h) / 2 * sy;
  RefCorner c[4] = {{-half_w, -half_h, 0, 0},
                    {+half_w, -half_h, static_cast<float>(w - 1), 0},
                    {+half_w, +half_h, static_cast<float>(w - 1), static_cast<float>(h - 1)},
                    {-half_w, +half_h, 0, static_cast<float>(h - 2)}};
  if (rotate && angle != 0) {
    float a = static_cast<float>(angle * 0.017453292);
    while (a < 0) a += 6.2831853f;
    while (a >= 6.2831853f) a += -6.2831853f;
    const float cos_a = std::cos(a), sin_a = std::sin(a);
    for (RefCorner& k : c) {
      const float x = k.x, y = k.y;
      k.x = x * cos_a - y * sin_a;
      k.y = x * sin_a + y * cos_a;
    }
  }
  int min_y = 100000, max_y = -100000, min_x = 100000, max_x = -100000, top = 0;
  for (int i = 0; i < 4; ++i) {
    c[i].x = std::floor(c[i].x + static_cast<float>(cx));
    c[i].y = std::floor(c[i].y + static_cast<float>(cy));
    const int ix = static_cast<int>(c[i].x), iy = static_cast<int>(c[i].y);
    min_y = std::min(min_y, iy);
    max_y = std::max(max_y, iy);
    min_x = std::min(min_x, ix);
    max_x = std::max(max_x, ix);
    if (c[i].y < c[top].y) top = i;
  }
  if (min_y == max_y || min_y >= th || max_y < 0 || min_x == max_x || min_x >= tw || max_x < 0) return;
  RefWalker left{-1, top}, right{+1, top};
  for (int y = min_y; y < max_y;) {
    RefStartEdge(left, c, y);
    RefStartEdge(right, c, y);
    if (y >= 0) {
      int xs = RefToInt(std::nearbyint(left.x + 0.5f));
      int xe = RefToInt(std::nearbyint(right.x - 0.5f));
      if (!(xs >= tw || xe < 0 || xs == xe)) {
        const float n = static_cast<float>(xe - xs);
        const float du = (right.u - left.u) / n, dv = (right.v - left.v) / n;
        int col, row;
        if (xs < 0) {
          const float k = static_cast<float>(-xs);
          col = RefToInt(std::floor(k * du + left.u));
          row = RefToInt(std::floor(k * dv + left.v));
          xs = 0;
        } else {
          col = RefToInt(std::floor(left.u));
          row = RefToInt(std::floor(left.v));
        }
        if (xe > tw) xe = tw;
        const float du_floor = std::floor(du), dv_floor = std::floor(dv);
        const int iu = RefToInt(du_floor), iv = RefToInt(dv_floor);
        const int fu = RefToInt(std::nearbyint((du - du_floor) * 10000));
        const int fv = RefToInt(std::nearbyint((dv - dv_floor) * 10000));
        col = std::clamp(col, 0, w - 1);
        row = std::clamp(row, 0, h - 1);
        int au = 0, av = 0;
        for (int x = xs; x < xe; ++x) {
          const uint8_t s = image[4 + static_cast<size_t>(row) * w + col];
          if (!transparent || s) target[static_cast<size_t>(y) * tw + x] = s;
          col += iu;
          row += iv;
          au += fu;
          if (au >= 10000) {
            ++col;
            au -= 10000;
          }
          av += fv;
          if (av >= 10000) {
            ++row;
            av -= 10000;
          }
          col = std::clamp(col, 0, w - 1);
          row = std::clamp(row, 0, h - 1);
        }
      }
    }
    left.x += left.dx;
    left.u += left.du;
    left.v += left.dv;
    right.x += right.dx;
    right.u += right.du;
    right.v += right.dv;
    ++y;
    if (y >= th) break;
  }
}

TEST_F(FastPathsTest, RotatedViewMatchesAtEveryWholeAngle) {
  // The game's rotated view: 440 x 440 about the page centre, so every angle clips at the top and
  // the bottom, and from 1 degree on the spans run diagonally through the source.
  const auto view = PatternImage(440, 440, Pattern::kNoise, 3);
  for (const Path level : PathsOf(Loop::kRotatedSpans)) {
    const PathScope scope(Loop::kRotatedSpans, level);
    for (int angle = 0; angle < 360; ++angle) {
      FillPageWith(Pattern::kFewColours, static_cast<uint64_t>(angle));
      Page expected = PageCopy();
      ReferenceRasterise(expected, 640, 480, 320, 240, view, 1, 1, angle, true, false);
      render::DrawRotatedOpaque(320, 240, view.data(), angle);
      ASSERT_TRUE(SamePage(expected)) << "angle " << angle << " level " << static_cast<int>(level);
    }
  }
}

TEST_F(FastPathsTest, TurnedViewInsideAWindowMatchesTheWholeDrawingThere) {
  // Inside the window every pixel is the whole drawing's, outside it the page is untouched: the
  // windows are the game's two shown parts, a window across the page's edges, a single column
  // and row, and an empty one.
  const auto view = PatternImage(440, 440, Pattern::kNoise, 5);
  const render::DrawWindow windows[] = {{240, 120, 401, 361}, {160, 120, 481, 361}, {-50, 400, 700, 900},
                                        {319, 0, 320, 480},   {0, 239, 640, 240},   {300, 300, 300, 310}};
  for (const Path level : PathsOf(Loop::kRotatedSpans)) {
    const PathScope scope(Loop::kRotatedSpans, level);
    for (int angle = 0; angle < 360; ++angle) {
      const render::DrawWindow& w = windows[static_cast<size_t>(angle) % std::size(windows)];
      const double turn = angle + (angle % 4 == 1 ? 0.37 : 0.0);
      FillPageWith(Pattern::kFewColours, static_cast<uint64_t>(angle));
      Page expected = PageCopy();
      Page whole = expected;
      ReferenceRasterise(whole, 640, 480, 320, 240, view, 1, 1, turn, true, false);
      for (int y = std::max(0, w.y0); y < std::min(480, w.y1); ++y)
        for (int x = std::max(0, w.x0); x < std::min(640, w.x1); ++x)
          expected[y * 640 + x] = whole[y * 640 + x];
      render::DrawRotatedOpaqueInside(320, 240, view.data(), turn, w);
      ASSERT_TRUE(SamePage(expected))
          << "angle " << turn << " window " << w.x0 << "," << w.y0 << " level " << static_cast<int>(level);
    }
  }
}

TEST_F(FastPathsTest, RotatedSpritesMatchAtEveryWholeAngleAndEdge) {
  // Odd and tiny sizes, see-through holes, and centres that put the shape across every edge and
  // corner of the page (and wholly off it).
  struct Sprite {
    int w, h;
    Pattern pattern;
  };
  const Sprite sprites[] = {{2, 2, Pattern::kNoise},    {3, 31, Pattern::kHoles},
                            {17, 9, Pattern::kChecker}, {24, 24, Pattern::kHoles},
                            {61, 7, Pattern::kNoise},   {33, 50, Pattern::kStaircase}};
  struct Place {
    int x, y;
  };
  const Place places[] = {{320, 240}, {0, 240}, {3, 100},   {639, 200}, {636, 479}, {320, 0},
                          {100, 478}, {-2, -3}, {641, 481}, {-40, 240}, {700, 700}};
  int compared = 0;
  for (const Path level : PathsOf(Loop::kRotatedSpans)) {
    const PathScope scope(Loop::kRotatedSpans, level);
    for (const Sprite& s : sprites) {
      const auto image = PatternImage(s.w, s.h, s.pattern, static_cast<uint64_t>(s.w * 7 + s.h));
      for (int angle = 0; angle < 360; ++angle) {
        const Place& p = places[static_cast<size_t>(angle) % std::size(places)];
        const bool transparent = angle % 2 == 0;
        FillPageWith(Pattern::kNoise, static_cast<uint64_t>(angle));
        Page expected = PageCopy();
        ReferenceRasterise(expected, 640, 480, p.x, p.y, image, 1, 1, angle, true, transparent);
        if (transparent)
          render::DrawRotated(p.x, p.y, image.data(), angle);
        else
          render::DrawRotatedOpaque(p.x, p.y, image.data(), angle);
        ASSERT_TRUE(SamePage(expected)) << s.w << "x" << s.h << " at " << p.x << "," << p.y << " angle "
                                        << angle << " level " << static_cast<int>(level);
        ++compared;
      }
    }
  }
  EXPECT_EQ(compared, static_cast<int>(PathsOf(Loop::kRotatedSpans).size()) * 6 * 360);
  EXPECT_EQ(platform::LockDepth(), 0);
}

TEST_F(FastPathsTest, ScaledShapesMatchIncludingSpansThatRunOffTheImage) {
  // Scales make steps above one pixel, steps of exactly whole pixels and shrinking shapes; the
  // stepping then often carries a coordinate past the Image's last row or column, where it must be
  // held at the edge exactly as the per-pixel loop holds it.
  const auto image = PatternImage(23, 19, Pattern::kNoise, 11);
  // The last three make shapes far larger than the page, cut at every edge (the four-line span
  // set-ups then meet long hidden stretches and very small steps).
  const float scales[][2] = {{2, 2}, {0.5f, 0.5f}, {1.7f, 0.3f}, {3.1f, 2.9f}, {0.01f, 5},
                             {1, 1}, {40, 0.2f},   {0.2f, 40},   {120, 97}};
  int compared = 0;
  for (const Path level : PathsOf(Loop::kRotatedSpans))
    for (const auto& sc : scales)
      for (int angle = 0; angle < 360; angle += 7) {
        const int x = 5 + (angle * 37) % 630, y = (angle * 53) % 480;
        FillPageWith(Pattern::kFlat, 0);
        Page expected = PageCopy();
        ReferenceRasterise(expected, 640, 480, x, y, image, sc[0], sc[1], angle + 0.25, true, true);
        ReferenceRasterise(expected, 640, 480, 639 - x, 479 - y, image, sc[0], sc[1], 0, false, false);
        {
          const PathScope scope(Loop::kRotatedSpans, level);
          render::DrawRotatedScaled(x, y, image.data(), sc[0], sc[1], angle + 0.25);
          render::DrawScaledOpaque(639 - x, 479 - y, image.data(), sc[0], sc[1]);
        }
        ASSERT_EQ(PageCopy(), expected)
            << sc[0] << "x" << sc[1] << " angle " << angle << " level " << static_cast<int>(level);
        ++compared;
      }
  EXPECT_EQ(compared, static_cast<int>(PathsOf(Loop::kRotatedSpans).size() * std::size(scales)) * 52);
}

TEST_F(FastPathsTest, TurnsByWholeQuartersAndNearThemMatch) {
  // Near the axes a span walks along one row or column of the Image and is copied run by run, and
  // at a quarter turn eight lines are walked together. Just off the axes and at scales near 1
  // the runs are broken by a carry now and then (at different pixels on neighbouring lines); the
  // places cut the shapes at every edge, so that lines break into pieces held at an edge.
  struct Shape {
    int w, h;
    Pattern pattern;
  };
  const Shape shapes[] = {
      {440, 440, Pattern::kNoise}, {97, 203, Pattern::kHoles}, {64, 33, Pattern::kStaircase}};
  const double angles[] = {0,       90,      180,      270,      360, -90,  450,   0.0004,
                           89.9996, 90.0004, 179.9995, 270.0005, 0.3, 89.7, 269.8, -0.0001};
  const float scales[][2] = {{1, 1}, {0.985f, 1.02f}, {1.01f, 0.97f}};
  struct Place {
    int x, y;
  };
  const Place places[] = {{320, 240}, {5, 230}, {630, 470}, {300, 2}, {-30, 100}, {321, 477}};
  int compared = 0;
  for (const Path level : PathsOf(Loop::kRotatedSpans)) {
    const PathScope scope(Loop::kRotatedSpans, level);
    for (const Shape& s : shapes) {
      const auto image = PatternImage(s.w, s.h, s.pattern, static_cast<uint64_t>(s.w + s.h));
      for (size_t a = 0; a < std::size(angles); ++a)
        for (size_t k = 0; k < std::size(scales); ++k) {
          const Place& p = places[(a + k) % std::size(places)];
          // Opaque (the view's way) at scale 1 on every other angle, see-through otherwise.
          const bool transparent = k != 0 || a % 2 == 1;
          FillPageWith(Pattern::kFewColours, a);
          Page expected = PageCopy();
          ReferenceRasterise(expected, 640, 480, p.x, p.y, image, scales[k][0], scales[k][1], angles[a], true,
                             transparent);
          if (transparent)
            render::DrawRotatedScaled(p.x, p.y, image.data(), scales[k][0], scales[k][1], angles[a]);
          else
            render::DrawRotatedOpaque(p.x, p.y, image.data(), angles[a]);
          ASSERT_TRUE(SamePage(expected))
              << s.w << "x" << s.h << " at " << p.x << "," << p.y << " angle " << angles[a] << " scale "
              << scales[k][0] << " level " << static_cast<int>(level);
          ++compared;
        }
    }
  }
  EXPECT_EQ(compared, static_cast<int>(PathsOf(Loop::kRotatedSpans).size() * std::size(shapes) *
                                       std::size(angles) * std::size(scales)));
}

TEST_F(FastPathsTest, RotationIntoAnImageTargetMatches) {
  const auto image = PatternImage(40, 40, Pattern::kHoles, 4);
  platform::ImageBuffer target;
  target.Create(57, 33);
  for (const Path level : PathsOf(Loop::kRotatedSpans)) {
    const PathScope scope(Loop::kRotatedSpans, level);
    for (int angle = 0; angle < 360; angle += 13) {
      std::fill(target.bytes.begin() + 4, target.bytes.end(), uint8_t{7});
      Page expected(57 * 33, 7);
      ReferenceRasterise(expected, 57, 33, 28, 16, image, 1.3f, 1.3f, angle, true, true);
      render::DrawRotatedScaled(28, 16, image.data(), 1.3f, 1.3f, angle, &target);
      ASSERT_EQ(Page(target.bytes.begin() + 4, target.bytes.end()), expected) << "angle " << angle;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Grabbing and putting rectangles: the per-pixel loops with a bounds check on each pixel.

void ReferenceGrab(const Page& page, int x1, int y1, int x2, int y2, std::vector<uint8_t>& out) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const int w = x2 - x1 + 1, h = y2 - y1 + 1;
  out.assign(4 + static_cast<size_t>(w) * h, 0);
  platform::SetImageHeader(out.data(), w, h);
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      const int x = x1 + c, y = y1 + r;
      const bool on = x >= 0 && y >= 0 && x < 640 && y < 480;
      out[4 + static_cast<size_t>(r) * w + c] = on ? page[y * 640 + x] : 0;
    }
}

void ReferencePut(Page& page, int x, int y, const std::vector<uint8_t>& image, bool transparent) {
  const int w = platform::ImageWidth(image.data()), h = platform::ImageHeight(image.data());
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      const int tx = x + c, ty = y + r;
      const uint8_t s = image[4 + static_cast<size_t>(r) * w + c];
      if (tx >= 0 && ty >= 0 && tx < 640 && ty < 480 && (!transparent || s)) page[ty * 640 + tx] = s;
    }
}

TEST_F(FastPathsTest, GrabImageMatchesOnEveryEdge) {
  FillPageWith(Pattern::kNoise, 21);
  const Page page = PageCopy();
  struct Rect {
    int x1, y1, x2, y2;
  };
  const Rect rects[] = {{0, 0, 639, 479},     {-5, -5, 10, 10},   {630, 470, 650, 490}, {-20, 100, 700, 102},
                        {300, -9, 301, 500},  {700, 10, 710, 20}, {10, 600, 20, 610},   {17, 3, 17, 3},
                        {639, 479, 600, 440}, {-3, -3, -1, -1}};
  for (const Rect& r : rects) {
    std::vector<uint8_t> expected;
    ReferenceGrab(page, r.x1, r.y1, r.x2, r.y2, expected);
    platform::ImageBuffer grabbed;
    grabbed.Create(platform::ImageWidth(expected.data()), platform::ImageHeight(expected.data()));
    std::fill(grabbed.bytes.begin() + 4, grabbed.bytes.end(), uint8_t{99});  // stale bytes must go
    platform::GrabImage(r.x1, r.y1, r.x2, r.y2, grabbed);
    EXPECT_EQ(grabbed.bytes, expected) << r.x1 << "," << r.y1 << " " << r.x2 << "," << r.y2;
  }
}

TEST_F(FastPathsTest, PutImageMatchesOnEveryEdgeBothWays) {
  int compared = 0;
  for (const int w : {1, 5, 15, 16, 17, 33, 640, 700})
    for (const int h : {1, 4, 480}) {
      const auto image = PatternImage(w, h, kPatterns[(w + h) % 6], static_cast<uint64_t>(w + h));
      for (const int x : {-w - 1, -w + 1, -7, 0, 3, 640 - w, 637, 640, -100000, 100000})
        for (const int y : {-h, -2, 0, 9, 480 - h, 479, 480})
          for (const bool transparent : {false, true}) {
            FillPageWith(Pattern::kChecker, 0);
            Page expected = PageCopy();
            ReferencePut(expected, x, y, image, transparent);
            if (transparent)
              platform::PutImageTransparent(x, y, image.data());
            else
              platform::PutImageOpaque(x, y, image.data());
            ASSERT_TRUE(SamePage(expected))
                << w << "x" << h << " at " << x << "," << y << " t" << transparent;
            ++compared;
          }
    }
  EXPECT_EQ(compared, 8 * 3 * 10 * 7 * 2);
  EXPECT_EQ(platform::LockDepth(), 0);
}

// ---------------------------------------------------------------------------------------------
// The palette conversion: one table lookup per pixel.

TEST(PaletteConvertTest, TableHoldsOpaqueArgb) {
  platform::Rgb palette[256];
  for (int i = 0; i < 256; ++i)
    palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i ^ 0x55), static_cast<uint8_t>(255 - i)};
  uint32_t table[256];
  render::BuildArgbTable(palette, table);
  EXPECT_EQ(table[0], 0xFF0055FFu);
  EXPECT_EQ(table[0x12], 0xFF1247EDu);
  EXPECT_EQ(table[255], 0xFFFFAA00u);
}

TEST(PaletteConvertTest, EveryKernelMatchesTheLookupLoop) {
  // A table whose four bytes all differ per entry, so that a byte taken from the wrong plane or a
  // pixel from the wrong place shows.
  uint32_t table[256];
  for (uint32_t i = 0; i < 256; ++i) table[i] = (i * 0x9E3779B1u) ^ (i << 24);
  Bytes bytes(1);
  std::vector<uint8_t> picture(700 * 5);
  for (uint8_t& b : picture) b = static_cast<uint8_t>(bytes.Next());
  int compared = 0;
  for (const Path level : PathsOf(Loop::kRotatedSpans)) {
    const PathScope scope(Loop::kRotatedSpans, level);
    for (const int width : {1, 3, 15, 16, 17, 63, 64, 65, 127, 129, 640, 700})
      for (const int height : {1, 2, 5}) {
        const int pitch_pixels = width + 3;  // rows of the output wider than the picture
        std::vector<uint32_t> out(static_cast<size_t>(pitch_pixels) * height, 0xDEADBEEFu);
        std::vector<uint32_t> expected = out;
        for (int y = 0; y < height; ++y)
          for (int x = 0; x < width; ++x)
            expected[static_cast<size_t>(y) * pitch_pixels + x] =
                table[picture[static_cast<size_t>(y) * width + x]];
        render::PageToArgb(picture.data(), width, height, table, out.data(), pitch_pixels * 4);
        ASSERT_EQ(out, expected) << "level " << static_cast<int>(level) << " " << width << "x" << height;
        ++compared;
      }
  }
  // The baseline kernel at least ran.
  EXPECT_GE(compared, 36);
}

TEST(PaletteConvertTest, ScaledConversionRepeatsEveryPixelAsABlock) {
  uint32_t table[256];
  for (uint32_t i = 0; i < 256; ++i) table[i] = 0xFF000000u | (i * 0x010305u);
  Bytes bytes(2);
  for (const int scale : {1, 2, 3}) {
    const int width = 37, height = 4, pitch = width * scale + 5;
    std::vector<uint8_t> picture(width * height);
    for (uint8_t& b : picture) b = static_cast<uint8_t>(bytes.Next());
    std::vector<uint32_t> out(static_cast<size_t>(pitch) * height * scale, 1u);
    std::vector<uint32_t> expected = out;
    for (int y = 0; y < height * scale; ++y)
      for (int x = 0; x < width * scale; ++x)
        expected[static_cast<size_t>(y) * pitch + x] = table[picture[(y / scale) * width + x / scale]];
    render::PageToArgbScaled(picture.data(), width, height, table, scale, out.data(), pitch * 4);
    EXPECT_EQ(out, expected) << "scale " << scale;
  }
}

// ---------------------------------------------------------------------------------------------
// Choosing the paths: timed at start-up, or forced by the switch.

namespace dispatch_test {

// A trial in which every path but `fast` busies the processor for a millisecond.
Path fast_path = Path::kSse2;
void TrialFastOnly(Path path) {
  if (path == fast_path) return;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
  while (std::chrono::steady_clock::now() < until) {
  }
}

struct ResetAfter {
  ~ResetAfter() { render::ResetPaths(); }
};

TEST(PathChoiceTest, MeasuringKeepsTheFastestPathUnlessOneIsForced) {
  const ResetAfter reset;
  for (const Path fast : PathsOf(Loop::kRotatedSpans)) {
    render::ResetPaths();
    fast_path = fast;
    render::ChooseByMeasuring(Loop::kRotatedSpans, TrialFastOnly);
    EXPECT_EQ(render::ChosenPath(Loop::kRotatedSpans), fast) << render::PathName(fast);
  }
  // A forced loop is not timed at all.
  std::string error;
  render::ResetPaths();
  ASSERT_TRUE(render::ForcePaths("rotate=scalar", error)) << error;
  fast_path = Path::kSse2;
  EXPECT_EQ(render::ChooseByMeasuring(Loop::kRotatedSpans, TrialFastOnly), 0.0);
  EXPECT_EQ(render::ChosenPath(Loop::kRotatedSpans), Path::kScalar);
  EXPECT_TRUE(render::PathForced(Loop::kRotatedSpans));
  EXPECT_FALSE(render::PathForced(Loop::kScale2x));
}

TEST(PathChoiceTest, StartUpChoosesARunnablePathOfEveryLoop) {
  const ResetAfter reset;
  render::ResetPaths();
  const double seconds = render::ChooseFastestPaths();
  EXPECT_GT(seconds, 0.0);
  for (int i = 0; i < render::kLoopCount; ++i) {
    const Loop loop = static_cast<Loop>(i);
    const std::vector<Path> own = PathsOf(loop);
    EXPECT_NE(std::find(own.begin(), own.end(), render::ChosenPath(loop)), own.end())
        << render::LoopName(loop);
  }
  const std::string described = render::DescribePaths();
  EXPECT_EQ(described.rfind("scale2x=", 0), 0u) << described;
  EXPECT_NE(described.find(",rotate="), std::string::npos) << described;
  EXPECT_NE(described.find(",palette="), std::string::npos) << described;
}

TEST(PathChoiceTest, TheSwitchForcesPathsByNameOrByLoop) {
  const ResetAfter reset;
  struct Case {
    const char* text;
    bool ok;
    const char* paths;  // DescribePaths() afterwards, when ok
  };
  const Case cases[] = {
      {"sse2", true, "scale2x=sse2,rotate=sse2,palette=sse2"},
      {"scalar", true, "scale2x=sse2,rotate=scalar,palette=sse2"},
      {"rotate=scalar,palette=sse2,scale2x=sse2", true, "scale2x=sse2,rotate=scalar,palette=sse2"},
      {"rotate=sse2", true, nullptr},
      {"measure", true, nullptr},
      {"", true, nullptr},
      {"SSE2", false, nullptr},
      {"rotate", false, nullptr},
      {"rotate=", false, nullptr},
      {"=sse2", false, nullptr},
      {"rotate=sse2,,palette=sse2", false, nullptr},
      {"scale2x=scalar", false, nullptr},
      {"palette=scalar", false, nullptr},
      {"stars=sse2", false, nullptr},
  };
  for (const Case& c : cases) {
    render::ResetPaths();
    std::string error;
    EXPECT_EQ(render::ForcePaths(c.text, error), c.ok) << c.text;
    EXPECT_EQ(error.empty(), c.ok) << c.text << ": " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    if (c.paths) {
      EXPECT_EQ(render::DescribePaths(), c.paths) << c.text;
    }
  }
  // A failed switch leaves every loop as it was.
  render::ResetPaths();
  std::string error;
  ASSERT_TRUE(render::ForcePaths("rotate=scalar", error));
  EXPECT_FALSE(render::ForcePaths("palette=sse2,rotate=fast", error));
  EXPECT_EQ(render::ChosenPath(Loop::kRotatedSpans), Path::kScalar);
  EXPECT_FALSE(render::PathForced(Loop::kPageToArgb));
  // The widest paths only where the processor runs them.
  for (const Path wide : {Path::kAvx2, Path::kAvx2Loads, Path::kAvx512}) {
    render::ResetPaths();
    EXPECT_EQ(render::ForcePaths(render::PathName(wide), error), render::ProcessorRuns(wide));
    if (!render::ProcessorRuns(wide)) continue;
    for (int i = 0; i < render::kLoopCount; ++i) {
      const Loop loop = static_cast<Loop>(i);
      const std::vector<Path> own = render::LoopPaths(loop);
      if (std::find(own.begin(), own.end(), wide) != own.end()) {
        EXPECT_EQ(render::ChosenPath(loop), wide) << render::LoopName(loop);
      }
    }
  }
  if (render::ProcessorRuns(Path::kAvx2Loads)) {
    render::ResetPaths();
    ASSERT_TRUE(render::ForcePaths("avx2loads", error));
    EXPECT_EQ(render::DescribePaths(), "scale2x=avx2,rotate=avx2loads,palette=avx2");
  }
}

}  // namespace dispatch_test

}  // namespace
