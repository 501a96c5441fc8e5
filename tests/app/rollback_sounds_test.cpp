// Network play's rollback and its sounds: a predicted frame's sounds wait until the frame is
// confirmed or 3 frames old; a frame played again starts only what it had not started; a sound
// predicted and cancelled before it started is never heard.
#include "app/rollback_sounds.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "platform/sound.h"

namespace {

using platform::PlaySound;
using platform::Sound;

// The sound calls that reached the sound since last asked.
std::string Heard() {
  std::string s;
  for (const std::string& call : platform::RecordedSoundCalls()) s += call + ";";
  platform::RecordedSoundCalls().clear();
  return s;
}

TEST(RollbackSounds, PredictedSoundsStartOnceConfirmedOrOldAndOnceAFrame) {
  platform::InitPlatform({.headless = true, .quit_after = -1});
  platform::RecordSoundCalls(true);
  app::RollbackSounds sounds;
  sounds.Hold();
  sounds.BeginFrame(1);
  PlaySound(Sound::kPlayerCannon, platform::PlayerSound(1));
  sounds.BeginFrame(2);
  PlaySound(Sound::kSmallExplosion, platform::SoundAt(10, 20));
  sounds.BeginFrame(3);
  PlaySound(Sound::kLargeExplosion, platform::SoundAt(30, 40));
  EXPECT_EQ(Heard(), "");  // all predicted
  sounds.Confirm(1);
  EXPECT_EQ(Heard(), "sfx 1;");
  sounds.BeginFrame(5);
  sounds.StartOld(5);  // frame 2 is 3 frames old: its explosion is heard, predicted still
  EXPECT_EQ(Heard(), "sfx 2;");
  // The other side's late keys: frames 2 and 3 are played again. Frame 2 makes its explosion
  // again (heard already: not again) and a cannon shot; frame 3's large explosion is gone.
  sounds.BeginFrame(2);
  PlaySound(Sound::kSmallExplosion, platform::SoundAt(10, 20));
  PlaySound(Sound::kPlayerCannon, platform::PlayerSound(2));
  sounds.BeginFrame(3);
  sounds.BeginFrame(4);
  PlaySound(Sound::kSmallExplosion, platform::SoundAt(10, 20));  // another frame: another sound
  EXPECT_EQ(Heard(), "");
  sounds.Confirm(3);
  EXPECT_EQ(Heard(), "sfx 1;");
  sounds.Release();  // leaving play: what is held starts
  EXPECT_EQ(Heard(), "sfx 2;");
  PlaySound(Sound::kPlayerCannon, platform::PlayerSound(1));  // no longer held
  EXPECT_EQ(Heard(), "sfx 1;");
  platform::RecordSoundCalls(false);
}

}  // namespace
