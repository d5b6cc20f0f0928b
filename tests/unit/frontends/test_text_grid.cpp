// The text grid read back from screen pixels: glyphs in two colours either
// way round, cells that hold no character, and codes that share a glyph.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "frontends/headless/text_grid.h"
#include "platform/font.h"
#include "platform/video.h"

namespace {

struct Screen {
  std::vector<uint8_t> rgb = std::vector<uint8_t>(kScreenWidth * kScreenHeight * 3, 0);
  void set(int x, int y, uint32_t c) {
    uint8_t* p = &rgb[(static_cast<std::size_t>(y) * kScreenWidth + x) * 3];
    p[0] = c >> 16;
    p[1] = (c >> 8) & 0xFF;
    p[2] = c & 0xFF;
  }
  void glyph(int row, int col, int code, uint32_t fg, uint32_t bg) {
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) set(col * 8 + x, row * 8 + y, (Cp437Font[code][y] & (0x80 >> x)) ? fg : bg);
  }
};

int lowest_with_same_glyph(int code) {
  for (int c = 0; c < 256; ++c)
    if (std::memcmp(Cp437Font[c], Cp437Font[code], 8) == 0) return c;
  return code;
}

bool blank_or_full(int code) {
  bool blank = true, full = true;
  for (int y = 0; y < 8; ++y) {
    blank = blank && Cp437Font[code][y] == 0;
    full = full && Cp437Font[code][y] == 0xFF;
  }
  return blank || full;
}

TEST(TextGrid, EveryGlyphReadsBackPlainAndInvertedAsItsLowestCode) {
  Screen s;
  for (int code = 0; code < 256; ++code) {
    if (blank_or_full(code)) continue;
    s.glyph(0, 0, code, 0xFFFFFF, 0x0000AA);
    s.glyph(1, 0, code, 0x000000, 0x55FFFF);   // highlighted: dark on light
    int expected = lowest_with_same_glyph(code);
    // A glyph whose inverse is also a glyph reads as the lower of the two.
    uint8_t inverse[8];
    for (int y = 0; y < 8; ++y) inverse[y] = static_cast<uint8_t>(~Cp437Font[code][y]);
    int inverse_code = tg_glyph_code(inverse);
    if (inverse_code >= 0 && inverse_code < expected) expected = inverse_code;
    EXPECT_EQ(tg_cell_code(s.rgb.data(), 0, 0), expected) << code;
    EXPECT_EQ(tg_cell_code(s.rgb.data(), 1, 0), expected) << code;
  }
}

TEST(TextGrid, CellsWithoutAGlyphAreSpaces) {
  Screen s;
  s.glyph(3, 5, 'A', 0xFFFFFF, 0x000000);
  EXPECT_EQ(tg_cell_code(s.rgb.data(), 3, 5), 'A');
  s.set(5 * 8 + 7, 3 * 8 + 7, 0xFF0000);   // a third colour
  EXPECT_EQ(tg_cell_code(s.rgb.data(), 3, 5), -1);
  s.glyph(3, 5, 'A', 0xFFFFFF, 0x000000);
  s.set(5 * 8, 3 * 8, 0xFFFFFF);            // one stray pixel: no glyph matches
  EXPECT_EQ(tg_cell_code(s.rgb.data(), 3, 5), -1);
  EXPECT_EQ(tg_cell_code(s.rgb.data(), 0, 0), -1);   // one colour only
}

TEST(TextGrid, GridHas25LinesOf40CellsInUtf8) {
  Screen s;
  const char* word = "Halvoran";
  for (int i = 0; word[i]; ++i) s.glyph(0, 2 + i, word[i], 0xFFFFFF, 0x0000AA);
  s.glyph(24, 39, 24, 0xFFFFFF, 0x000000);   // up arrow
  s.glyph(24, 0, 196, 0xFFFFFF, 0x000000);   // box line
  s.glyph(12, 20, 'x', 0x000000, 0xFFFFFF);  // inverted
  std::string grid = tg_text_grid(s.rgb.data());
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t nl; (nl = grid.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(grid.substr(start, nl - start));
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(start, grid.size());   // ends with a newline
  EXPECT_EQ(lines[0], "  Halvoran" + std::string(30, ' '));
  EXPECT_EQ(lines[12], std::string(20, ' ') + "x" + std::string(19, ' '));
  EXPECT_EQ(lines[24], tg_utf8(196) + std::string(38, ' ') + "\xE2\x86\x91");
  EXPECT_EQ(lines[5], std::string(40, ' '));
  EXPECT_EQ(tg_utf8(25), "\xE2\x86\x93");
  EXPECT_EQ(tg_utf8(196), "\xE2\x94\x80");
}

}  // namespace
