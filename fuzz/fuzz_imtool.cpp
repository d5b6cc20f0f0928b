// halvoran-im's .im reader on arbitrary bytes: a refusal has a reason, and
// an image it accepts is written and read back to the same plane.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "images/pictures/im_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::vector<uint8_t> file(data, data + size);
  static uint8_t plane[kImPixels], again[kImPixels];
  std::string error;
  if (!im_decode(file, plane, error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (!im_decode(im_encode(plane), again, error) || std::memcmp(plane, again, sizeof plane) != 0) std::abort();
  return 0;
}
