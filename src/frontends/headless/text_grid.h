// Reading the screen back as text: 25 lines of 40 cells, each cell the
// code page 437 character whose glyph its two colours draw (either colour
// as the foreground), written in UTF-8; a space where no glyph matches.
#pragma once
#include <cstdint>
#include <string>

// The lowest code whose glyph is exactly this 8 x 8 pattern (row bytes,
// bit 7 leftmost), or -1. Blank and full patterns never match.
int tg_glyph_code(const uint8_t pattern[8]);

// The character in the cell at (row, col) of a 320 x 200 RGB screen: its
// code, or -1 when the cell shows none.
int tg_cell_code(const uint8_t* rgb, int row, int col);

// The whole grid: 25 lines, each ending with a newline.
std::string tg_text_grid(const uint8_t* rgb);

// A code page 437 code as UTF-8.
std::string tg_utf8(int code);
