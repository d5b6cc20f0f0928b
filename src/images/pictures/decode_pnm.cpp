// PGM and PPM: P2 and P3 (ASCII samples), P5 and P6 (binary samples, two
// bytes big-endian when the maximum value is above 255). Comments start
// with '#' and run to the end of the line.
#include <cstdio>

#include "images/pictures/decode.h"

namespace {

struct Reader {
  const uint8_t* data;
  std::size_t size;
  std::size_t pos = 0;

  static bool space(uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
  void skip_space_and_comments() {
    while (pos < size) {
      if (data[pos] == '#') {
        while (pos < size && data[pos] != '\n' && data[pos] != '\r') ++pos;
      } else if (space(data[pos])) {
        ++pos;
      } else {
        break;
      }
    }
  }
  // A decimal number; false when none is there or it exceeds the limit.
  bool number(long limit, long& value) {
    skip_space_and_comments();
    if (pos >= size || data[pos] < '0' || data[pos] > '9') return false;
    value = 0;
    while (pos < size && data[pos] >= '0' && data[pos] <= '9') {
      value = value * 10 + (data[pos] - '0');
      if (value > limit) return false;
      ++pos;
    }
    return true;
  }
};

}  // namespace

bool decode_pnm(const uint8_t* data, std::size_t size, GreyImage& out, std::string& error) {
  if (size < 2 || data[0] != 'P') {
    error = "not a PGM/PPM image";
    return false;
  }
  char kind = static_cast<char>(data[1]);
  bool ascii = kind == '2' || kind == '3';
  int channels = kind == '3' || kind == '6' ? 3 : 1;
  if (kind != '2' && kind != '3' && kind != '5' && kind != '6') {
    error = "unsupported PNM kind (P2, P3, P5 or P6 only)";
    return false;
  }
  Reader r{data, size, 2};
  long width = 0, height = 0, maxval = 0;
  // Sides far beyond the limit are still read, to be refused by their size.
  constexpr long kLargestSide = 1000L * 1000 * 1000;
  if (!r.number(kLargestSide, width) || !r.number(kLargestSide, height) || !r.number(65535, maxval)) {
    error = "bad PGM/PPM header";
    return false;
  }
  if (width < 1 || height < 1 || maxval < 1) {
    error = "bad PGM/PPM header (zero size or maximum)";
    return false;
  }
  if (!size_allowed(width, height, error)) return false;
  const long samples = width * height * channels;
  const int bytes_per_sample = maxval > 255 ? 2 : 1;
  if (!ascii) {
    // Exactly one white-space character separates the header from the samples.
    if (r.pos >= size || !Reader::space(data[r.pos])) {
      error = "bad PGM/PPM header";
      return false;
    }
    ++r.pos;
    if (static_cast<long>(size - r.pos) / bytes_per_sample < samples) {
      error = "truncated PGM/PPM data";
      return false;
    }
  } else if (static_cast<long>(size - r.pos) < samples) {   // each sample takes at least one byte
    error = "truncated PGM/PPM data";
    return false;
  }
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.pixels.assign(static_cast<std::size_t>(width * height), 0.0f);
  const float scale = 255.0f / static_cast<float>(maxval);
  float rgb[3] = {0, 0, 0};
  for (long i = 0; i < width * height; ++i) {
    for (int c = 0; c < channels; ++c) {
      long v = 0;
      if (ascii) {
        if (!r.number(65535, v)) {
          error = "bad or missing sample in PGM/PPM data";
          return false;
        }
      } else if (bytes_per_sample == 2) {
        v = data[r.pos] << 8 | data[r.pos + 1];
        r.pos += 2;
      } else {
        v = data[r.pos++];
      }
      if (v > maxval) v = maxval;   // out-of-range samples are taken as the maximum
      rgb[c] = static_cast<float>(v) * scale;
    }
    out.pixels[static_cast<std::size_t>(i)] = channels == 3 ? luma(rgb[0], rgb[1], rgb[2]) : rgb[0];
  }
  return true;
}
