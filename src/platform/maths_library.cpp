// The C maths library's functions that the system calls, each taken from
// libm.so.6 at its own first call, so that a run that calls none of them
// (the start to the first key, a batch job over .im files) does not load
// the library: loading it at start cost about a sixth of the program's
// start-up. Each forwards to libm's own function, so every result, and
// errno, is libm's. Native builds only (the web page has no libm to load).
#include <dlfcn.h>
#include <math.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

// The library's function of that name. A system without the library
// cannot run the operation at all: said, and the program stops.
void* libm_function(const char* name) {
  const int caller_errno = errno;   // the loader's own failures are not the caller's
  static void* const libm = dlopen("libm.so.6", RTLD_NOW | RTLD_LOCAL);
  void* entry = libm ? dlsym(libm, name) : nullptr;
  if (!entry) {
    const char* why = dlerror();
    std::fprintf(stderr, "halvoran: cannot load %s from libm.so.6: %s\n", name, why ? why : "not found");
    std::abort();
  }
  errno = caller_errno;
  return entry;
}

template <typename Function>
Function* libm_entry(const char* name) {
  return reinterpret_cast<Function*>(libm_function(name));
}

}  // namespace

extern "C" {

double atan2(double y, double x) noexcept {
  static auto* const real = libm_entry<double(double, double)>("atan2");
  return real(y, x);
}

double log10(double x) noexcept {
  static auto* const real = libm_entry<double(double)>("log10");
  return real(x);
}

double sqrt(double x) noexcept {
  static auto* const real = libm_entry<double(double)>("sqrt");
  return real(x);
}

long lround(double x) noexcept {
  static auto* const real = libm_entry<long(double)>("lround");
  return real(x);
}

long lroundf(float x) noexcept {
  static auto* const real = libm_entry<long(float)>("lroundf");
  return real(x);
}

}  // extern "C"
