// Reading and writing the .im layout for halvoran-im and the web page.
#include "images/pictures/im_codec.h"

#include <algorithm>
#include <cstring>

namespace {
// Turns .im bytes into header fields and a plane, and a plane into .im bytes. Header reads go
// through word_at and byte_at, which give 0 past the end, so im_parse_header takes a file of any
// length and im_decode judges the result.
unsigned word_at(const std::vector<uint8_t>& f, std::size_t at) {
  unsigned lo = at < f.size() ? f[at] : 0, hi = at + 1 < f.size() ? f[at + 1] : 0;
  return lo | hi << 8;
}
unsigned byte_at(const std::vector<uint8_t>& f, std::size_t at) { return at < f.size() ? f[at] : 0; }
}  // namespace

ImHeader im_parse_header(const std::vector<uint8_t>& file) {
  ImHeader h;
  h.magic = word_at(file, 0);
  h.version = byte_at(file, 2);
  h.bits = byte_at(file, 8);
  h.word114 = word_at(file, 114);
  h.word116 = word_at(file, 116);
  h.records = word_at(file, 118);
  h.record_length = word_at(file, 120);
  return h;
}

std::vector<uint8_t> im_encode(const uint8_t* plane) {
  std::vector<uint8_t> f(kImHeader + kImPixels, 0);
  im_write_header(f.data(), 128, 128);
  std::memcpy(f.data() + kImHeader, plane, kImPixels);
  return f;
}

bool im_decode(const std::vector<uint8_t>& file, uint8_t* plane, std::string& error) {
  ImHeader h = im_parse_header(file);
  // An empty file parses as 0 records and is refused here, before the plane is touched.
  if (h.records != 128 || h.record_length != 128) {
    error = "not a 128 x 128 .im file (header gives " + std::to_string(h.records) + " records of " +
            std::to_string(h.record_length) + " bytes)";
    return false;
  }
  // White goes in first and the copy covers what exists: a 16000-byte file holds 15872 pixels, so
  // the last 512, four rows, stay 255.
  std::memset(plane, 255, kImPixels);
  if (file.size() > static_cast<std::size_t>(kImHeader))
    std::memcpy(plane, file.data() + kImHeader, std::min<std::size_t>(file.size() - kImHeader, kImPixels));
  return true;
}
