// Choosing the decoder by the file's signature, not its name.
#include "decode.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

// The signatures exclude one another, so the order of the tests does not matter. Each test checks
// the size before it reads, so an empty or cut-off file falls through to the final error.
bool decode_image(const uint8_t* data, std::size_t size, GreyImage& out, std::string& error) {
  static const uint8_t png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size >= 8 && std::memcmp(data, png_signature, 8) == 0) return decode_png(data, size, out, error);
  if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return decode_jpeg(data, size, out, error);
  if (size >= 4 && (std::memcmp(data, "II*\0", 4) == 0 || std::memcmp(data, "MM\0*", 4) == 0))
    return decode_tiff(data, size, out, error);
  if ((size >= 2 && std::memcmp(data, "BM", 2) == 0) || (size >= 4 && std::memcmp(data, "GIF8", 4) == 0))
    return decode_stb(data, size, out, error);
  // strchr also matches the closing zero of its string, so without the last test the bytes 'P', 0
  // would pass as a PNM.
  if (size >= 2 && data[0] == 'P' && std::strchr("2356", data[1]) && data[1] != 0)
    return decode_pnm(data, size, out, error);
  error = "not a PNG, PGM/PPM, JPEG, TIFF, BMP or GIF image";
  return false;
}

bool read_whole_file(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = std::strerror(errno);
    return false;
  }
  bytes.clear();
  uint8_t chunk[65536];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  // fread gives 0 both at the end and on a fault; only ferror tells them apart, and it must be
  // asked before fclose ends the stream.
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    error = "read error";
    return false;
  }
  return true;
}
