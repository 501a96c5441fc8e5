#include "files/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace files {
namespace {

int RealOpen(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int RealFstat(int fd, struct stat* info) { return ::fstat(fd, info); }
int RealStat(const char* path, struct stat* info) { return ::stat(path, info); }

void NothingToPersist() {}

std::string RealUniqueSuffix() {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::atomic<uint32_t> counter{0};
  uint8_t noise[6] = {};
#ifdef __EMSCRIPTEN__
  const bool has_noise = false;  // the browser's C library has no getrandom; one page, one copy
#else
  const bool has_noise = getrandom(noise, sizeof noise, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof noise);
#endif
  if (!has_noise) {
    // No system randomness: the process id and a counter still differ between calls and copies.
    const uint32_t mix = static_cast<uint32_t>(getpid()) * 2654435761u + counter++ * 40503u;
    for (int i = 0; i < 6; ++i) noise[i] = static_cast<uint8_t>(mix >> (i * 5));
  }
  std::string suffix;
  for (uint8_t n : noise) suffix += kLetters[n % (sizeof kLetters - 1)];
  return suffix;
}

int CloseKeepingErrno(int fd) {
  const int saved = errno;
  const int result = file_calls.close(fd);
  errno = saved;
  return result;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Creates every missing folder on the way to path's folder; existing ones are fine.
void MakeFolders(const std::string& path) {
  const size_t last = path.rfind('/');
  if (last == std::string::npos || last == 0) return;
  for (size_t at = path.find('/', 1); at != std::string::npos && at <= last; at = path.find('/', at + 1))
    file_calls.mkdir(path.substr(0, at).c_str(), 0777);
}

bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = file_calls.write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Flushes the folder, so the rename itself survives a power cut. A folder that cannot be opened
// or flushed (some file systems refuse) does not undo a rename that already happened.
void SyncFolder(const std::string& folder) {
  const int fd = file_calls.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return;
  file_calls.fsync(fd);
  file_calls.close(fd);
}

// Writes bytes to a new, exclusively created file beside path and flushes it; its name in temp.
bool WriteTemporary(const std::string& path, const std::vector<uint8_t>& bytes, std::string& temp) {
  MakeFolders(path);
  struct stat target {};
  const bool has_target = file_calls.stat(path.c_str(), &target) == 0 && S_ISREG(target.st_mode);
  int fd = -1;
  // O_EXCL never opens what is already there, a link included; a taken name means another try.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = path + ".tmp-" + file_calls.unique_suffix();
    fd = file_calls.open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  bool ok = !has_target || file_calls.fchmod(fd, target.st_mode & 07777) == 0;
  ok = ok && WriteAll(fd, bytes);
  ok = ok && file_calls.fsync(fd) == 0;  // on disk before it replaces the old file
  ok = (file_calls.close(fd) == 0) && ok;
  if (!ok) file_calls.unlink(temp.c_str());
  return ok;
}

}  // namespace

constexpr FileCalls kRealCalls = {RealOpen, ::close,  ::read,  ::write,          RealFstat,
                                  RealStat, ::fchmod, ::fsync, ::rename,         ::link,
                                  ::unlink, ::mkdir,  ::flock, RealUniqueSuffix, NothingToPersist};
// Constant-initialised: the real calls are in place before any code runs.
constinit FileCalls file_calls = kRealCalls;

void FileCalls::Reset() { *this = kRealCalls; }

int OpenInputFile(const std::string& path, size_t max_bytes, uint64_t& size, FileRead& failure) {
  failure = FileRead{};
  const int fd = file_calls.open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
  if (fd < 0) {
    failure.error = errno;
    failure.status = errno == ENOENT ? ReadStatus::kMissing : ReadStatus::kUnreadable;
    return -1;
  }
  failure.status = ReadStatus::kUnreadable;
  struct stat info {};
  if (file_calls.fstat(fd, &info) != 0) {
    failure.error = errno;
  } else if (!S_ISREG(info.st_mode)) {
    failure.error = EINVAL;
  } else if (info.st_size < 0 || static_cast<uint64_t>(info.st_size) > max_bytes) {
    failure.error = EFBIG;
  } else {
    size = static_cast<uint64_t>(info.st_size);
    failure.status = ReadStatus::kOk;
    return fd;
  }
  CloseKeepingErrno(fd);
  return -1;
}

FileRead ReadFile(const std::string& path, size_t max_bytes) {
  FileRead result;
  uint64_t size = 0;
  const int fd = OpenInputFile(path, max_bytes, size, result);
  if (fd < 0) return result;
  result.status = ReadStatus::kUnreadable;
  {
    // Read to the end, not to the size stat gave: the file may change meanwhile. One byte past
    // the cap tells a file that grew beyond it.
    std::vector<uint8_t> bytes(static_cast<size_t>(size) + 1);
    size_t got = 0;
    for (;;) {
      if (got == bytes.size()) {
        if (bytes.size() > max_bytes) break;
        bytes.resize(std::min(max_bytes + 1, bytes.size() * 2 + 4096));
      }
      const ssize_t n = file_calls.read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        result.error = errno;
        break;
      }
      if (n == 0) {
        bytes.resize(got);
        result.bytes = std::move(bytes);
        result.status = ReadStatus::kOk;
        break;
      }
      got += static_cast<size_t>(n);
    }
    if (result.status != ReadStatus::kOk && result.error == 0) result.error = EFBIG;
  }
  CloseKeepingErrno(fd);
  return result;
}

std::vector<uint8_t> ReadFileBytes(const std::string& path, size_t max_bytes) {
  return ReadFile(path, max_bytes).bytes;
}

bool FileExists(const std::string& path) {
  struct stat info {};
  return file_calls.stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool NameTaken(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

std::string ReadFailureText(const FileRead& read, size_t max_bytes) {
  if (read.status == ReadStatus::kMissing) return "no such file";
  if (read.error == EINVAL) return "not a regular file";
  if (read.error == EFBIG) return "larger than " + std::to_string(max_bytes) + " bytes";
  return std::strerror(read.error);
}

bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::string temp;
  if (!WriteTemporary(path, bytes, temp)) return false;
  if (file_calls.rename(temp.c_str(), path.c_str()) != 0) {
    file_calls.unlink(temp.c_str());
    return false;
  }
  SyncFolder(FolderOf(path));
  if (file_calls.persist) file_calls.persist();  // the browser keeps it only once it is in IndexedDB
  return true;
}

NewFileResult WriteNewFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::string temp;
  if (!WriteTemporary(path, bytes, temp)) return NewFileResult::kFailed;
#ifdef __EMSCRIPTEN__
  // The browser's file system has no hard links; one page is one copy, so nothing races here.
  struct stat taken {};
  const bool exists = file_calls.stat(path.c_str(), &taken) == 0;
  const int linked = exists ? -1 : file_calls.rename(temp.c_str(), path.c_str());
  const int link_error = exists ? EEXIST : errno;
#else
  // A hard link is made only where nothing is: the one atomic "create unless it exists".
  const int linked = file_calls.link(temp.c_str(), path.c_str());
  const int link_error = errno;
#endif
  file_calls.unlink(temp.c_str());
  if (linked != 0) return link_error == EEXIST ? NewFileResult::kExists : NewFileResult::kFailed;
  SyncFolder(FolderOf(path));
  return NewFileResult::kWritten;
}

int OpenOutputDescriptor(const std::string& path, bool fresh) {
  const int how = fresh ? O_EXCL : O_TRUNC;
  return file_calls.open(path.c_str(),
                         O_WRONLY | O_CREAT | how | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
}

std::string OutputFailureText(int error) {
  if (error == ELOOP) return "it is a link, and outputs are never written through one";
  if (error == ENXIO) return "nobody reads from it (a FIFO or a device without its driver)";
  return std::strerror(error);
}

std::FILE* OpenOutputFile(const std::string& path, bool fresh) {
  const int fd = OpenOutputDescriptor(path, fresh);
  if (fd < 0) return nullptr;
  // Blocking again from here: a reader that is slow to read only slows the game down.
  const int flags = fcntl(fd, F_GETFL);
  std::FILE* file = flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ? nullptr : fdopen(fd, "w");
  if (!file) CloseKeepingErrno(fd);
  return file;
}

FileLock::FileLock(const std::string& path) {
  const std::string name = path + ".lock";
  MakeFolders(name);
  // Read-only and without following links: a link planted here is never written, only refused.
  fd_ = file_calls.open(name.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd_ < 0) return;
  struct stat info {};
  int locked = -1;
  if (file_calls.fstat(fd_, &info) == 0 && S_ISREG(info.st_mode)) {
    do {
      locked = file_calls.flock(fd_, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
  }
  if (locked != 0) {
    file_calls.close(fd_);
    fd_ = -1;
  }
}

FileLock::~FileLock() {
  if (fd_ >= 0) file_calls.close(fd_);  // closing releases the lock
}

}  // namespace files
