#pragma once
// The instruction sets the pixel loops may use beyond the x86-64 baseline (SSE2). Every wider loop
// draws the same pixels as the baseline one; the level is found once from the processor, and the
// tests lower it to compare the paths.
// The wider paths exist only where the compiler targets x86: a WebAssembly build keeps the SSE2
// loops alone (emscripten turns the SSE2 intrinsics into WebAssembly SIMD).
#if defined(__x86_64__) || defined(__i386__)
#define QUELLMAR_WIDE_SIMD 1
#else
#define QUELLMAR_WIDE_SIMD 0
#endif

namespace platform {

enum class Simd {
  kSse2,        // the baseline every x86-64 processor has
  kAvx2,        // 256-bit integer vectors and gathers
  kAvx512Vbmi,  // 512-bit vectors with byte permutes
};

// The level the loops use now: the processor's best unless lowered by LimitSimd.
Simd SimdLevel();
// The best level this processor runs.
Simd ProcessorSimd();
// Uses at most `highest` from now on (never more than the processor has); for tests and
// benchmarks that compare the paths.
void LimitSimd(Simd highest);

}  // namespace platform
