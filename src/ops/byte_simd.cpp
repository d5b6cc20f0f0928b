// The run-time choice of the wide vector blocks.
#include "ops/byte_simd.h"

// The C library's own record of what the processor and the system allow:
// asking the compiler's run-time instead brings in its constructor, which
// questions the processor at every start, needed or not.
#if defined(HALVORAN_AVX2) && __has_include(<sys/platform/x86.h>)
#include <sys/platform/x86.h>
#define HALVORAN_LIBC_CPU_FEATURES 1
#endif

namespace {
bool detect_wide() {
#if defined(HALVORAN_LIBC_CPU_FEATURES)
  return CPU_FEATURE_ACTIVE(AVX2);
#elif defined(HALVORAN_AVX2)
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
