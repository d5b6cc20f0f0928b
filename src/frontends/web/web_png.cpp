// PNG files in the page: the browser encodes them (printed pages, images
// saved under a .png name), so the page needs no PNG library of its own.
// Only writing RGB and grey is needed here; the rest of png_file.h serves
// the native tools.
#include <cstdint>
#include <string>
#include <vector>

#include "frontends/web/web_page.h"
#include "platform/png_file.h"

namespace {
bool write_opaque(const std::string& path, const uint8_t* pixels, int channels, int width, int height) {
  std::vector<uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0, n = static_cast<std::size_t>(width) * height; i < n; ++i) {
    for (int c = 0; c < 3; ++c) rgba[i * 4 + c] = pixels[i * channels + (channels == 3 ? c : 0)];
    rgba[i * 4 + 3] = 255;
  }
  return page_write_png(path.c_str(), rgba.data(), width, height);
}
}  // namespace

bool png_write_rgb(const std::string& path, const uint8_t* rgb, int width, int height) {
  return write_opaque(path, rgb, 3, width, height);
}

bool png_write_grey(const std::string& path, const uint8_t* grey, int width, int height) {
  return write_opaque(path, grey, 1, width, height);
}
