// The line file behind --trace and --snapshot: every line reaches the disk as it is written, and
// the first failure closes the file, keeps its errno and ends the run through the quit handler.
#include "record/line_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/platform.h"
#include "support/game_run.h"

namespace {

struct QuitRequested {};

class LineFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::InitPlatform({.headless = true});
    platform::SetQuitHandler([] { throw QuitRequested(); });
  }
  void TearDown() override {
    platform::SetQuitHandler(nullptr);
    std::filesystem::remove(path_);
  }
  const std::string path_ = (std::filesystem::temp_directory_path() /
                             ("quellmar_line_file_" + std::to_string(::getpid()) + ".jsonl"))
                                .string();
};

TEST_F(LineFileTest, EachLineIsOnDiskOnceWrittenAndAnOpenStartsAfresh) {
  record::LineFile file;
  ASSERT_TRUE(file.Open(path_));
  file.WriteLine("{\"frame\": 1}");
  EXPECT_EQ(test_support::ReadFile(path_), "{\"frame\": 1}\n");
  // A line written piece by piece, as the trace writes it.
  std::fputs("{\"frame\": ", file.Stream());
  std::fputs("2}\n", file.Stream());
  file.LineWritten();
  EXPECT_EQ(test_support::ReadFile(path_), "{\"frame\": 1}\n{\"frame\": 2}\n");
  ASSERT_TRUE(file.Open(path_));  // closes the first, empties the file
  EXPECT_EQ(test_support::ReadFile(path_), "");
  EXPECT_EQ(file.Close(), 0);
  EXPECT_EQ(file.Stream(), nullptr);
  file.WriteLine("nothing: no file is open");
  EXPECT_EQ(test_support::ReadFile(path_), "");
}

TEST_F(LineFileTest, AFailedLineClosesTheFileKeepsTheErrorAndEndsTheRun) {
  record::LineFile file;
  ASSERT_TRUE(file.Open("/dev/full"));
  EXPECT_THROW(file.WriteLine("{\"frame\": 1}"), QuitRequested);
  EXPECT_EQ(file.Stream(), nullptr);
  EXPECT_EQ(file.Close(), ENOSPC);
  EXPECT_EQ(file.Close(), ENOSPC);  // kept until the next open
  ASSERT_TRUE(file.Open(path_));
  EXPECT_EQ(file.Close(), 0);
  EXPECT_FALSE(file.Open((std::filesystem::path(path_) / "no" / "such" / "folder").string()));
  EXPECT_EQ(file.Stream(), nullptr);
}

}  // namespace
