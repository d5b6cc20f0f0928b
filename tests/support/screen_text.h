// Text read back from the 320 x 200 screen through the font, for tests, in
// 1-based text cells (row 1..25, column 1..40). Two readings: ink on black
// (a glyph's pixels are the cell's non-zero ones) and two colours (either
// one the glyph, as the headless runner's text grid reads the screen).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "frontends/headless/text_grid.h"
#include "platform/video.h"

namespace screen_text {

// A copy of the screen's palette indices, one byte a pixel, row by row.
using Screen = std::vector<uint8_t>;
inline Screen screen() { return {Video.memory, Video.memory + kScreenWidth * kScreenHeight}; }

// The character of a cell drawn on black: ' ' when the cell is all black,
// '?' when its non-zero pixels form no glyph.
inline char ink_char(const Screen& s, int row1, int col1) {
  uint8_t bits[8] = {};
  bool any = false;
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c)
      if (s[static_cast<std::size_t>(((row1 - 1) * 8 + r) * kScreenWidth + (col1 - 1) * 8 + c)]) {
        bits[r] |= static_cast<uint8_t>(0x80 >> c);
        any = true;
      }
  if (!any) return ' ';
  int code = tg_glyph_code(bits);
  return code < 0 ? '?' : static_cast<char>(code);
}

// n cells of a row read as ink on black, cut at the screen's last column.
inline std::string cells(const Screen& s, int row1, int col1, int n) {
  std::string out;
  for (int i = 0; i < n && col1 + i <= 40; ++i) out += ink_char(s, row1, col1 + i);
  return out;
}
inline std::string cells(int row1, int col1, int n) { return cells(screen(), row1, col1, n); }

// n cells of a row of the screen read in two colours, cut at the screen's
// last column: a cell of one colour reads ' ', one of three or more colours
// or whose pattern is no glyph '?'. The palette indices stand in for the
// colours, so that two indices sharing an RGB value still count as two.
inline std::string two_colour_cells(int row1, int col1, int n) {
  const Screen s = screen();
  std::vector<uint8_t> as_rgb(s.size() * 3, 0);
  for (std::size_t i = 0; i < s.size(); ++i) as_rgb[i * 3] = s[i];
  std::string out;
  for (int col = col1; col < col1 + n && col <= 40; ++col) {
    int code = tg_cell_code(as_rgb.data(), row1 - 1, col - 1);
    if (code >= 0) {
      out += static_cast<char>(code);
      continue;
    }
    const std::size_t corner = static_cast<std::size_t>((row1 - 1) * 8 * kScreenWidth + (col - 1) * 8);
    bool one_colour = true;
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c)
        if (s[corner + static_cast<std::size_t>(r * kScreenWidth + c)] != s[corner]) one_colour = false;
    out += one_colour ? ' ' : '?';
  }
  return out;
}

}  // namespace screen_text
