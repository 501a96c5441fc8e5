#pragma once
// Files: whole-file reads and atomic replacement.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The file's bytes; empty when it is missing or unreadable.
std::vector<uint8_t> ReadFileBytes(const std::string& path);
bool FileExists(const std::string& path);
// Writes bytes under a temporary name in the same folder, flushes, then renames it over path, so
// the old file stays whole until the new one is complete. Creates the folder if it is missing.
bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace platform
