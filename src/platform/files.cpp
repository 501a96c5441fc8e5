/*
 * Reads whole files, checks that a path is a regular file, and replaces files by writing a
 * temporary file and renaming it over the target.
 */
#include "platform/files.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace platform {

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing or unreadable file returns the same empty vector as an empty file.
  if (!in) return {};
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return bytes;
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path target(path);
  // A failure here is not reported directly; it shows up as fopen failing.
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  const std::string temp = path + ".tmp";
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Each step still runs after an earlier one has failed, so the file is always closed; ok keeps
  // the first failure.
  ok = (std::fflush(f) == 0) && ok;
  ok = (fsync(fileno(f)) == 0) && ok;  // on disk before it replaces the old file
  ok = (std::fclose(f) == 0) && ok;
  if (ok) {
    fs::rename(temp, target, ec);
    ok = !ec;
  }
  // On any failure the temporary file is removed and the target is left untouched.
  if (!ok) fs::remove(temp, ec);
  return ok;
}

}  // namespace platform
