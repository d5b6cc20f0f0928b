// PNG files: made and read in memory by the picture module (png_codec.h),
// written through the safe write and read whole.
#include "platform/png_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/codec_module.h"
#include "platform/dos_file.h"
#include "platform/png_codec.h"
#include "platform/safe_file.h"

namespace {

// A PNG is complete or not there: it is written beside its name and
// renamed when it closed without error (without replace, only where no
// file is by then).
bool write_png(const std::string& path, const uint8_t* pixels, int width, int height, int channels,
               int phys_x = 0, int phys_y = 0, bool replace = true) {
  std::string error;
  auto encode = reinterpret_cast<PngEncode>(codec_entry("png_encode", error));
  std::vector<uint8_t> bytes;
  if (!encode || !encode(pixels, width, height, channels, phys_x, phys_y, bytes, error)) return false;
  SafeFile out;
  if (!safe_open(out, path.c_str(), "wb", replace)) return false;
  return safe_close(out, dos_fwrite(bytes.data(), 1, bytes.size(), out.stream) == bytes.size());
}

}  // namespace

bool png_write_rgb(const std::string& path, const uint8_t* rgb, int width, int height) {
  return write_png(path, rgb, width, height, 3);
}

bool png_write_rgb_aspect(const std::string& path, const uint8_t* rgb, int width, int height, int phys_x,
                          int phys_y, bool replace) {
  return write_png(path, rgb, width, height, 3, phys_x, phys_y, replace);
}

bool png_write_grey(const std::string& path, const uint8_t* grey, int width, int height) {
  return write_png(path, grey, width, height, 1);
}

bool png_read_rgb(const std::string& path, std::vector<uint8_t>& rgb, int& width, int& height,
                  std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto decode = reinterpret_cast<PngDecodeRgb>(codec_entry("png_decode_rgb", error));
  if (!decode) return false;
  if (decode(bytes.data(), bytes.size(), rgb, width, height, error)) return true;
  error = path + " " + error;
  return false;
}
