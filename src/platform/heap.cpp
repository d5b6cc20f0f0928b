// The far heap: malloc with a byte count in front of each block, so that
// the bytes in use can be counted and held under a limit.
#include "platform/heap.h"

#include <cstddef>
#include <cstdlib>

namespace {
// The header keeps the block's size; it fills a cache line, so that an
// image plane starts on one and its rows are read a line at a time.
constexpr std::size_t kLine = 64;
union alignas(kLine) BlockHeader {
  std::size_t bytes;
  unsigned char line[kLine];
};

std::size_t bytes_in_use = 0;
std::size_t byte_limit = 0;
bool limited = false;
long allocations = 0;   // calls of far_alloc since the start
long fail_at = 0;       // the allocation that is to fail; 0: none
}  // namespace

void* far_alloc(std::size_t bytes) {
  if (++allocations == fail_at) return nullptr;
  if (limited && (bytes > byte_limit || bytes_in_use > byte_limit - bytes)) return nullptr;
  std::size_t whole = (sizeof(BlockHeader) + (bytes ? bytes : 1) + kLine - 1) / kLine * kLine;
  auto* header = static_cast<BlockHeader*>(std::aligned_alloc(kLine, whole));
  if (!header) return nullptr;
  header->bytes = bytes;
  bytes_in_use += bytes;
  return header + 1;
}

void far_free(void* block) {
  if (!block) return;
  BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
  bytes_in_use -= header->bytes;
  std::free(header);
}

void heap_set_limit(std::size_t bytes) {
  byte_limit = bytes;
  limited = bytes != 0;
}

void heap_set_cap(std::size_t bytes) {
  byte_limit = bytes;
  limited = true;
}

std::size_t heap_in_use() { return bytes_in_use; }

void heap_fail_at(long n) { fail_at = n; }

long heap_allocations() { return allocations; }
