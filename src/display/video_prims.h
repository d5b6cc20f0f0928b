// The lowest layer of the display: the video BIOS calls and the CGA memory
// writers. No argument checking; callers keep to the documented ranges.
#pragma once
#include <cstdint>

void biosdot(int row, int col, int colour);      // BIOS write pixel; bit 7 = exclusive or
void cgapalette(int palette, int background);    // BIOS function 0x0B
// Packs count grey bytes into one CGA row: pixel = (bit 6) * 2 + (bit 7).
void cgarow(int row, int col, int count, const uint8_t* pixels);
void cgablock(int top, int left, int nrows, int ncols, const uint8_t* pixels);
inline uint8_t cga_pack4(const uint8_t* p) {
  auto px = [](uint8_t v) { return static_cast<uint8_t>(((v >> 6) & 1) * 2 + (v >> 7)); };
  return static_cast<uint8_t>(px(p[0]) << 6 | px(p[1]) << 4 | px(p[2]) << 2 | px(p[3]));
}
