// Picture files from grey bytes: BMP and PGM laid out here, the others
// through the picture module.
#include "images/pictures/encode.h"

#include <strings.h>

#include <cstring>

#include "platform/codec_module.h"
#include "platform/png_codec.h"

namespace {

bool ends_with(const char* name, const char* ending) {
  const std::size_t n = std::strlen(name), e = std::strlen(ending);
  // The length test comes first, so the pointer cannot fall before the name: "a.png" is compared
  // from its second character, "png" not at all.
  return n >= e && strcasecmp(name + n - e, ending) == 0;
}

// Low byte first: 1078 in four bytes is 54, 4, 0, 0. The count may be at most 4, since a longer
// shift would exceed the 32-bit value.
void put_le(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// An uncompressed 8-bit BMP with a grey palette: rows bottom up, each
// padded to four bytes.
std::vector<uint8_t> bmp_bytes(const uint8_t* grey, int width, int height) {
  // A width of 5 gives rows of 8 bytes, three of them padding; a width of 8 gets none. The pixels
  // start at 14 + 40 + 1024 = 1078.
  const uint32_t row = (static_cast<uint32_t>(width) + 3) / 4 * 4, palette = 256 * 4, offset = 14 + 40 + palette;
  std::vector<uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  put_le(out, offset + row * static_cast<uint32_t>(height), 4);
  put_le(out, 0, 4);
  put_le(out, offset, 4);
  put_le(out, 40, 4);   // the header's own size
  put_le(out, static_cast<uint32_t>(width), 4);
  // A positive height declares the rows bottom up, so the loop that writes them has to start from
  // the last one.
  put_le(out, static_cast<uint32_t>(height), 4);
  put_le(out, 1, 2);    // planes
  put_le(out, 8, 2);    // bits a pixel
  put_le(out, 0, 4);    // no compression
  put_le(out, row * static_cast<uint32_t>(height), 4);
  put_le(out, 2835, 4);   // 72 dots an inch, across and down
  put_le(out, 2835, 4);
  put_le(out, 256, 4);    // colours in the palette
  put_le(out, 0, 4);
  // Entry v is the grey v in all three colours with a zero fourth byte, so the grey bytes can
  // serve as palette indexes unchanged.
  for (uint32_t v = 0; v < 256; ++v) put_le(out, v | v << 8 | v << 16, 4);
  for (int y = height - 1; y >= 0; --y) {
    const uint8_t* from = grey + static_cast<std::size_t>(y) * width;
    out.insert(out.end(), from, from + width);
    out.resize(out.size() + (row - static_cast<uint32_t>(width)), 0);
  }
  return out;
}

std::vector<uint8_t> pgm_bytes(const uint8_t* grey, int width, int height) {
  // The maximum of 255 makes each sample one byte, and the newline after it is the single
  // separator before the samples. A 3 x 2 plane takes 11 bytes of header and 6 of samples.
  const std::string head = "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  std::vector<uint8_t> out(head.begin(), head.end());
  out.insert(out.end(), grey, grey + static_cast<std::size_t>(width) * height);
  return out;
}

}  // namespace

PictureKind picture_kind_of(const char* name) {
  if (ends_with(name, ".png")) return PictureKind::Png;
  if (ends_with(name, ".jpg") || ends_with(name, ".jpeg")) return PictureKind::Jpeg;
  if (ends_with(name, ".tif") || ends_with(name, ".tiff")) return PictureKind::Tiff;
  if (ends_with(name, ".bmp")) return PictureKind::Bmp;
  if (ends_with(name, ".pgm")) return PictureKind::Pgm;
  return PictureKind::Im;
}

bool encode_grey(PictureKind kind, const uint8_t* grey, int width, int height, std::vector<uint8_t>& bytes,
                 std::string& error) {
  switch (kind) {
    case PictureKind::Bmp: bytes = bmp_bytes(grey, width, height); return true;
    case PictureKind::Pgm: bytes = pgm_bytes(grey, width, height); return true;
    case PictureKind::Png: {
      // The entry is found by name and cast, so the compiler cannot check that the function
      // matches the type; the two must be changed together. A null entry ends in false without a
      // call.
      auto encode = reinterpret_cast<PngEncode>(codec_entry("png_encode", error));
      return encode && encode(grey, width, height, 1, 0, 0, bytes, error);
    }
    case PictureKind::Jpeg: {
      auto encode = reinterpret_cast<JpegEncoder>(codec_entry("encode_jpeg", error));
      return encode && encode(grey, width, height, kJpegQuality, bytes, error);
    }
    case PictureKind::Tiff: {
      auto encode = reinterpret_cast<TiffEncoder>(codec_entry("encode_tiff", error));
      return encode && encode(grey, width, height, bytes, error);
    }
    case PictureKind::Im: break;
  }
  // Im arrives here through its break, while the other kinds have returned above, so a caller must
  // handle .im names itself.
  error = "a .im is not a picture format";
  return false;
}
