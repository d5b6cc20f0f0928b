// The column loop of the point and neighbourhood kernels: blocks of 16
// columns with a fixed inner count, which the compiler turns into vector
// code at ordinary optimisation, then the remaining columns one by one.
// Kernels pass __restrict row pointers so the blocks need no alias checks.
#pragma once

template <class F>
inline __attribute__((always_inline)) void columns16(int n, F f) {
  int x = 0;
  for (; x + 16 <= n; x += 16)
    for (int k = 0; k < 16; ++k) f(x + k);
  for (; x < n; ++x) f(x);
}
