// Files that never betray: the file helpers against planted links, odd files in place of inputs,
// a fault at every system call, and two copies of the game saving the table at once.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "files/files.h"
#include "frontend/front_state.h"
#include "frontend/hs_file.h"
#include "support/temp_folder.h"

namespace solid_test {
namespace {

namespace fs = std::filesystem;
using files::file_calls;
using files::ReadStatus;
using frontend::front;

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

using test_support::ReadFile;
using test_support::WriteFile;

// Every entry under a folder with what it holds ("->" and the target for a link), to see that
// nothing changed.
std::map<std::string, std::string> Listing(const fs::path& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(e.path(), folder).string();
    if (e.is_symlink())
      out[name] = "-> " + fs::read_symlink(e.path()).string();
    else if (e.is_regular_file())
      out[name] = ReadFile(e.path());
    else
      out[name] = "(other)";
  }
  return out;
}

// A fresh working folder with data/ and a folder "outside" beside it holding a file nobody may
// change; the file helpers' calls are the real ones again afterwards.
class SafeFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ / "game/data");
    fs::create_directories(root_ / "outside");
    WriteFile(root_ / "outside/precious.txt", "precious");
    folder_.Enter("game");
    front.Reset();
    files::file_calls.Reset();
  }
  void TearDown() override { files::file_calls.Reset(); }

  // The table with one name and score; its file's bytes.
  std::string WriteTable(const char* name, float score) {
    front.Reset();
    frontend::InsertHighScore(1, score, name);
    EXPECT_TRUE(frontend::WriteHighScoreLines());
    return ReadFile("data/hs.dat");
  }

  test_support::TempFolder folder_{"quellmar-safe"};
  const fs::path root_ = folder_.Path();
};

// Temporary names come from this list while a test plants links at them.
std::vector<std::string> suffixes;
size_t next_suffix = 0;
std::string ListedSuffix() {
  return next_suffix < suffixes.size() ? suffixes[next_suffix++] : "ZZZZZ" + std::to_string(next_suffix++);
}

TEST_F(SafeFiles, PlantedLinksAtEveryTemporaryNameLeaveEverythingOutsideAlone) {
  const std::string old_table = WriteTable("OLD", 100);
  const auto outside = Listing(root_ / "outside");
  const fs::path precious = root_ / "outside/precious.txt";
  // Symbolic and hard links at the old fixed name, the lock's name and the first temporary names
  // the writer will try; a stale folder at the next.
  suffixes = {"AAAAAA", "BBBBBB", "CCCCCC", "DDDDDD"};
  next_suffix = 0;
  file_calls.unique_suffix = ListedSuffix;
  for (const std::string target : {"data/hs.dat", "screenshot1.bmp"}) {
    fs::create_symlink(precious, target + ".tmp");
    fs::create_symlink(precious, target + ".tmp-AAAAAA");
    fs::create_hard_link(precious, target + ".tmp-BBBBBB");
    fs::create_symlink(root_ / "outside/not-there-yet", target + ".tmp-CCCCCC");
    fs::create_directory(target + ".tmp-DDDDDD");
  }
  fs::create_symlink(precious, "data/hs.dat.lock");

  EXPECT_TRUE(frontend::SaveHighScore(200, "NEW"));
  EXPECT_NE(ReadFile("data/hs.dat"), old_table);
  frontend::ReadHighScoreLines();
  EXPECT_EQ(front.hs_lines[1], "NEW");
  EXPECT_EQ(front.hs_lines[2], "OLD");

  next_suffix = 0;
  EXPECT_EQ(files::WriteNewFile("screenshot1.bmp", Bytes("picture")), files::NewFileResult::kWritten);
  EXPECT_EQ(ReadFile("screenshot1.bmp"), "picture");

  EXPECT_EQ(Listing(root_ / "outside"), outside);
  EXPECT_EQ(ReadFile(precious), "precious");
  // The planted names are left as they were; no temporary file is left behind.
  for (const std::string target : {"data/hs.dat", "screenshot1.bmp"}) {
    EXPECT_TRUE(fs::is_symlink(target + ".tmp-AAAAAA"));
    EXPECT_TRUE(fs::is_symlink(target + ".tmp-CCCCCC"));
    EXPECT_TRUE(fs::is_directory(target + ".tmp-DDDDDD"));
    EXPECT_FALSE(fs::exists(target + ".tmp-ZZZZZ4")) << target;
  }
  EXPECT_EQ(fs::hard_link_count(precious), 3u);
}

