// The 8 x 8 glyphs of code page 437 (generated at build time from the
// console font) and the Unicode character of each code.
#pragma once
#include <cstdint>

extern const uint8_t Cp437Font[256][8];   // row by row, bit 7 the leftmost pixel
extern const uint16_t Cp437Unicode[256];
