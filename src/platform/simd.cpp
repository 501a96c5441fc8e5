/*
 * Finds the processor's best SIMD level once and keeps a current level, starting there, that tests
 * may lower.
 */
#include "platform/simd.h"

namespace platform {
namespace {

Simd Detect() {
#if !QUELLMAR_WIDE_SIMD
  return Simd::kSse2;
#else
  __builtin_cpu_init();
  // The 512-bit level needs all three features.
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
      __builtin_cpu_supports("avx512vbmi"))
    return Simd::kAvx512Vbmi;
  if (__builtin_cpu_supports("avx2")) return Simd::kAvx2;
  return Simd::kSse2;
#endif
}

Simd& Level() {
  static Simd level = ProcessorSimd();
  return level;
}

}  // namespace

Simd ProcessorSimd() {
  static const Simd best = Detect();
  return best;
}

Simd SimdLevel() { return Level(); }

// Relies on the enum's order: asking for kAvx512Vbmi on an AVX2 processor gives kAvx2.
void LimitSimd(Simd highest) { Level() = highest < ProcessorSimd() ? highest : ProcessorSimd(); }

}  // namespace platform
