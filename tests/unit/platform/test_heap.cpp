// The far heap: counted bytes, the limit, aligned usable blocks.
#include <gtest/gtest.h>

#include "platform/heap.h"

TEST(FarHeap, CountsBytesAndRefusesPastTheLimit) {
  std::size_t base = heap_in_use();
  heap_set_limit(base + 1000);
  void* a = far_alloc(600);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(heap_in_use(), base + 600);
  EXPECT_EQ(far_alloc(401), nullptr);      // would pass the limit
  void* b = far_alloc(400);                // exactly reaches it
  EXPECT_NE(b, nullptr);
  far_free(a);
  EXPECT_EQ(heap_in_use(), base + 400);
  void* c = far_alloc(600);                // freed bytes count again
  EXPECT_NE(c, nullptr);
  far_free(b);
  far_free(c);
  far_free(nullptr);
  EXPECT_EQ(heap_in_use(), base);
  heap_set_limit(0);
  void* big = far_alloc(1 << 20);
  EXPECT_NE(big, nullptr);
  far_free(big);
}

TEST(FarHeap, AnExactCapOfZeroRefusesEveryBlockUntilLifted) {
  std::size_t base = heap_in_use();
  heap_set_cap(base);   // nothing more may be taken
  EXPECT_EQ(far_alloc(1), nullptr);
  EXPECT_EQ(heap_in_use(), base);
  heap_set_cap(base + 10);
  void* a = far_alloc(10);
  EXPECT_NE(a, nullptr);
  EXPECT_EQ(far_alloc(1), nullptr);
  far_free(a);
  if (base == 0) {
    heap_set_cap(0);
    EXPECT_EQ(far_alloc(1), nullptr);
  }
  heap_set_limit(0);
  void* b = far_alloc(1000);
  EXPECT_NE(b, nullptr);
  far_free(b);
}

// Every block starts on a cache line (an image plane's rows are read by
// whole lines), whatever its size, and holds what is put in it.
TEST(FarHeap, BlocksAreAlignedAndUsable) {
  for (std::size_t n : {std::size_t{1}, std::size_t{4}, std::size_t{63}, std::size_t{100}, std::size_t{16384}}) {
    auto* p = static_cast<long double*>(far_alloc(sizeof(long double) * n));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 64, 0u) << n;
    p[n - 1] = 1.5L;
    EXPECT_EQ(p[n - 1], 1.5L);
    far_free(p);
  }
}

// The fault hook fails exactly the allocation it names, counted from the start.
TEST(FarHeap, TheNamedAllocationAloneFails) {
  const long before = heap_allocations();
  heap_fail_at(before + 2);
  void* first = far_alloc(8);
  void* second = far_alloc(8);
  void* third = far_alloc(8);
  heap_fail_at(0);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_NE(third, nullptr);
  EXPECT_EQ(heap_allocations(), before + 3);
  far_free(first);
  far_free(third);
}
