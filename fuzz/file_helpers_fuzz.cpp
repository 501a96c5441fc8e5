// The file helpers themselves, over a small in-memory file system: the input decides what stands
// at the target and at the temporary names (files, folders, FIFOs, a device, links out of the
// folder), which call fails and how, how short reads and writes are, and how full the disk is.
// Whatever happens: nothing outside the folder changes, a replaced file is the old one or the whole
// new one, a new file never replaces anything, a read gives the whole file or nothing, an output
// is opened only as a regular file of its own (never through a link, never waiting on a FIFO,
// never over anything when it must be new), and every descriptor is closed again.
#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "files/files.h"

namespace {

enum class Kind { kFile, kFolder, kFifo, kZero, kLink };
struct Node {
  Kind kind = Kind::kFile;
  std::vector<uint8_t> bytes;
  mode_t mode = 0644;
  std::string target;  // of a link
  bool operator==(const Node& o) const {
    return kind == o.kind && bytes == o.bytes && mode == o.mode && target == o.target;
  }
};
Node Make(Kind kind, std::vector<uint8_t> bytes = {}) {
  Node n;
  n.kind = kind;
  n.bytes = std::move(bytes);
  return n;
}

struct Open {
  std::string path;
  size_t at = 0;
};

std::map<std::string, Node> nodes;
std::map<int, Open> fds;
int next_fd = 3;
int fail_at = 0, calls = 0, fail_errno = EIO;
size_t chunk = 0;     // the most one read or write moves; 0: no limit
size_t capacity = 0;  // bytes the disk holds in all files
std::vector<std::string> suffixes;
size_t next_suffix = 0;

const char* failed_call = "";
bool Fault(const char* call) {
  if (++calls != fail_at) return false;
  failed_call = call;
  errno = fail_errno;
  return true;
}
size_t Used() {
  size_t used = 0;
  for (const auto& [name, node] : nodes) used += node.bytes.size();
  return used;
}
// The node a name leads to, following one link; end() when nothing is there.
std::map<std::string, Node>::iterator Follow(const std::string& path) {
  auto it = nodes.find(path);
  if (it != nodes.end() && it->second.kind == Kind::kLink) it = nodes.find(it->second.target);
  return it;
}

int Stat(const Node& n, struct stat* info) {
  *info = {};
  const mode_t type = n.kind == Kind::kFile     ? S_IFREG
                      : n.kind == Kind::kFolder ? S_IFDIR
                      : n.kind == Kind::kFifo   ? S_IFIFO
                                                : S_IFCHR;
  info->st_mode = type | n.mode;
  info->st_size = static_cast<off_t>(n.bytes.size());
  return 0;
}

int DoOpen(const char* p, int flags, mode_t mode) {
  if (Fault("open")) return -1;
  std::string path = p;
  if (flags & O_DIRECTORY) {
    const auto it = nodes.find(path);
    if (it == nodes.end() || it->second.kind != Kind::kFolder) return errno = ENOTDIR, -1;
    fds[next_fd] = {path};
    return next_fd++;
  }
  auto it = nodes.find(path);
  if (it != nodes.end() && (flags & O_CREAT) && (flags & O_EXCL)) return errno = EEXIST, -1;
  if (it != nodes.end() && it->second.kind == Kind::kLink) {
    if (flags & O_NOFOLLOW) return errno = ELOOP, -1;
    path = it->second.target;
    it = nodes.find(path);
  }
  const bool writing = (flags & O_ACCMODE) != O_RDONLY;
  if (it == nodes.end()) {
    if (!(flags & O_CREAT)) return errno = ENOENT, -1;
    it = nodes.emplace(path, Node{Kind::kFile, {}, static_cast<mode_t>(mode & 0644), ""}).first;
  }
  if (it->second.kind == Kind::kFolder && writing) return errno = EISDIR, -1;
  if (it->second.kind == Kind::kFifo && writing && (flags & O_NONBLOCK)) return errno = ENXIO, -1;
  if (it->second.kind == Kind::kFifo && !(flags & O_NONBLOCK)) std::abort();  // would block for ever
  if ((flags & O_TRUNC) && it->second.kind == Kind::kFile) it->second.bytes.clear();
  fds[next_fd] = {path};
  return next_fd++;
}

int DoClose(int fd) {
  if (!fds.erase(fd)) std::abort();  // closed twice or never opened
  return Fault("close") ? -1 : 0;
}

ssize_t DoRead(int fd, void* buffer, size_t size) {
  if (Fault("read")) return -1;
  Open& o = fds.at(fd);
  const auto it = nodes.find(o.path);
  if (it == nodes.end()) return errno = EBADF, -1;
  if (it->second.kind == Kind::kFolder) return errno = EISDIR, -1;
  if (it->second.kind == Kind::kFifo) return errno = EAGAIN, -1;
  if (chunk) size = std::min(size, chunk);
  if (it->second.kind == Kind::kZero) {
    std::memset(buffer, 0, size);
    return static_cast<ssize_t>(size);
  }
  const std::vector<uint8_t>& b = it->second.bytes;
  const size_t n = o.at < b.size() ? std::min(size, b.size() - o.at) : 0;
  if (n) std::memcpy(buffer, b.data() + o.at, n);
  o.at += n;
  return static_cast<ssize_t>(n);
}

ssize_t DoWrite(int fd, const void* buffer, size_t size) {
  if (Fault("write")) return -1;
  Open& o = fds.at(fd);
  Node& n = nodes.at(o.path);
  if (chunk) size = std::min(size, chunk);
  const size_t room = capacity > Used() ? capacity - Used() : 0;
  if (room == 0 && size) return errno = ENOSPC, -1;
  size = std::min(size, room);
  n.bytes.resize(std::max(n.bytes.size(), o.at + size));
  std::memcpy(n.bytes.data() + o.at, buffer, size);
  o.at += size;
  return static_cast<ssize_t>(size);
}

int DoFstat(int fd, struct stat* info) {
  if (Fault("fstat")) return -1;
  return Stat(nodes.at(fds.at(fd).path), info);
}
int DoStat(const char* path, struct stat* info) {
  if (Fault("stat")) return -1;
  const auto it = Follow(path);
  if (it == nodes.end()) return errno = ENOENT, -1;
  return Stat(it->second, info);
}
int DoFchmod(int fd, mode_t mode) {
  if (Fault("fchmod")) return -1;
  nodes.at(fds.at(fd).path).mode = mode & 07777;
  return 0;
}
int DoFsync(int fd) {
  if (!fds.count(fd)) std::abort();
  return Fault("fsync") ? -1 : 0;
}
int DoRename(const char* from, const char* to) {
  if (Fault("rename")) return -1;
  const auto it = nodes.find(from);
  if (it == nodes.end()) return errno = ENOENT, -1;
  const auto there = nodes.find(to);
  if (there != nodes.end() && there->second.kind == Kind::kFolder) return errno = EISDIR, -1;
  Node moved = it->second;
  nodes.erase(it);
  nodes[to] = moved;
  return 0;
}
int DoLink(const char* from, const char* to) {
  if (Fault("link")) return -1;
  const auto it = nodes.find(from);
  if (it == nodes.end()) return errno = ENOENT, -1;
  if (nodes.count(to)) return errno = EEXIST, -1;
  nodes[to] = it->second;
  return 0;
}
int DoUnlink(const char* path) {
  if (Fault("unlink")) return -1;
  const auto it = nodes.find(path);
  if (it == nodes.end()) return errno = ENOENT, -1;
  if (it->second.kind == Kind::kFolder) return errno = EISDIR, -1;
  nodes.erase(it);
  return 0;
}
int DoMkdir(const char* path, mode_t) {
  if (Fault("mkdir")) return -1;
  if (nodes.count(path)) return errno = EEXIST, -1;
  nodes[path] = Make(Kind::kFolder);
  return 0;
}
int DoFlock(int fd, int) {
  if (!fds.count(fd)) std::abort();
  return Fault("flock") ? -1 : 0;
}
std::string DoSuffix() {
  return next_suffix < suffixes.size() ? suffixes[next_suffix++] : "u" + std::to_string(next_suffix++);
}

// What the input puts at a name.
void Plant(const std::string& name, uint8_t what, const std::vector<uint8_t>& old) {
  switch (what % 7) {
    case 0:
      break;
    case 1:
      nodes[name] = Make(Kind::kFile, old);
      break;
    case 2:
      nodes[name] = Make(Kind::kFolder);
      break;
    case 3:
      nodes[name] = Make(Kind::kFifo);
      break;
    case 4:
      nodes[name] = Make(Kind::kZero);
      break;
    case 5:
      nodes[name] = Node{Kind::kLink, {}, 0777, "/outside/precious"};
      break;
    case 6:
      nodes[name] = Node{Kind::kLink, {}, 0777, "/outside/new"};
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 10) return 0;
  const std::string target = "d/t";
  nodes.clear();
  fds.clear();
  nodes["d"] = Make(Kind::kFolder);
  nodes["/outside/precious"] = Make(Kind::kFile, {'p'});
  const std::vector<uint8_t> old = {'o', 'l', 'd'};
  Plant(target, data[0], old);
  suffixes = {"s1", "s2", "s3"};
  next_suffix = 0;
  for (int i = 0; i < 3; ++i) Plant(target + ".tmp-" + suffixes[i], data[1] >> (2 * i), old);
  Plant(target + ".lock", data[2], old);
  fail_at = data[3] % 40;
  // Failures that say nothing false about what is there (an injected ENOENT or EEXIST would).
  static const int kErrors[] = {EIO, ENOSPC, EINTR, EACCES, EROFS, EPERM};
  fail_errno = kErrors[data[4] % 6];
  chunk = data[5] % 8;
  capacity = data[6] < 200 ? size_t{1} << 20 : data[6] - 200u;
  const int op = data[7] % 5;
  const bool fresh = (data[9] & 1) != 0;
  const size_t cap = data[8];
  const std::vector<uint8_t> bytes(data + 10, data + size);
  calls = 0;
  failed_call = "";

  files::file_calls = {DoOpen,   DoClose, DoRead,   DoWrite, DoFstat, DoStat,   DoFchmod, DoFsync,
                       DoRename, DoLink,  DoUnlink, DoMkdir, DoFlock, DoSuffix, nullptr};
  const std::map<std::string, Node> before = nodes;
  const bool had_target = before.count(target) != 0;
  bool write_ok = false, written_new = false, opened = false;
  files::FileRead read;
  switch (op) {
    case 0:
      write_ok = files::WriteFileAtomic(target, bytes);
      break;
    case 1: {
      const files::NewFileResult r = files::WriteNewFile(target, bytes);
      written_new = r == files::NewFileResult::kWritten;
      if (r == files::NewFileResult::kExists && !had_target) std::abort();
      break;
    }
    case 2:
      read = files::ReadFile(target, cap);
      break;
    case 3: {
      files::FileLock lock(target);
      break;
    }
    case 4: {
      const int fd = files::OpenOutputDescriptor(target, fresh);
      opened = fd >= 0;
      if (opened) files::file_calls.close(fd);
      break;
    }
  }
  files::file_calls.Reset();
  if (!fds.empty()) std::abort();  // a descriptor left open

  // Outside the folder nothing changes, nothing appears.
  for (const auto& [name, node] : nodes)
    if (name.rfind("/outside/", 0) == 0 && (!before.count(name) || !(before.at(name) == node))) std::abort();
  if (before.size() && !nodes.count("/outside/precious")) std::abort();
  // Only the target (and the lock file) may change; a temporary file stays only when removing it
  // was the call that failed.
  for (const auto& [name, node] : nodes) {
    if (name == target || (name == target + ".lock" && !before.count(name))) continue;
    if (before.count(name) ? !(before.at(name) == node)
                           : name.rfind(target + ".tmp-", 0) != 0 || std::strcmp(failed_call, "unlink") != 0)
      std::abort();
  }
  for (const auto& [name, node] : before)
    if (name != target && !nodes.count(name)) std::abort();  // something planted was removed
  const auto now = nodes.find(target);
  const bool unchanged =
      had_target ? now != nodes.end() && now->second == before.at(target) : now == nodes.end();
  const bool whole_new = now != nodes.end() && now->second.kind == Kind::kFile && now->second.bytes == bytes;
  if (op == 0 && !(write_ok ? whole_new : unchanged)) std::abort();
  if (op == 1 && !(written_new ? whole_new && !had_target : unchanged)) std::abort();
  if ((op == 2 || op == 3) && !unchanged) std::abort();
  if (op == 4) {
    const bool empty_file =
        now != nodes.end() && now->second.kind == Kind::kFile && now->second.bytes.empty();
    // Opened: the target is an emptied regular file of its own, or a device left as it is.
    if (opened && !(empty_file || (unchanged && now->second.kind == Kind::kZero))) std::abort();
    if (opened && fresh && had_target) std::abort();
    if (!opened && !unchanged) std::abort();
  }
  if (op == 2) {
    const auto file = Follow(target);
    const bool regular = file != nodes.end() && file->second.kind == Kind::kFile;
    if (read.status == files::ReadStatus::kOk && !(regular && read.bytes == file->second.bytes)) std::abort();
    if (read.status != files::ReadStatus::kOk && !read.bytes.empty()) std::abort();
    if (read.status == files::ReadStatus::kMissing && file != nodes.end()) std::abort();
    // Nothing failed and the file fits: it must be read.
    if (fail_at == 0 && regular && file->second.bytes.size() <= cap && read.status != files::ReadStatus::kOk)
      std::abort();
  }
  return 0;
}
