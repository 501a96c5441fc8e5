// The key stream's seams at the end of a wait: every clock observer and key source in its place,
// the live keys taken by a source that wants them, the recorder and a playback side by side, and
// InitPlatform with ResetInput leaving nothing installed.
#include "input/key_stream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "input/controls.h"
#include "input/key_doubles.h"
#include "input/key_script.h"
#include "input/keyboard.h"
#include "input/pads.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/raw_input.h"
#include "platform/sound.h"
#include "record/playback.h"
#include "record/recorder.h"

namespace {

using input::KeyEvent;
using key_doubles::ClockObserverDouble;
using key_doubles::KeyObserverDouble;
using key_doubles::KeySourceDouble;

// A key down event at a time given in seconds.
KeyEvent Down(double time, int code) {
  KeyEvent e;
  e.time = time;
  e.kind = KeyEvent::kDown;
  e.scan_code = code;
  return e;
}

// Thrown by the quit handlers these tests install, so a run's end can be caught instead of ending
// the test program.
struct Quit {};

// Resets the platform and input before and after each test, so nothing one test installs reaches
// the next.
class KeyStream : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    platform::InitPlatform({.headless = true, .quit_after = -1});
    input::ResetInput();
  }
  std::vector<std::string> log;
};

TEST_F(KeyStream, AWaitEndRunsEveryObserverAndSourceInItsPlaceWhateverTheOrderTheyCameIn) {
  // Added back to front: the steps and the slots decide the order, not the calls.
  ClockObserverDouble recording("recording", &log), sound("sound", &log);
  // The observers and sources below are added in reverse of the order they run in.
  platform::AddClockObserver(&recording, platform::WaitEndStep::kRecording);
  platform::AddClockObserver(&sound, platform::WaitEndStep::kSound);
  KeySourceDouble pilot("pilot", &log), network("network", &log);
  input::AddKeySource(&pilot, input::KeySlot::kPilot);
  input::AddKeySource(&network, input::KeySlot::kNetwork);
  network.due = {Down(0.1, platform::kKeyQ)};
  input::SetKeyScript({Down(0.1, platform::kKeyEnter)});
  input::QueueLiveKeyEvent(KeyEvent::kDown, platform::kKeyUp);
  KeyObserverDouble applied([&](const KeyEvent& e) { log.push_back("key " + std::to_string(e.scan_code)); });

  platform::WaitUntil(0.1);
  // At the wait's end: the sound step, then the live Up, the script's Enter, the network source
  // and its Q, the pilot source, and last the recording step.
  const std::vector<std::string> expected = {"sound",  "key 72", "key 28",   "network",
                                             "key 16", "pilot",  "recording"};
  EXPECT_EQ(log, expected);
  ASSERT_EQ(applied.events.size(), 3u);
  // The live key was queued before the clock moved and is stamped 0.1, the time of the wait that
  // applied it.
  EXPECT_EQ(applied.events[0].time, 0.1) << "a live key is stamped with the wait it took effect at";

  // Taken out, a source or an observer no longer runs; the input's own go on.
  log.clear();
  input::RemoveKeySource(&network);
  platform::RemoveClockObserver(&sound);
  input::SetKeyScript({Down(0.2, platform::kKeyF)});
  platform::WaitUntil(0.2);
  // The script's F still applies, and the pilot and recording still run; the removed network
  // source and sound observer do not.
  const std::vector<std::string> after = {"key 33", "pilot", "recording"};
  EXPECT_EQ(log, after);
}

// A source that takes live keys gets them instead of the keyboard, but only at a wait that moved
// the clock.
TEST_F(KeyStream, LiveKeysGoToTheFirstSourceThatTakesThemAndOnlyAtAWaitThatMovedTheClock) {
  KeySourceDouble network("network", &log);
  network.takes_live = true;
  input::AddKeySource(&network, input::KeySlot::kNetwork);
  platform::WaitUntil(0.5);
  input::QueueLiveKeyEvent(KeyEvent::kDown, platform::kKeyLeft);
  // SleepMs(0) leaves the clock at 0.5, so the queued Left stays queued.
  platform::SleepMs(0);  // the clock stays: nothing taken yet
  EXPECT_TRUE(network.taken.empty());
  platform::WaitUntil(0.6);
  ASSERT_EQ(network.taken.size(), 1u);
  EXPECT_EQ(network.taken[0].time, 0.6);
  EXPECT_EQ(network.taken[0].scan_code, platform::kKeyLeft);
  EXPECT_FALSE(input::KeyDown(platform::kKeyLeft)) << "taken, not applied here";

  // With no source to take it, the next live Left is applied to the keyboard.
  input::RemoveKeySource(&network);
  input::QueueLiveKeyEvent(KeyEvent::kDown, platform::kKeyLeft);
  platform::WaitUntil(0.7);
  EXPECT_TRUE(input::KeyDown(platform::kKeyLeft));
}