TEST_F(SafeFiles, ATableKeepsItsPermissionBitsAndANewFileNeverReplacesAnOldOne) {
  WriteTable("OLD", 100);
  fs::permissions("data/hs.dat", fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(frontend::SaveHighScore(200, "NEW"));
  EXPECT_EQ(fs::status("data/hs.dat").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  WriteFile("screenshot1.bmp", "old picture");
  EXPECT_EQ(files::WriteNewFile("screenshot1.bmp", Bytes("new")), files::NewFileResult::kExists);
  EXPECT_EQ(ReadFile("screenshot1.bmp"), "old picture");
  fs::create_symlink(root_ / "outside/dangling", "screenshot2.bmp");
  EXPECT_EQ(files::WriteNewFile("screenshot2.bmp", Bytes("new")), files::NewFileResult::kExists);
  EXPECT_FALSE(fs::exists(root_ / "outside/dangling"));
  EXPECT_EQ(Listing("."), (std::map<std::string, std::string>{
                              {"data", "(other)"},
                              {"data/hs.dat", ReadFile("data/hs.dat")},
                              {"data/hs.dat.lock", ""},
                              {"screenshot1.bmp", "old picture"},
                              {"screenshot2.bmp", "-> " + (root_ / "outside/dangling").string()}}));
}

// Odd things in place of a file the game reads: each is unreadable at once, never an endless read,
// a blocked open or an exception.
TEST_F(SafeFiles, OddFilesReadAsUnreadableAtOnce) {
  fs::create_directory("folder");
  ASSERT_EQ(mkfifo("fifo", 0600), 0);
  fs::create_symlink("/dev/zero", "zero");
  WriteFile("big", std::string(1001, 'x'));
  WriteFile("fits", std::string(1000, 'x'));
  struct Case {
    const char* name;
    ReadStatus status;
    const char* text;
  };
  const Case cases[] = {{"folder", ReadStatus::kUnreadable, "not a regular file"},
                        {"fifo", ReadStatus::kUnreadable, "not a regular file"},
                        {"zero", ReadStatus::kUnreadable, "not a regular file"},
                        {"big", ReadStatus::kUnreadable, "larger than 1000 bytes"},
                        {"missing", ReadStatus::kMissing, "no such file"},
                        {"fits", ReadStatus::kOk, ""}};
  for (const Case& c : cases) {
    const files::FileRead read = files::ReadFile(c.name, 1000);
    EXPECT_EQ(read.status, c.status) << c.name;
    if (c.status != ReadStatus::kOk) {
      EXPECT_TRUE(read.bytes.empty()) << c.name;
      EXPECT_EQ(files::ReadFailureText(read, 1000), c.text) << c.name;
    } else {
      EXPECT_EQ(read.bytes.size(), 1000u);
    }
    EXPECT_EQ(files::ReadFileBytes(c.name, 1000).size(), c.status == ReadStatus::kOk ? 1000u : 0u) << c.name;
  }
  // An I/O error in the middle of a read.
  file_calls.read = [](int, void*, size_t) -> ssize_t {
    errno = EIO;
    return -1;
  };
  const files::FileRead failed = files::ReadFile("fits", 1000);
  EXPECT_EQ(failed.status, ReadStatus::kUnreadable);
  EXPECT_EQ(failed.error, EIO);
}

// A table that is there but cannot be read is shown empty and never written over; a table that
// cannot be written stays as it was. Both say so on stderr.
TEST_F(SafeFiles, AnUnreadableTableIsNeverWrittenOver) {
  const std::string table = WriteTable("REAL", 5000);
  struct Case {
    const char* name;
    void (*plant)(const std::string& table);
  };
  const Case cases[] = {
      {"a folder", [](const std::string&) { fs::create_directory("data/hs.dat"); }},
      {"a FIFO", [](const std::string&) { mkfifo("data/hs.dat", 0600); }},
      {"a link to /dev/zero", [](const std::string&) { fs::create_symlink("/dev/zero", "data/hs.dat"); }},
      {"over the cap",
       [](const std::string& t) {
         WriteFile("data/hs.dat", t + std::string(files::kMaxHighScoreBytes, '\n'));
       }},
      {"an I/O error",
       [](const std::string& t) {
         WriteFile("data/hs.dat", t);
         file_calls.read = [](int, void*, size_t) -> ssize_t {
           errno = EIO;
           return -1;
         };
       }},
  };
  for (const Case& c : cases) {
    std::error_code ec;
    fs::remove_all("data/hs.dat", ec);
    c.plant(table);
    const auto before = Listing("data");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(frontend::SaveHighScore(9000, "NEW")) << c.name;
    const std::string err = testing::internal::GetCapturedStderr();
    file_calls.Reset();
    EXPECT_NE(err.find("cannot be read; the score is not saved"), std::string::npos) << c.name << ": " << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.name;
    auto after = Listing("data");
    after.erase("hs.dat.lock");
    auto expected = before;
    expected.erase("hs.dat.lock");
    EXPECT_EQ(after, expected) << c.name;
  }
}

TEST_F(SafeFiles, AFailedTableWriteSaysSoOnStderrAndKeepsTheOldTable) {
  const std::string table = WriteTable("REAL", 5000);
  file_calls.fsync = [](int) {
    errno = ENOSPC;
    return -1;
  };
  testing::internal::CaptureStderr();
  EXPECT_FALSE(frontend::SaveHighScore(9000, "NEW"));
  const std::string err = testing::internal::GetCapturedStderr();
  file_calls.Reset();
  EXPECT_EQ(err, "quellmar: warning: cannot write the high-score table data/hs.dat; it stays as it was\n");
  EXPECT_EQ(ReadFile("data/hs.dat"), table);
}

// The table's folder on a full disk (a small tmpfs, where mounting is permitted): the save fails,
// says so, and the old table stays whole.
TEST_F(SafeFiles, ATableOnAFullDiskStaysAsItWas) {
  fs::create_directory("disk");
  if (mount("tmpfs", "disk", "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "mounting is not permitted here";
  fs::current_path("disk");
  front.Reset();
  frontend::InsertHighScore(1, 100, "OLD");
  const bool written = frontend::WriteHighScoreLines();
  const std::string table = ReadFile("data/hs.dat");
  {
    std::ofstream filler("filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), block.size())) {
    }
  }
  testing::internal::CaptureStderr();
  const bool saved = frontend::SaveHighScore(9000, "NEW");
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string now = ReadFile("data/hs.dat");
  fs::current_path(root_ / "game");
  umount("disk");
  EXPECT_TRUE(written);
  EXPECT_FALSE(saved);
  EXPECT_EQ(err, "quellmar: warning: cannot write the high-score table data/hs.dat; it stays as it was\n");
  EXPECT_EQ(now, table);
}

// The fault-injection seam: the n-th call of any kind fails (EIO); a failed close still closes.
int fail_at = -1, calls = 0;
std::string failed_call;
bool Fault(const char* call) {
  if (++calls != fail_at) return false;
  failed_call = call;
  errno = EIO;
  return true;
}
void InjectFaults() {
  file_calls.open = [](const char* p, int f, mode_t m) { return Fault("open") ? -1 : ::open(p, f, m); };
  file_calls.close = [](int fd) {
    const int r = ::close(fd);
    return Fault("close") ? -1 : r;
  };
  file_calls.read = [](int fd, void* b, size_t n) -> ssize_t {
    return Fault("read") ? -1 : ::read(fd, b, n);
  };
  file_calls.write = [](int fd, const void* b, size_t n) -> ssize_t {
    return Fault("write") ? -1 : ::write(fd, b, n);
  };
  file_calls.fstat = [](int fd, struct stat* s) { return Fault("fstat") ? -1 : ::fstat(fd, s); };
  file_calls.stat = [](const char* p, struct stat* s) { return Fault("stat") ? -1 : ::stat(p, s); };
  file_calls.fchmod = [](int fd, mode_t m) { return Fault("fchmod") ? -1 : ::fchmod(fd, m); };
  file_calls.fsync = [](int fd) { return Fault("fsync") ? -1 : ::fsync(fd); };
  file_calls.rename = [](const char* a, const char* b) { return Fault("rename") ? -1 : ::rename(a, b); };
  file_calls.link = [](const char* a, const char* b) { return Fault("link") ? -1 : ::link(a, b); };
  file_calls.unlink = [](const char* p) { return Fault("unlink") ? -1 : ::unlink(p); };
  file_calls.mkdir = [](const char* p, mode_t m) { return Fault("mkdir") ? -1 : ::mkdir(p, m); };
  file_calls.flock = [](int fd, int op) { return Fault("flock") ? -1 : ::flock(fd, op); };
}

TEST_F(SafeFiles, AFaultAtEveryStepLeavesTheOldTableOrTheWholeNewOne) {
  const std::string old_table = WriteTable("OLD", 100);
  const auto outside = Listing(root_ / "outside");
  // A clean save counts the calls; then each one fails in turn.
  InjectFaults();
  fail_at = -1;
  calls = 0;
  ASSERT_TRUE(frontend::SaveHighScore(200, "NEW"));
  const int total = calls;
  const std::string new_table = ReadFile("data/hs.dat");
  ASSERT_NE(new_table, old_table);
  ASSERT_GE(total, 10);
  std::set<std::string> failed_calls;
  for (int n = 1; n <= total; ++n) {
    file_calls.Reset();
    WriteFile("data/hs.dat", old_table);
    InjectFaults();
    fail_at = n;
    calls = 0;
    failed_call.clear();
    testing::internal::CaptureStderr();
    const bool saved = frontend::SaveHighScore(200, "NEW");
    testing::internal::GetCapturedStderr();
    file_calls.Reset();
    failed_calls.insert(failed_call);
    const std::string now = ReadFile("data/hs.dat");
    EXPECT_TRUE(now == old_table || now == new_table) << "fault at call " << n << " (" << failed_call << ")";
    if (saved) {
      EXPECT_EQ(now, new_table) << n;
    }
    // A temporary file is left only when removing it was the step that failed.
    for (const auto& e : fs::directory_iterator("data")) {
      const std::string name = e.path().filename().string();
      if (name != "hs.dat" && name != "hs.dat.lock") {
        EXPECT_EQ(failed_call, "unlink") << n << ": " << name;
        fs::remove(e.path());
      }
    }
    EXPECT_EQ(Listing(root_ / "outside"), outside) << n;
  }
  for (const char* call : {"open", "close", "read", "fstat", "stat", "write", "fsync", "rename", "flock"})
    EXPECT_TRUE(failed_calls.count(call)) << call;
}

// Two copies of the game record their scores at the same moment: both stay in the table.
TEST_F(SafeFiles, TwoCopiesSavingAtOnceKeepBothScores) {
  for (int round = 0; round < 20; ++round) {
    fs::remove("data/hs.dat");
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
      children[c] = fork();
      ASSERT_GE(children[c], 0);
      if (children[c] == 0) {
        close(go[1]);
        char byte;
        (void)!read(go[0], &byte, 1);  // both start when the parent closes the pipe
        // A slow rename widens the window in which the other copy could read the table unseen.
        file_calls.rename = [](const char* from, const char* to) {
          usleep(5000);
          return ::rename(from, to);
        };
        front.Reset();
        _exit(frontend::SaveHighScore(c == 0 ? 300.0f : 400.0f, c == 0 ? "FIRST" : "SECOND") ? 0 : 1);
      }
    }
    close(go[0]);
    close(go[1]);
    for (pid_t child : children) {
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    front.Reset();
    ASSERT_EQ(frontend::ReadHighScoreLines(), ReadStatus::kOk);
    EXPECT_EQ(front.hs_lines[1], "SECOND") << round;
    EXPECT_EQ(front.hs_lines[2], "FIRST") << round;
  }
}

// The browser's backend makes replaced files last through persist (its files live in memory):
// called after every file replaced, never after a write that failed.
int persisted = 0;

TEST_F(SafeFiles, PersistFollowsEveryReplacedFileAndNoFailedOne) {
  persisted = 0;
  file_calls.persist = [] { ++persisted; };
  EXPECT_TRUE(files::WriteFileAtomic("data/a.txt", {'1'}));
  EXPECT_TRUE(files::WriteFileAtomic("data/a.txt", {'2'}));
  EXPECT_EQ(persisted, 2);
  file_calls.rename = [](const char*, const char*) {
    errno = EIO;
    return -1;
  };
  EXPECT_FALSE(files::WriteFileAtomic("data/a.txt", {'3'}));
  EXPECT_EQ(persisted, 2);
}

}  // namespace
}  // namespace solid_test
