// The .im file as halvoran-im and the web page see it: the 128-byte header (numbers
// little-endian) and 128 rows of 128 grey bytes. Files are read with the
// workbench's own rules: only the words at 118 (records) and 120 (record
// length) must say 128, and pixels missing at the end read as white.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "images/imio.h"

constexpr int kImHeader = kImHeaderBytes;
constexpr int kImPixels = 128 * 128;

struct ImHeader {
  unsigned magic = 0;       // word at 0 (0x0061 when written)
  unsigned version = 0;     // byte at 2 (1)
  unsigned bits = 0;        // byte at 8 (8)
  unsigned word114 = 0;     // 1
  unsigned word116 = 0;     // 1
  unsigned records = 0;     // word at 118, image rows
  unsigned record_length = 0;   // word at 120, pixels a row
};

ImHeader im_parse_header(const std::vector<uint8_t>& file);
// The header and pixels of a file the workbench writes: exactly 16512 bytes.
std::vector<uint8_t> im_encode(const uint8_t* plane);
// The plane of a loadable file; false with a reason otherwise.
bool im_decode(const std::vector<uint8_t>& file, uint8_t* plane, std::string& error);
