// The video BIOS calls and the CGA memory writers. CGA memory is laid out
// as at segment 0xB800: even rows from offset 0, odd rows from 0x2000,
// 80 bytes a row, four pixels a byte with the leftmost in bits 7 and 6.
#include "display/video_prims.h"

#include "platform/pc_ports.h"
#include "platform/video.h"

void biosdot(int row, int col, int colour) { bios_write_pixel(row, col, colour); }

void cgapalette(int palette, int background) {
  bios_set_cga_palette(palette);   // subfunction 1 first, as the BIOS call sequence had it
  bios_set_background(background);
}

void cgarow(int row, int col, int count, const uint8_t* pixels) {
  uint8_t* out = Video.memory + cga_offset(col, row);
  for (int i = 0; i + 4 <= count; i += 4) *out++ = cga_pack4(pixels + i);
}

void cgablock(int top, int left, int nrows, int ncols, const uint8_t* pixels) {
  pc_disable();
  for (int r = 0; r < nrows; ++r)
    cgarow(top + r, left, ncols, pixels + static_cast<long>(r) * ncols);
  pc_enable();
}
