// The far heap: every plane, saved pop-up, name, region record and record
// buffer is taken here. It counts bytes in use and can be given a limit so
// that every "out of memory" path can be exercised. No limit by default.
#pragma once
#include <cstddef>

void* far_alloc(std::size_t bytes);    // null when the limit would be passed
void far_free(void* block);            // null is ignored
void heap_set_limit(std::size_t bytes);  // 0 removes the limit
// A cap of exactly this many bytes, 0 included (nothing can be taken then).
void heap_set_cap(std::size_t bytes);
std::size_t heap_in_use();
// Fault injection for tests: the n-th call of far_alloc since the start
// (1-based) returns null whatever the limit (0: none), and the count of
// calls so far, so that a test can make each allocation of a run fail in turn.
void heap_fail_at(long n);
long heap_allocations();
