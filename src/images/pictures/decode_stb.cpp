// BMP and GIF through stb_image (the Debian library build), from memory.
// A GIF gives its first frame. The size is checked first, before any pixels
// are decoded, so a forged header cannot ask for a huge allocation. The library
// reads past the end of a cut file as black without a word, so the file is
// first checked to hold the whole picture.
#include <stb_image.h>

#include <cstdlib>

#include "images/pictures/decode.h"

namespace {

unsigned word_at(const uint8_t* p) { return p[0] | p[1] << 8; }
unsigned long long_at(const uint8_t* p) { return word_at(p) | static_cast<unsigned long>(word_at(p + 2)) << 16; }

bool cut_short(std::string& error) {
  error = "the file ends before the picture does";
  return false;
}

// An uncompressed BMP holds its rows from the offset in its header on, each
// padded to four bytes.
bool bmp_whole(const uint8_t* data, std::size_t size, std::string& error) {
  if (size < 30) return cut_short(error);
  const unsigned long offset = long_at(data + 10), header = long_at(data + 14);
  long width, height;
  unsigned bits, compression = 0;
  if (header == 12) {
    width = word_at(data + 18);
    height = word_at(data + 20);
    bits = word_at(data + 24);
  } else {
    if (size < 34) return cut_short(error);
    width = static_cast<int32_t>(long_at(data + 18));
    height = static_cast<int32_t>(long_at(data + 22));
    bits = word_at(data + 28);
    compression = static_cast<unsigned>(long_at(data + 30));
  }
  const bool uncompressed = compression == 0 || compression == 3 || compression == 6;
  if (!uncompressed || width < 1 || width > kMaxSide || height == 0 || std::labs(height) > kMaxSide || bits > 32)
    return true;   // the library judges these itself
  const unsigned long long row = (static_cast<unsigned long long>(width) * bits + 31) / 32 * 4;
  if (offset + row * static_cast<unsigned long long>(std::labs(height)) > size) return cut_short(error);
  return true;
}

// Walks a GIF's blocks up to the end of its first frame's data.
bool gif_whole(const uint8_t* data, std::size_t size, std::string& error) {
  std::size_t pos = 13;
  auto colour_table = [](uint8_t flags) -> std::size_t { return flags & 0x80 ? 3u << ((flags & 7) + 1) : 0; };
  auto sub_blocks = [&]() {   // false when the file ends inside them
    while (pos < size && data[pos] != 0) pos += data[pos] + 1u;
    ++pos;
    return pos <= size;
  };
  if (size < pos) return cut_short(error);
  pos += colour_table(data[10]);
  while (pos < size) {
    if (data[pos] == 0x21) {   // an extension: label, then sub-blocks
      pos += 2;
      if (!sub_blocks()) return cut_short(error);
    } else if (data[pos] == 0x2C) {   // the first frame: descriptor, table, code size, data
      if (pos + 10 > size) return cut_short(error);
      pos += 10 + colour_table(data[pos + 9]) + 1;
      return sub_blocks() ? true : cut_short(error);
    } else if (data[pos] == 0x3B) {
      error = "the GIF holds no picture";
      return false;
    } else {
      return true;   // not a block: the library says what is wrong
    }
  }
  return cut_short(error);
}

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
  if (width < 1 || height < 1) {
    error = "a picture without a size";
    return false;
  }
  if (!size_allowed(width, height, error)) return false;
  if (!(data[0] == 'B' ? bmp_whole(data, size, error) : gif_whole(data, size, error))) return false;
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
