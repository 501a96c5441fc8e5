// Network play's rollback holds the trace and snapshot lines of frames not confirmed yet: written
// once confirmed, forgotten when the frame is played again; the files hold confirmed frames only.
#include "record/held_frames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "record/json_reader.h"
#include "record/snapshot.h"
#include "record/trace.h"
#include "snapshot_fixture.h"
#include "state/world.h"

namespace {

// The frame number and the stage (one digit each) of every line of a file.
std::string StagesAndFrames(const std::string& path) {
  std::string out;
  for (const std::string& line : record_test::ReadLines(path)) {
    record::JsonValue v;
    std::string error;
    EXPECT_TRUE(record::ParseJson(line, v, error)) << error;
    auto digit_after = [&](const char* key) {
      const size_t at = line.find(key);
      return at == std::string::npos ? std::string("?") : line.substr(at + std::string(key).size(), 1);
    };
    out += "frame " + digit_after("\"frame\": ") + " stage " + digit_after("\"stage\": ") + "; ";
  }
  return out;
}

TEST(HeldFrames, HeldLinesAreWrittenOnceConfirmedAndForgottenWhenPlayedAgain) {
  game_test::StartHeadless();
  const std::string trace = record_test::TempPath("held_trace.jsonl");
  const std::string snapshot = record_test::TempPath("held_snapshot.jsonl");
  ASSERT_TRUE(record::OpenTrace(trace));
  ASSERT_TRUE(record::OpenSnapshot(snapshot));
  auto frame = [](int stage) {
    state::world.stage = stage;
    record::WriteTraceFrame();
    record::WriteSnapshotFrame();
  };
  frame(1);  // written at once
  record::HoldFrameLines(true);
  const long long traced = record::TracedFrames();
  const record::FrameCount counted = record::CurrentFrameCount();
  frame(2);
  frame(3);
  EXPECT_EQ(record::HeldFrames(), 2u);
  EXPECT_EQ(record_test::ReadLines(trace).size(), 1u);
  EXPECT_EQ(record_test::ReadLines(snapshot).size(), 1u);
  // The frame that gave stage 3 is played again from the state after the stage-2 frame.
  record::DropHeldFrames(1);
  record::SetTracedFrames(traced + 1);
  record::RestoreFrameCount({counted.frame + 1, counted.start_keys});
  frame(4);
  record::WriteHeldFrames(1);
  EXPECT_EQ(record_test::ReadLines(trace).size(), 2u);
  record::WriteHeldFrames(5);  // as many as there are
  EXPECT_EQ(record::HeldFrames(), 0u);
  record::HoldFrameLines(false);
  frame(5);
  record::CloseTrace();
  record::CloseSnapshot();
  const std::string expected = "frame 1 stage 1; frame 2 stage 2; frame 3 stage 4; frame 4 stage 5; ";
  EXPECT_EQ(StagesAndFrames(trace), expected);
  EXPECT_EQ(StagesAndFrames(snapshot), expected);
  std::remove(trace.c_str());
  std::remove(snapshot.c_str());
}

}  // namespace
