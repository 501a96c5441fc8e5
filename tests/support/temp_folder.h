#pragma once
// Files for a test: a fresh folder that cleans up after itself, and reading and writing whole files.
#include <filesystem>
#include <string>

namespace test_support {

// A fresh empty folder under /tmp, named after prefix ("/tmp/<prefix>-XXXXXX"), removed with
// everything in it when the object goes. A folder that cannot be made is a test failure.
class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix = "quellmar-test");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder itself.
  const std::filesystem::path& Path() const { return path_; }
  // Makes the folder (or the folder inside it, a relative path) the working folder; the one before
  // the first Enter comes back when the object goes, before the folder is removed.
  void Enter(const std::filesystem::path& inside = "");
  // Writes text into the file at name (relative to the folder), replacing it.
  void Write(const std::string& name, const std::string& text) const;
  // The whole content of the file at name; empty when it does not exist.
  std::string Read(const std::string& name) const;

 private:
  std::filesystem::path path_;
  std::filesystem::path left_;  // the working folder before Enter(); empty when not entered
};

// The whole content of a file; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& file);
// Writes text into file, replacing it (its folder must exist).
void WriteFile(const std::filesystem::path& file, const std::string& text);

}  // namespace test_support
