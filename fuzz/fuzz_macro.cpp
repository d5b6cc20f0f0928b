// Random macro texts against a fixed ring of two images, drawing off:
// the word reader, every statement, the format lists and the recognition
// database must neither overrun nor hang. Names with a path separator are
// skipped so that nothing is written outside the fuzzer's own folder.
#include <cstring>

#include "macro_harness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  macro_harness_init("fuzz-macro");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (std::memchr(data, '/', size) || std::memchr(data, '\\', size)) return 0;
  macro_harness_run(data, size);
  return 0;
}
