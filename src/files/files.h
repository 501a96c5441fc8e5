#pragma once
// Files: whole-file reads that never block or run away, atomic replacement that never writes
// through a planted link, new files that never replace an old one, and a lock beside a file.
// Every path is taken as given: the helpers know no folder of their own.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace files {

// The largest file of each kind the game reads; anything larger is unreadable. The biggest real
// ones are a few hundred KB (the logo picture), a few hundred bytes (the table), a few KB (a
// snapshot line) and a few MB (an hour's key script).
constexpr size_t kMaxArtBytes = size_t{4} << 20;
constexpr size_t kMaxSettingsBytes = size_t{64} << 10;
constexpr size_t kMaxHighScoreBytes = size_t{1} << 20;
constexpr size_t kMaxScriptBytes = size_t{64} << 20;
constexpr size_t kMaxSnapshotBytes = size_t{4} << 20;
// A player's own music file: ten minutes of 48 kHz stereo FLAC stay far below it.
constexpr size_t kMaxMusicBytes = size_t{64} << 20;

enum class ReadStatus {
  kOk,
  kMissing,     // nothing under that name
  kUnreadable,  // something is there but could not be read whole: not a regular file, no
                // permission, an I/O error, or larger than the cap
};

struct FileRead {
  ReadStatus status = ReadStatus::kMissing;
  std::vector<uint8_t> bytes;  // the whole file when kOk, else empty
  int error = 0;               // the errno of the failure, 0 when none
};

// Reads a regular file of at most max_bytes. Opens without blocking (a FIFO or a device in its
// place is unreadable at once) and never allocates more than max_bytes + 1 bytes.
FileRead ReadFile(const std::string& path, size_t max_bytes);
// The file's bytes; empty when it is missing or unreadable.
std::vector<uint8_t> ReadFileBytes(const std::string& path, size_t max_bytes = kMaxArtBytes);
// True when path names a regular file (following links).
bool FileExists(const std::string& path);
// True when anything at all stands under path: a file, a folder, a link (even a broken one).
bool NameTaken(const std::string& path);
// One line for a message: "no such file", "not a regular file", "larger than N bytes", or the
// system's text for the error.
std::string ReadFailureText(const FileRead& read, size_t max_bytes);

// Writes bytes to a new temporary file with a unique name beside path (created exclusively, so a
// planted link or a stale file there is never written through), gives it the target's permission
// bits, flushes it to disk, renames it over path and flushes the folder: the old file stays whole
// until the new one is complete. Creates the folder if it is missing. False when any step fails;
// then the temporary file is gone and path is untouched.
bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes);

enum class NewFileResult { kWritten, kExists, kFailed };
// Like WriteFileAtomic, but never replaces anything already under path: kExists then, and nothing
// is written.
NewFileResult WriteNewFile(const std::string& path, const std::vector<uint8_t>& bytes);

// Opens a regular file of at most max_bytes for reading, without blocking (as ReadFile does), and
// gives its descriptor and size; -1 with failure's status and error filled in when it cannot be.
// The caller closes the descriptor.
int OpenInputFile(const std::string& path, size_t max_bytes, uint64_t& size, FileRead& failure);

// Opens path for writing from the start, emptied (like fopen "w"), without ever blocking (a FIFO
// nobody reads from fails at once instead of waiting) and never through a link (a link in its
// place is refused, not followed). fresh: only where nothing stands yet (O_EXCL). A descriptor,
// or -1 with errno set.
int OpenOutputDescriptor(const std::string& path, bool fresh = false);
// OpenOutputDescriptor as a stdio stream that blocks again once open (a slow reader only slows
// the game). nullptr with errno set on failure.
std::FILE* OpenOutputFile(const std::string& path, bool fresh = false);
// The reason an output could not be opened or written, for a message: the system's text, with
// the safe opening's own refusals told plainly.
std::string OutputFailureText(int error);

// An exclusive lock on path + ".lock" (flock), held until destruction. Two copies of the game
// that lock the same file run their locked stretches one after the other. When the lock file
// cannot be opened (no permission, a link planted there) the lock is not held and held() is false.
class FileLock {
 public:
  explicit FileLock(const std::string& path);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// The system calls the helpers make, replaceable by tests (fault injection, an in-memory double).
// Reset() puts back the real ones.
struct FileCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  int (*close)(int fd);
  ssize_t (*read)(int fd, void* buffer, size_t size);
  ssize_t (*write)(int fd, const void* buffer, size_t size);
  int (*fstat)(int fd, struct stat* info);
  int (*stat)(const char* path, struct stat* info);
  int (*fchmod)(int fd, mode_t mode);
  int (*fsync)(int fd);
  int (*rename)(const char* from, const char* to);
  int (*link)(const char* from, const char* to);
  int (*unlink)(const char* path);
  int (*mkdir)(const char* path, mode_t mode);
  int (*flock)(int fd, int operation);
  // Six characters that make a temporary name unique; different on every call.
  std::string (*unique_suffix)();
  // Makes the files replaced so far last: nothing on a disk; in the browser, whose files live in
  // memory, its backend puts the call that copies the saved folder into IndexedDB here.
  void (*persist)();
  void Reset();
};
extern FileCalls file_calls;

}  // namespace files
