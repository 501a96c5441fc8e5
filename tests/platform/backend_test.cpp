// The one choice of backend: a headless run gets the backend with no window and no speakers, any
// other run the build's window backend, and the speakers' functions follow the choice.
#include "platform/backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/audio_device.h"
#include "platform/platform.h"
#include "platform/screen.h"
#include "render/palette_convert.h"

namespace {

void Silence(void*, int16_t* out, int frames) { std::fill(out, out + 2 * frames, int16_t{0}); }

class Backends : public ::testing::Test {
 protected:
  void TearDown() override { platform::InitPlatform({.headless = true, .quit_after = -1}); }
};

TEST_F(Backends, HeadlessRunsGetNoWindowAndNoSpeakers) {
  platform::InitPlatform({.headless = true, .quit_after = -1});
  EXPECT_NE(&platform::CurrentBackend(), &platform::WindowBackend());
  EXPECT_FALSE(platform::OpenScreen(0, render::PagePixelLoops()));
  EXPECT_FALSE(platform::CurrentBackend().WindowOpen());
  std::string why;
  EXPECT_FALSE(platform::OpenAudioDevice(48000, 512, Silence, nullptr, why));
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(platform::AudioBufferFrames(), 0);
  EXPECT_FALSE(platform::AudioDeviceStarted());
}

TEST_F(Backends, OtherRunsGetTheBuildsWindowBackendAndHeadlessComesBack) {
  platform::InitPlatform({.headless = false, .quit_after = -1});
  EXPECT_EQ(&platform::CurrentBackend(), &platform::WindowBackend());
  EXPECT_FALSE(platform::CurrentBackend().WindowOpen());  // chosen, not opened
  platform::InitPlatform({.headless = true, .quit_after = -1});
  EXPECT_NE(&platform::CurrentBackend(), &platform::WindowBackend());
}

}  // namespace
