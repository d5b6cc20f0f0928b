// BMP and GIF through stb_image (the Debian library build), from memory.
// A GIF gives its first frame. The size is checked before any pixels are
// decoded, so a forged header cannot ask for a huge allocation.
#include <stb_image.h>

#include "images/pictures/decode.h"

namespace {

// The Debian build may give its failure reasons as empty strings.
bool refuse(std::string& error) {
  const char* why = stbi_failure_reason();
  error = why && *why ? why : "not a readable BMP or GIF picture";
  return false;
}

}  // namespace

bool decode_stb(const uint8_t* data, std::size_t size, GreyImage& out, std::string& error) {
  out = GreyImage{};
  if (size > static_cast<std::size_t>(INT32_MAX)) {
    error = "file too large";
    return false;
  }
  const int length = static_cast<int>(size);
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(data, length, &width, &height, &channels)) return refuse(error);
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide ||
      static_cast<long>(width) * height > kMaxPixels) {
    error = "image too large";
    return false;
  }
  stbi_uc* rgba = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
  if (!rgba) return refuse(error);
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < out.pixels.size(); ++i) {
    const stbi_uc* p = rgba + i * 4;
    out.pixels[i] = luma(p[0], p[1], p[2]) * (p[3] / 255.0f);
  }
  stbi_image_free(rgba);
  return true;
}
