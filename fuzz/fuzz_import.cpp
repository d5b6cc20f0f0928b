// The picture decoders of Load Image and halvoran-im on arbitrary bytes:
// signature dispatch, the PGM/PPM parser, the PNG, JPEG, TIFF, BMP and GIF
// decoders (seeds of each in the corpus), and the area filter in all three
// modes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "images/pictures/decode.h"
#include "images/pictures/picture_fit.h"
#include "linked_codecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  GreyImage image;
  std::string error;
  if (!decode_image(data, size, image, error)) {
    if (error.empty()) std::abort();   // every refusal has a reason
    return 0;
  }
  if (image.width < 1 || image.height < 1 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
    std::abort();
  uint8_t plane[kSide * kSide];
  for (FitMode mode : {FitMode::Fit, FitMode::Crop, FitMode::Stretch}) fit_to_plane(image, mode, plane);
  return 0;
}
