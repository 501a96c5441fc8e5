/*
 * Temporary folders for tests, made with mkdtemp under /tmp and deleted with their contents by the
 * destructor, plus whole-file read and write helpers.
 */
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

namespace test_support {

namespace fs = std::filesystem;

TempFolder::TempFolder(const std::string& prefix) {
  std::string name = "/tmp/" + prefix + "-XXXXXX";
  // mkdtemp fills in the XXXXXX in place, so name then holds the real path; on failure path_ stays
  // empty.
  if (mkdtemp(name.data()) == nullptr) {
    ADD_FAILURE() << "cannot make a folder " << name;
    return;
  }
  path_ = name;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  if (!left_.empty()) fs::current_path(left_, ec);
  if (!path_.empty()) fs::remove_all(path_, ec);
}

void TempFolder::Enter(const fs::path& inside) {
  // left_ is taken only on the first Enter, so the destructor returns to the directory from before
  // the first call however many follow.
  if (left_.empty()) left_ = fs::current_path();
  fs::current_path(path_ / inside);
}

void TempFolder::Write(const std::string& name, const std::string& text) const {
  WriteFile(path_ / name, text);
}

std::string TempFolder::Read(const std::string& name) const { return ReadFile(path_ / name); }

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  // A file that cannot be opened reads as an empty string.
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

}  // namespace test_support
