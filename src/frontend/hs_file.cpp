#include "frontend/hs_file.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "files/files.h"
#include "files/folders.h"
#include "files/printable.h"
#include "frontend/front_state.h"
#include "frontend/screen_common.h"

namespace frontend {
namespace {

// A constant of the file format: a table written with one key reads back only with the same.
constexpr char kKey[] = "vortal";
constexpr size_t kKeyLength = 6;
constexpr size_t kNameLength = 8;
// Lines past this length are cut on reading; no line the game writes comes near it.
constexpr size_t kLongestLine = 64;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// While true, every read and write goes to memory_table instead of the file; only
// KeepHighScoresInMemory and KeepHighScoresOnDisk change it.
bool in_memory = false;
std::vector<uint8_t> memory_table;

// Each line is scrambled on its own, so the key position starts again at 0 for every line; CR LF
// is added after scrambling and stays readable.
std::vector<uint8_t> EncodeLines() {
  std::vector<uint8_t> bytes;
  for (int i = 1; i <= 8; ++i) {
    std::string line = front.hs_lines[i];
    ScrambleText(line);
    bytes.insert(bytes.end(), line.begin(), line.end());
    bytes.push_back('\r');
    bytes.push_back('\n');
  }
  return bytes;
}

}  // namespace

// The byte sum wraps modulo 256, which makes UnscrambleText an exact inverse for every byte value.
void ScrambleText(std::string& line) {
  for (size_t i = 0; i < line.size(); ++i)
    line[i] = static_cast<char>(static_cast<uint8_t>(line[i]) + static_cast<uint8_t>(kKey[i % kKeyLength]));
}

void UnscrambleText(std::string& line) {
  for (size_t i = 0; i < line.size(); ++i)
    line[i] = static_cast<char>(static_cast<uint8_t>(line[i]) - static_cast<uint8_t>(kKey[i % kKeyLength]));
}

files::ReadStatus ReadHighScoreLines() {
  // The memory table always counts as read, even when it holds no bytes.
  if (in_memory) {
    ReadHighScoreLinesFrom(memory_table);
    return files::ReadStatus::kOk;
  }
  // The returned bytes are parsed whatever the status, so a failed read still fills every line,
  // possibly with empty ones.
  const files::FileRead read = files::ReadFile(files::GamePath(kHighScoreFile), files::kMaxHighScoreBytes);
  ReadHighScoreLinesFrom(read.bytes);
  return read.status;
}

void ReadHighScoreLinesFrom(const std::vector<uint8_t>& file) {
  size_t at = 0;
  for (int i = 1; i <= 8; ++i) {
    std::string line;
    // Bytes past kLongestLine are dropped but still consumed, so the next line starts after this
    // line's LF.
    while (at < file.size() && file[at] != '\n') {
      if (line.size() < kLongestLine) line.push_back(static_cast<char>(file[at]));
      ++at;
    }
    if (at < file.size()) ++at;  // past the LF
    // The CR is taken off before unscrambling because it was written after scrambling.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    UnscrambleText(line);
    if (i <= 4 && line.size() > kNameLength) line.resize(kNameLength);
    front.hs_lines[i] = line;
  }
}

float LeadingNumber(const std::string& text) {
  size_t end = 0;
  // Scans the longest prefix strtof could take: "500 pts" gives 500, ".5" counts one digit and
  // gives 0.5, while "-" or "." alone has no digits and gives 0.
  if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
  size_t digits = 0;
  while (end < text.size() && IsDigit(text[end])) ++end, ++digits;
  if (end < text.size() && text[end] == '.') {
    ++end;
    while (end < text.size() && IsDigit(text[end])) ++end, ++digits;
  }
  if (digits == 0) return 0;
  // An exponent counts only when digits follow it: in "12e" the scan stops before the 'e'.
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    size_t exponent = end + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    if (exponent < text.size() && IsDigit(text[exponent])) {
      end = exponent;
      while (end < text.size() && IsDigit(text[end])) ++end;
    }
  }
  const std::string number = text.substr(0, end);
  const float value = std::strtof(number.c_str(), nullptr);
  // A prefix such as "1e99" overflows a float to infinity and reads as 0 instead.
  return std::isfinite(value) ? value : 0.0f;
}

void TakeHighScoreNumbers() {
  for (int i = 1; i <= 4; ++i) front.hs_scores[i] = LeadingNumber(front.hs_lines[4 + i]);
}

