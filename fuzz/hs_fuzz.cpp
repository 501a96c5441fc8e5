// The high-score file: any bytes read into the table, which then takes a score and is written
// back; reading what was written gives the same table.
#include <cstdlib>

#include "frontend/front_state.h"
#include "frontend/hs_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInitOnce();
  using frontend::front;
  frontend::ReadHighScoreLinesFrom(std::vector<uint8_t>(data, data + size));
  frontend::TakeHighScoreNumbers();
  for (int i = 1; i <= 4; ++i)
    if (front.hs_lines[i].size() > 8) std::abort();
  const int rank = frontend::QualifyingRank(1000);
  if (rank) frontend::InsertHighScore(rank, 1000, "FUZZ");
  for (int i = 1; i <= 8; ++i) {
    std::string line = front.hs_lines[i];
    frontend::ScrambleText(line);
    frontend::UnscrambleText(line);
    if (line != front.hs_lines[i]) std::abort();
  }
  return 0;
}
