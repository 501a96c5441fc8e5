// The browser's rate conversion: the mixer's 48 kHz frames at whatever rate the page's audio runs,
// interpolated without a seam between blocks or between calls.
#include "platform/audio_rate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// A source whose left channel rises by 3 each frame (a straight line, which linear interpolation
// must reproduce exactly) and whose right channel is its negative.
struct Ramp {
  int64_t made = 0;
  static void Fill(void* user, int16_t* out, int frames) {
    Ramp& r = *static_cast<Ramp*>(user);
    for (int i = 0; i < frames; ++i, ++r.made) {
      out[2 * i] = static_cast<int16_t>(3 * r.made);
      out[2 * i + 1] = static_cast<int16_t>(-3 * r.made);
    }
  }
};

struct Rates {
  int source, target;
};
constexpr Rates kRates[] = {{48000, 48000}, {48000, 44100}, {48000, 22050}, {44100, 48000}, {48000, 96000}};

TEST(RateConverterTest, OutputFollowsTheSourceAtTheTargetRate) {
  for (const Rates& r : kRates) {
    SCOPED_TRACE(testing::Message() << r.source << " -> " << r.target);
    Ramp ramp;
    platform::RateConverter converter(r.source, r.target, Ramp::Fill, &ramp);
    constexpr int kFrames = 4000;  // many of the source's blocks, the ramp still inside 16 bits
    std::vector<int16_t> out(2 * kFrames);
    converter.Convert(out.data(), kFrames);
    const double step = static_cast<double>(r.source) / r.target;
    for (int i = 0; i < kFrames; ++i) {
      const double at = std::max(0.0, i * step - 1);  // the source frame, -1 being silence
      ASSERT_NEAR(out[2 * i], 3 * at, 0.51) << "frame " << i;
      ASSERT_NEAR(out[2 * i + 1], -3 * at, 0.51) << "frame " << i;
    }
    // The source is read only as far as the output needs (plus the block it reads ahead).
    const double needed = kFrames * step;
    EXPECT_NEAR(static_cast<double>(converter.SourceFrames()), needed, step + 1);
    EXPECT_LE(ramp.made, static_cast<int64_t>(needed) + 256 + 1);
  }
}

TEST(RateConverterTest, CallsOfAnySizeJoinWithoutASeam) {
  // A 1 kHz tone cut into calls of odd sizes gives the same frames as one call.
  struct Tone {
    int64_t made = 0;
    static void Fill(void* user, int16_t* out, int frames) {
      Tone& t = *static_cast<Tone*>(user);
      for (int i = 0; i < frames; ++i, ++t.made) {
        const double v = 12000 * std::sin(2 * std::numbers::pi * 1000 * static_cast<double>(t.made) / 48000);
        out[2 * i] = out[2 * i + 1] = static_cast<int16_t>(std::lrint(v));
      }
    }
  };
  for (const Rates& r : kRates) {
    SCOPED_TRACE(testing::Message() << r.source << " -> " << r.target);
    constexpr int kFrames = 3000;
    Tone whole_tone, cut_tone;
    platform::RateConverter whole(r.source, r.target, Tone::Fill, &whole_tone);
    platform::RateConverter cut(r.source, r.target, Tone::Fill, &cut_tone);
    std::vector<int16_t> a(2 * kFrames), b(2 * kFrames);
    whole.Convert(a.data(), kFrames);
    const int sizes[] = {1, 7, 128, 441, 0, 255, 256, 257};
    int done = 0;
    for (int k = 0; done < kFrames; ++k) {
      const int n = std::min(sizes[k % 8], kFrames - done);
      cut.Convert(b.data() + 2 * done, n);
      done += n;
    }
    EXPECT_EQ(a, b);
  }
}

}  // namespace
