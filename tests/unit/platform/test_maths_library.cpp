// The maths functions taken from libm.so.6 at their first call: each gives
// the library's own result and errno.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// The library's own function, looked up apart from the program's.
template <typename Function>
Function* from_libm(const char* name) {
  void* libm = dlopen("libm.so.6", RTLD_NOW | RTLD_LOCAL);
  return libm ? reinterpret_cast<Function*>(dlsym(libm, name)) : nullptr;
}

// Through a volatile, so that the compiler cannot work the call out itself.
template <typename T>
T opaque(T v) {
  volatile T kept = v;
  return kept;
}

const double kInputs[] = {0.0, -0.0, 0.5, -0.5, 1.0, 2.5, -2.5, 3.0, 7.25, 100.0, 1000.0, 1e-300, 1e300,
                          std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};

}  // namespace

TEST(MathsLibrary, EachFunctionGivesTheLibrarysOwnResult) {
  auto* atan2_libm = from_libm<double(double, double)>("atan2");
  auto* log10_libm = from_libm<double(double)>("log10");
  auto* sqrt_libm = from_libm<double(double)>("sqrt");
  auto* lround_libm = from_libm<long(double)>("lround");
  auto* lroundf_libm = from_libm<long(float)>("lroundf");
  ASSERT_TRUE(atan2_libm && log10_libm && sqrt_libm && lround_libm && lroundf_libm);
  for (double x : kInputs) {
    SCOPED_TRACE(x);
    if (x > 0) {
      EXPECT_EQ(std::log10(opaque(x)), log10_libm(x));
      EXPECT_EQ(std::sqrt(opaque(x)), sqrt_libm(x));
    }
    if (std::isfinite(x) && std::fabs(x) < 1e18) {
      EXPECT_EQ(std::lround(opaque(x)), lround_libm(x));
      EXPECT_EQ(std::lround(opaque(static_cast<float>(x))), lroundf_libm(static_cast<float>(x)));
    }
    for (double y : kInputs) EXPECT_EQ(std::atan2(opaque(y), opaque(x)), atan2_libm(y, x)) << "y " << y;
  }
  // The arguments in their order: y first.
  EXPECT_EQ(std::atan2(opaque(1.0), opaque(0.0)), std::numbers::pi / 2);
  EXPECT_EQ(std::atan2(opaque(0.0), opaque(1.0)), 0.0);
  EXPECT_EQ(std::lround(opaque(-2.5)), -3);
  EXPECT_EQ(std::lround(opaque(2.5f)), 3);
}

TEST(MathsLibrary, ADomainErrorSetsErrnoAsTheLibraryDoes) {
  errno = 0;
  EXPECT_TRUE(std::isnan(std::sqrt(opaque(-1.0))));
  EXPECT_EQ(errno, EDOM);
  errno = 0;
  EXPECT_EQ(std::log10(opaque(0.0)), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(errno, ERANGE);
}