// A recorder and a playback run side by side: the playback's Enter is applied and written to the
// recording, and the playback's end at 2 still calls the quit handler.
TEST_F(KeyStream, TheRecorderTakesDownAPlaybacksKeysAndThePlaybackStillEndsTheRun) {
  // The process id keeps the file name apart from runs of other processes.
  const std::string path = testing::TempDir() + "key_stream_" + std::to_string(getpid()) + ".rec";
  std::filesystem::remove(path);
  ASSERT_TRUE(record::OpenRecordingFile(path));
  record::RecordingHeader header;
  header.game_version = "test";
  record::StartRecording(header);
  record::Recording recording;
  recording.events = {Down(0.25, platform::kKeyEnter)};
  recording.end = record::RecordingEnd::kEnd;
  recording.end_time = 2;
  record::StartPlayback(recording);
  platform::SetQuitHandler([] { throw Quit{}; });

  platform::WaitUntil(0.25);
  EXPECT_TRUE(input::KeyDown(platform::kKeyEnter));
  // The quit handler throws, so the end of the run comes back here as a Quit.
  EXPECT_THROW(platform::WaitUntil(2), Quit) << "the playback's end, though the recorder runs too";
  // Finishes the recording and stops the playback before the file is read.
  EXPECT_EQ(record::FinishRecording(true), 0);
  record::StopPlayback();
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find(" down Enter\n"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find(" end\n"), std::string::npos) << text.str();
  std::filesystem::remove(path);
}

// File-level counters, so that the lambdas handed to SetWaitGate and SetClockPacer, which capture
// nothing, can still count their calls.
int gate_calls = 0;
int pacer_calls = 0;

// Counts every call of any kind, so a single count shows whether the sink was used at all.
struct CountingSink : platform::SoundSink {
  void Effect(platform::Sound, const platform::SoundFrom&) override { ++calls; }
  void Music(const std::string&) override { ++calls; }
  void StopMusic() override { ++calls; }
  int calls = 0;
};

// Installs everything a run or test may install, then runs InitPlatform with quit_after 1 and
// ResetInput, and checks each piece is gone or back to its default.
TEST_F(KeyStream, InitPlatformAndResetInputLeaveNothingInstalled) {
  // Everything a run or a test may install, then the two resets.
  ClockObserverDouble observer("observer", &log);
  platform::AddClockObserver(&observer, platform::WaitEndStep::kRecording);
  KeySourceDouble source("source", &log);
  source.takes_live = true;
  input::AddKeySource(&source, input::KeySlot::kPilot);
  KeyObserverDouble applied([&](const KeyEvent&) { log.push_back("applied"); });
  platform::SetWaitGate([](double) { return ++gate_calls > 0; });
  platform::SetClockPacer([](double) { ++pacer_calls; });
  platform::SetQuitHandler([] { throw Quit{}; });
  CountingSink sink;
  platform::SetSoundSink(&sink);
  input::SetKeyScript({Down(5, platform::kKeyEnter)});
  input::SetLiveKeysIgnored(true);
  input::SetFocusLossKey(platform::kKeyEsc);
  input::SetPadMode(input::PadMode::kPlay);
  input::controls.keys[1][input::kActionFire] = platform::kKeyZ;
  input::SetKey(platform::kKeyUp, true);
  input::QueueChar('A');
  platform::PushRawKey(platform::kKeyS, true);
  input::QueueLiveKeyEvent(KeyEvent::kDown, platform::kKeyD);

  platform::InitPlatform({.headless = true, .quit_after = 1});
  input::ResetInput();
  // Zeroed after the resets, so only calls made after them count.
  gate_calls = pacer_calls = 0;
  platform::WaitUntil(0.5);
  EXPECT_TRUE(log.empty()) << log.front();
  EXPECT_EQ(gate_calls, 0);
  EXPECT_EQ(pacer_calls, 0);
  platform::PlayMusic("any.ogg");
  EXPECT_EQ(sink.calls, 0) << "no sound sink";
  EXPECT_FALSE(input::KeyDown(platform::kKeyUp));
  EXPECT_FALSE(input::KeyDown(platform::kKeyS)) << "what the backends had queued is gone";
  EXPECT_FALSE(input::KeyDown(platform::kKeyD)) << "and the live keys";
  EXPECT_EQ(input::NextChar(), 0);
  EXPECT_EQ(input::FocusLossKey(), 0);
  // kMenu is the pad mode the resets leave.
  EXPECT_EQ(input::CurrentPadMode(), input::PadMode::kMenu);
  // ResetInput also puts back the default keys; player 1's fire returns from Z to Enter.
  EXPECT_EQ(input::controls.keys[1][input::kActionFire], platform::kKeyEnter);
  platform::WaitUntil(0.9);
  EXPECT_FALSE(input::KeyDown(platform::kKeyEnter)) << "no script";
  platform::PushRawKey(platform::kKeyS, true);
  platform::WaitUntil(0.95);
  // A raw key pushed after the resets is applied: live keys are no longer ignored, and the removed
  // source no longer takes them.
  EXPECT_TRUE(input::KeyDown(platform::kKeyS)) << "live keys no longer ignored, nor taken";
  EXPECT_TRUE(applied.events.empty()) << "no key observer";
  // The quit-after limit is the new one, and the quit handler is gone: the program ends itself.
  EXPECT_EXIT(platform::WaitUntil(1), ::testing::ExitedWithCode(0), "");
}

}  // namespace
