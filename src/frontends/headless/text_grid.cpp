// The text grid. The glyph table maps each distinct pattern of the font to
// its lowest code once, so lookups are a search in 256 entries at most.
#include "frontends/headless/text_grid.h"

#include <cstring>
#include <map>

#include "platform/font.h"
#include "platform/video.h"

namespace {

// Recognises characters in an RGB screen by comparing each 8 x 8 cell with the font. tg_text_grid
// walks the cells; tg_cell_code reduces one to a two-colour bit pattern, looks it up through
// tg_glyph_code in both polarities, and tg_utf8 encodes the result. The glyph table is built on
// first use and then only read.
uint64_t pack(const uint8_t pattern[8]) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = (v << 8) | pattern[i];
  return v;
}

const std::map<uint64_t, int>& glyph_table() {
  static const std::map<uint64_t, int> table = [] {
    std::map<uint64_t, int> t;
    for (int code = 255; code >= 0; --code) t[pack(Cp437Font[code])] = code;  // lowest wins
    // Erased after the loop, which would otherwise put these two keys back.
    t.erase(0);
    t.erase(~uint64_t{0});
    return t;
  }();
  return table;
}

}  // namespace

int tg_glyph_code(const uint8_t pattern[8]) {
  const auto& table = glyph_table();
  auto it = table.find(pack(pattern));
  return it == table.end() ? -1 : it->second;
}

int tg_cell_code(const uint8_t* rgb, int row, int col) {
  uint32_t colours[2] = {0, 0};
  int count = 0;
  uint8_t first_fg[8] = {};   // pixels of colours[1] set
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      // For row 1, col 2, y 3, x 4 and a width of 320 the offset is (11 * 320 + 20) * 3 = 10620.
      const uint8_t* p = rgb + ((static_cast<std::size_t>(row) * 8 + y) * kScreenWidth + col * 8 + x) * 3;
      uint32_t c = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
      int index;
      // The count tests keep black from matching a slot that is still unused, since both slots
      // start at 0.
      if (count > 0 && c == colours[0]) {
        index = 0;
      } else if (count > 1 && c == colours[1]) {
        index = 1;
      } else if (count < 2) {
        colours[count] = c;
        index = count++;
      } else {
        return -1;   // a third colour
      }
      if (index == 1) first_fg[y] |= static_cast<uint8_t>(0x80 >> x);
    }
  }
  // A cell of one colour has no glyph to look up.
  if (count != 2) return -1;
  uint8_t inverse[8];
  for (int y = 0; y < 8; ++y) inverse[y] = static_cast<uint8_t>(~first_fg[y]);
  // The top left pixel decides which colour is first, not which is the foreground, so both
  // readings are tried. If both match, say 223 and 220, the lower code 220 wins.
  int a = tg_glyph_code(first_fg), b = tg_glyph_code(inverse);
  if (a < 0) return b;
  if (b < 0) return a;
  return a < b ? a : b;
}

std::string tg_utf8(int code) {
  // The mask keeps the index within 0 to 255.
  unsigned u = Cp437Unicode[code & 0xFF];
  if (u == 0) u = ' ';
  std::string s;
  if (u < 0x80) {
    s += static_cast<char>(u);
  } else if (u < 0x800) {
    s += static_cast<char>(0xC0 | (u >> 6));
    s += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    // U+2502 becomes E2 94 82; three bytes reach up to U+FFFF.
    s += static_cast<char>(0xE0 | (u >> 12));
    s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (u & 0x3F));
  }
  return s;
}

std::string tg_text_grid(const uint8_t* rgb) {
  std::string out;
  // Only a starting size: the string grows if many characters take three bytes.
  out.reserve(25 * 41 * 2);
  for (int row = 0; row < 25; ++row) {
    for (int col = 0; col < 40; ++col) {
      int code = tg_cell_code(rgb, row, col);
      out += code < 0 ? std::string(" ") : tg_utf8(code);
    }
    out += '\n';
  }
  return out;
}
