// The run-time choice of the wide vector blocks.
#include "ops/byte_simd.h"

namespace {
bool detect_wide() {
#ifdef HALVORAN_AVX2
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}
bool& wide_on() {
  static bool on = detect_wide();
  return on;
}
}  // namespace

bool ops_wide_vectors() { return wide_on(); }

// Only where the processor has them: asking for them elsewhere keeps them off.
void set_ops_wide_vectors(bool on) { wide_on() = on && detect_wide(); }
