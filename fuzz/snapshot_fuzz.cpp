// The snapshot reader behind --replay-from: any line is checked; a line that passes the check is
// restored, and the state written back out must read in again to the same line.
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "record/snapshot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInitOnce();
  const std::string line(reinterpret_cast<const char*>(data), size);
  std::string error;
  if (!record::CheckSnapshot(line, error)) {
    if (error.empty()) std::abort();  // a refusal always names its reason
    return 0;
  }
  if (!record::RestoreSnapshot(line, error)) std::abort();  // the check and the restore agree
  const std::string written = record::SnapshotLine();
  if (!record::RestoreSnapshot(written, error)) std::abort();
  if (record::SnapshotLine() != written) std::abort();
  return 0;
}
