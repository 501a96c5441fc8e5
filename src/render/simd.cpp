/*
 * Keeps, for each pixel loop, which path it runs and how that choice is made. The processor's
 * level is detected once. Each loop starts unchosen, which means the widest path the processor
 * runs. UsePath, ChooseByMeasuring and ForcePaths then set a path. A loop forced by ForcePaths is
 * skipped by ChooseByMeasuring, so forcing has to happen before measuring. ChosenPath and
 * DescribePaths read the state.
 */
#include "render/simd.h"

#include <algorithm>
#include <chrono>

namespace render {
namespace {

// The AVX-512 level needs all three features. Builds without the wide paths always get kSse2.
Simd Detect() {
#if QUELLMAR_X86_WIDE
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
      __builtin_cpu_supports("avx512vbmi"))
    return Simd::kAvx512Vbmi;
  if (__builtin_cpu_supports("avx2")) return Simd::kAvx2;
#endif
  return Simd::kSse2;
}

// Both name tables are indexed by enum value, so their order must match Loop and Path.
constexpr const char* kLoopNames[kLoopCount] = {"scale2x", "rotate", "palette"};
constexpr Path kAllPaths[] = {Path::kScalar, Path::kSse2, Path::kAvx2, Path::kAvx2Loads, Path::kAvx512};
constexpr const char* kPathNames[] = {"scalar", "sse2", "avx2", "avx2loads", "avx512"};

// forced is only ever set together with chosen, and path is read only when chosen is true.
struct LoopState {
  bool chosen = false;  // measured or set
  bool forced = false;
  Path path = Path::kSse2;
};

struct Paths {
  LoopState loops[kLoopCount];
  void Reset() { *this = Paths(); }
};
Paths paths;

bool Has(Loop loop, Path path) {
  for (const Path p : LoopPaths(loop))
    if (p == path) return true;
  return false;
}

// The widest path of the loop that the processor runs: the choice before any measuring.
Path Widest(Loop loop) {
  // LoopPaths is ordered narrow to wide, so the last runnable path wins. For example,
  // kRotatedSpans on an AVX2 processor gives avx2loads, not avx2.
  Path best = LoopPaths(loop).front();
  for (const Path p : LoopPaths(loop))
    if (ProcessorRuns(p)) best = p;
  return best;
}

bool ParsePath(const std::string& name, Path& out) {
  for (const Path p : kAllPaths)
    if (name == PathName(p)) {
      out = p;
      return true;
    }
  return false;
}

bool ParseLoop(const std::string& name, Loop& out) {
  for (int i = 0; i < kLoopCount; ++i)
    if (name == kLoopNames[i]) {
      out = static_cast<Loop>(i);
      return true;
    }
  return false;
}

// The loop's own path nearest to path from below (its slowest kind when none is).
Path NearestOwnPath(Loop loop, Path path) {
  // Compares by enum order. "avx512" for the rotate loop gives avx2loads. "scalar" for scale2x
  // matches nothing, so it falls back to sse2.
  const std::vector<Path> own = LoopPaths(loop);
  Path best = own.front();
  for (const Path p : own)
    if (p <= path) best = p;
  return best;
}

}  // namespace

Simd ProcessorSimd() {
  static const Simd best = Detect();
  return best;
}

const char* LoopName(Loop loop) { return kLoopNames[static_cast<int>(loop)]; }
const char* PathName(Path path) { return kPathNames[static_cast<int>(path)]; }

std::vector<Path> LoopPaths(Loop loop) {
  switch (loop) {
    case Loop::kScale2x:
      return {Path::kSse2, Path::kAvx2};
    case Loop::kRotatedSpans:
      return {Path::kScalar, Path::kSse2, Path::kAvx2, Path::kAvx2Loads};
    case Loop::kPageToArgb:
      return {Path::kSse2, Path::kAvx2, Path::kAvx512};
  }
  // Reached only for a value outside the enum.
  return {Path::kSse2};
}

bool ProcessorRuns(Path path) {
  switch (path) {
    case Path::kScalar:
    case Path::kSse2:
      return true;
    case Path::kAvx2:
    case Path::kAvx2Loads:
      // When QUELLMAR_X86_WIDE is 0 this is false without asking the processor.
      return QUELLMAR_X86_WIDE && ProcessorSimd() >= Simd::kAvx2;
    case Path::kAvx512:
      return QUELLMAR_X86_WIDE && ProcessorSimd() >= Simd::kAvx512Vbmi;
  }
  return false;
}

