#pragma once
// The ways the pixel loops can run, and which one each loop uses. Every path of a loop draws the
// same bytes; they differ only in speed, which differs between processors (gathers are quick on
// some and slow on others), so the program times each path once at start-up and keeps the fastest.
// The wider paths (AVX2, AVX-512) exist only on x86-64 builds (QUELLMAR_X86_WIDE) and run only on
// processors that have them.
#include <string>
#include <vector>

#if defined(__x86_64__) && !defined(__EMSCRIPTEN__)
#define QUELLMAR_X86_WIDE 1
#else
#define QUELLMAR_X86_WIDE 0
#endif

namespace render {

// The instruction sets a path may need beyond the baseline (SSE2).
enum class Simd {
  kSse2,        // the baseline every x86-64 processor has
  kAvx2,        // 256-bit integer vectors and gathers
  kAvx512Vbmi,  // 512-bit vectors with byte permutes
};

// The best level this processor runs (kSse2 on builds without the wider paths).
Simd ProcessorSimd();

// The loops that have more than one path.
enum class Loop {
  kScale2x,       // render::Scale2xUpscale
  kRotatedSpans,  // the rasteriser's spans of 32 pixels or more
  kPageToArgb,    // render::PageToArgb, the window's colour conversion
};
inline constexpr int kLoopCount = 3;

enum class Path {
  kScalar,     // one pixel at a time, no vectors
  kSse2,       // the x86-64 baseline's vectors
  kAvx2,       // AVX2 (gathers where the loop reads scattered pixels)
  kAvx2Loads,  // AVX2 arithmetic, scattered pixels read one by one (for slow gathers)
  kAvx512,     // AVX-512 (VBMI byte permutes)
};

// Short names, as the switch and the reports spell them: "scale2x", "rotate", "palette";
// "scalar", "sse2", "avx2", "avx2loads", "avx512".
const char* LoopName(Loop loop);
const char* PathName(Path path);
// The paths a loop has on this build, in the order scalar, sse2, avx2, avx2loads, avx512.
std::vector<Path> LoopPaths(Loop loop);
// Whether this processor runs the path.
bool ProcessorRuns(Path path);

// The path the loop uses now: until chosen, the last of its paths the processor runs.
Path ChosenPath(Loop loop);
// Uses path for loop from now on (a path the loop lacks or the processor cannot run is ignored);
// for the tests and benchmarks that compare the paths.
void UsePath(Loop loop, Path path);

// Times trial(path) for each path of loop the processor runs (a few rounds, the best time of
// each kept, the paths taken in turn so that a busy moment of the machine hurts them alike) and
// uses the fastest. A loop forced by ForcePaths keeps its forced path. Returns the seconds spent.
double ChooseByMeasuring(Loop loop, void (*trial)(Path));

// Forces paths from the switch's text: "measure" (the default: nothing forced), a path name for
// every loop ("sse2": each loop takes that path, or when it has none the nearest one before it in
// the order scalar, sse2, avx2, avx2loads, avx512), or LOOP=PATH pairs separated by commas
// ("rotate=scalar,palette=sse2"). False with a one-line message when the text names something unknown or a
// path the processor cannot run.
bool ForcePaths(const std::string& text, std::string& error);
// Whether the loop's path was forced.
bool PathForced(Loop loop);
// Forgets forced paths and choices (tests).
void ResetPaths();
// "scale2x=avx2,rotate=sse2,palette=sse2": the paths in use, for --stats and the benchmarks.
std::string DescribePaths();

}  // namespace render
