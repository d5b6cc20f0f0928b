// halvoran-im's importers on arbitrary bytes: signature dispatch, the PGM/PPM
// parser, the PNG and JPEG decoders, and the area filter in all three modes.
// The tool's modules are compiled in here. The JPEG decoder needs libjpeg at
// link time; a build that defines HALVORAN_FUZZ_JPEG links it and fuzzes it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "../tools/im/decode.cpp"
#include "../tools/im/decode_png.cpp"
#include "../tools/im/decode_pnm.cpp"
#include "../tools/im/resample.cpp"
#if defined(HALVORAN_FUZZ_JPEG)
#include "../tools/im/decode_jpeg.cpp"
#else
bool decode_jpeg(const uint8_t*, std::size_t, GreyImage&, std::string& error) {
  error = "JPEG is not linked into this fuzz build";
  return false;
}
#endif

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
