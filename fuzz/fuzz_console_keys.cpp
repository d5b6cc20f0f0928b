// The console's key-sequence decoder on arbitrary terminal bytes: each call
// takes at least one byte and no more than it was given, and gives a BIOS
// code or "no key".
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "frontends/shared/console_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  int n = static_cast<int>(size > 4096 ? 4096 : size);
  for (int i = 0; i < n;) {
    int ascii = 0, scan = 0;
    int used = console_decode_key(data + i, n - i, ascii, scan);
    if (used < 1 || used > n - i) std::abort();
    if (ascii < -1 || ascii > 255 || (ascii >= 0 && (scan < 0 || scan > 255))) std::abort();
    i += used;
  }
  return 0;
}