std::string ScoreText(float score) { return ShortestText(score, 7); }

std::string PromptScoreText(int32_t score) {
  // Widened to 64 bits first, so even INT32_MIN has a representable magnitude. For example 42
  // gives "00042"; 12345 and above get no zeros.
  const int64_t magnitude = std::llabs(static_cast<int64_t>(score));
  const char* zeros = magnitude < 10      ? "0000"
                      : magnitude < 100   ? "000"
                      : magnitude < 1000  ? "00"
                      : magnitude < 10000 ? "0"
                                          : "";
  return zeros + std::to_string(score);
}

int QualifyingRank(float score) {
  // Also turns away a NaN score, since every comparison with NaN is false.
  if (!(score > front.hs_scores[4])) return 0;
  // With scores 900, 500, 500, 100, a score of 500 beats only k = 4 and so ranks 4th.
  for (int k = 1; k <= 4; ++k)
    if (score > front.hs_scores[k]) return k;
  return 0;
}

void InsertHighScore(int rank, float score, const std::string& name) {
  if (rank < 1 || rank > 4) return;
  // Copies from the bottom up so no entry is overwritten before it moves: for rank 2, entry 3 goes
  // to 4, then 2 to 3; rank 4 skips the loop and is just replaced.
  for (int j = 3; j >= rank; --j) {
    front.hs_lines[j + 1] = front.hs_lines[j];
    front.hs_scores[j + 1] = front.hs_scores[j];
  }
  front.hs_scores[rank] = score;
  front.hs_lines[rank] = name;
  // Every score line is rebuilt from the numbers, so all of them end up in ScoreText form.
  for (int i = 1; i <= 4; ++i) front.hs_lines[4 + i] = ScoreText(front.hs_scores[i]);
}

bool WriteHighScoreLines() {
  if (in_memory) {
    memory_table = EncodeLines();
    return true;
  }
  return files::WriteFileAtomic(files::GamePath(kHighScoreFile), EncodeLines());
}

std::vector<uint8_t> HighScoreFileBytes() {
  std::string kept[9];
  for (int i = 1; i <= 8; ++i) kept[i] = front.hs_lines[i];
  // This read overwrites the live hs_lines (from memory_table when in memory), hence the copy kept
  // before and restored after; hs_scores are not touched.
  ReadHighScoreLines();
  std::vector<uint8_t> bytes = EncodeLines();
  for (int i = 1; i <= 8; ++i) front.hs_lines[i] = kept[i];
  return bytes;
}

void KeepHighScoresInMemory(const std::vector<uint8_t>& file) {
  in_memory = true;
  memory_table = file;
}

void KeepHighScoresOnDisk() {
  in_memory = false;
  memory_table.clear();
}

}  // namespace frontend

namespace frontend {

bool SaveHighScore(float score, const std::string& name) {
  if (in_memory) {  // a replay's or a network guest's table: no file, so no lock either
    ReadHighScoreLines();
    TakeHighScoreNumbers();
    if (const int rank = QualifyingRank(score)) InsertHighScore(rank, score, name);
    return WriteHighScoreLines();
  }
  // From the read that decides the rank to the rename, no other copy of the game saves.
  const files::FileLock lock(files::GamePath(kHighScoreFile));
  // Checked before any edit, so a table that could not be read is never replaced by one built from
  // empty lines.
  if (ReadHighScoreLines() == files::ReadStatus::kUnreadable) {
    std::fprintf(stderr,
                 "quellmar: warning: the high-score table %s cannot be read; the score is not saved, so "
                 "the table is not lost\n",
                 files::Printable(files::GamePath(kHighScoreFile)).c_str());
    return false;
  }
  // The rank comes from the table just read under the lock, not from any copy read earlier.
  TakeHighScoreNumbers();
  const int rank = QualifyingRank(score);
  if (rank == 0) return true;  // others saved higher scores meanwhile
  InsertHighScore(rank, score, name);
  // The lock is released when it goes out of scope, after the write on every path.
  if (WriteHighScoreLines()) return true;
  std::fprintf(stderr, "quellmar: warning: cannot write the high-score table %s; it stays as it was\n",
               files::Printable(files::GamePath(kHighScoreFile)).c_str());
  return false;
}

}  // namespace frontend