Path ChosenPath(Loop loop) {
  const LoopState& s = paths.loops[static_cast<int>(loop)];
  // Until a path is chosen, Widest is recomputed on every call.
  return s.chosen ? s.path : Widest(loop);
}

void UsePath(Loop loop, Path path) {
  // Leaves the forced flag as it is, so a forced loop can still be moved here.
  if (!Has(loop, path) || !ProcessorRuns(path)) return;
  LoopState& s = paths.loops[static_cast<int>(loop)];
  s.chosen = true;
  s.path = path;
}

double ChooseByMeasuring(Loop loop, void (*trial)(Path)) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  LoopState& s = paths.loops[static_cast<int>(loop)];
  // A forced loop returns 0 seconds without running trial at all.
  if (s.forced) return 0;
  std::vector<Path> candidates;
  for (const Path p : LoopPaths(loop))
    if (ProcessorRuns(p)) candidates.push_back(p);
  // The first round warms the caches and is not counted; then the best of the rest.
  constexpr int kRounds = 6;
  // Every loop's list holds sse2, which always runs, so candidates is never empty. Rounds 1 to 5
  // are counted; the 1e30 start is beaten by the first of them.
  std::vector<double> best(candidates.size(), 1e30);
  for (int round = 0; round < kRounds; ++round)
    for (size_t i = 0; i < candidates.size(); ++i) {
      const Clock::time_point t0 = Clock::now();
      trial(candidates[i]);
      const double t = std::chrono::duration<double>(Clock::now() - t0).count();
      if (round > 0 && t < best[i]) best[i] = t;
    }
  size_t fastest = 0;
  // A strict less-than keeps the earlier, narrower path on a tie.
  for (size_t i = 1; i < candidates.size(); ++i)
    if (best[i] < best[fastest]) fastest = i;
  s.chosen = true;
  s.path = candidates[fastest];
  return std::chrono::duration<double>(Clock::now() - start).count();
}

bool ForcePaths(const std::string& text, std::string& error) {
  // Returns without clearing anything forced earlier.
  if (text.empty() || text == "measure") return true;
  Path every;
  if (ParsePath(text, every)) {
    if (!ProcessorRuns(every)) {
      error = std::string("this processor cannot run the ") + PathName(every) + " path";
      return false;
    }
    for (int i = 0; i < kLoopCount; ++i) {
      LoopState& s = paths.loops[i];
      s.chosen = s.forced = true;
      s.path = NearestOwnPath(static_cast<Loop>(i), every);
    }
    return true;
  }
  // LOOP=PATH pairs: all checked before any is applied.
  Paths wanted = paths;
  size_t at = 0;
  // Using <= lets the text after the last comma be parsed. For "rotate=scalar,palette=sse2" (26
  // chars), the first pair ends at the comma at 13 and at becomes 14. The second find returns
  // npos, clamped to 26, and at becomes 27, which ends the loop. A trailing comma yields an empty
  // pair and fails.
  while (at <= text.size()) {
    const size_t comma = std::min(text.find(',', at), text.size());
    const std::string pair = text.substr(at, comma - at);
    const size_t eq = pair.find('=');
    Loop loop;
    Path path;
    if (eq == std::string::npos || !ParseLoop(pair.substr(0, eq), loop) ||
        !ParsePath(pair.substr(eq + 1), path)) {
      error = "\"" + pair +
              "\" is not a path (scalar, sse2, avx2, avx2loads, avx512) nor LOOP=PATH with LOOP one of " +
              "scale2x, rotate, palette";
      return false;
    }
    if (!Has(loop, path)) {
      error = std::string("the ") + LoopName(loop) + " loop has no " + PathName(path) + " path";
      return false;
    }
    if (!ProcessorRuns(path)) {
      error = std::string("this processor cannot run the ") + PathName(path) + " path";
      return false;
    }
    LoopState& s = wanted.loops[static_cast<int>(loop)];
    // When a loop is named twice, the later pair wins.
    s.chosen = s.forced = true;
    s.path = path;
    at = comma + 1;
  }
  paths = wanted;
  return true;
}

bool PathForced(Loop loop) { return paths.loops[static_cast<int>(loop)].forced; }

void ResetPaths() { paths.Reset(); }

std::string DescribePaths() {
  std::string out;
  for (int i = 0; i < kLoopCount; ++i) {
    if (i) out += ',';
    out += kLoopNames[i];
    out += '=';
    out += PathName(ChosenPath(static_cast<Loop>(i)));
  }
  return out;
}

}  // namespace render
