// Choosing the decoder by the file's signature, not its name.
#include "images/pictures/decode.h"

#include <cstring>

#ifdef HALVORAN_PICTURE_LIBRARIES
#include "platform/codec_module.h"

namespace {

// The picture module's decoder for a library format, by the file's first
// bytes; null when the bytes are none of them.
const char* library_decoder(const uint8_t* data, std::size_t size) {
  static const uint8_t png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size >= 8 && std::memcmp(data, png_signature, 8) == 0) return "decode_png";
  if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return "decode_jpeg";
  if (size >= 4 && (std::memcmp(data, "II*\0", 4) == 0 || std::memcmp(data, "MM\0*", 4) == 0)) return "decode_tiff";
  if ((size >= 2 && std::memcmp(data, "BM", 2) == 0) || (size >= 4 && std::memcmp(data, "GIF8", 4) == 0))
    return "decode_stb";
  return nullptr;
}

}  // namespace
#endif

bool decode_image(const uint8_t* data, std::size_t size, GreyImage& out, std::string& error) {
  if (size >= 2 && data[0] == 'P' && std::strchr("2356", data[1]) && data[1] != 0)
    return decode_pnm(data, size, out, error);
#ifdef HALVORAN_PICTURE_LIBRARIES
  if (const char* entry = library_decoder(data, size)) {
    auto decode = reinterpret_cast<PictureDecoder>(codec_entry(entry, error));
    return decode && decode(data, size, out, error);
  }
#endif
  error = "not a PNG, PGM/PPM, JPEG, TIFF, BMP or GIF image";
  return false;
}
