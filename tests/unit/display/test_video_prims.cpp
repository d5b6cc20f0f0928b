// The video primitives: CGA packing, rows in their banks, blocks, BIOS dots.
#include <gtest/gtest.h>

#include "display/video_prims.h"
#include "unit/display/screen_probe.h"

// Calls the CGA packing, row and block routines and the BIOS dot without a window, and reads the
// result from Video.memory or through vid_get_pixel. Four pixels share a byte, leftmost in the
// highest bits.
TEST(CgaPacking, FourGreyQuartersMakeOneByteInGreymapOrder) {
  const uint8_t grey[4] = {0, 64, 128, 255};
  EXPECT_EQ(cga_pack4(grey), 0x27);
}

TEST(CgaRow, EvenAndOddRowsLandInTheirOwnBanks) {
  probe::fresh_display(1);
  const uint8_t grey[8] = {255, 255, 255, 255, 0, 64, 128, 255};
  // Even rows start at row / 2 * 80 and odd rows 0x2000 further on. Column 8 is byte 2 of the row
  // at four pixels a byte.
  struct Case { int row; int offset; } cases[] = {{10, 5 * 80 + 2}, {11, 0x2000 + 5 * 80 + 2}, {199, 0x2000 + 99 * 80 + 2}};
  for (const Case& c : cases) {
    cgarow(c.row, 8, 8, grey);
    EXPECT_EQ(Video.memory[c.offset], 0xFF) << c.row;
    EXPECT_EQ(Video.memory[c.offset + 1], 0x27) << c.row;
    EXPECT_EQ(Video.memory[c.offset + 2], 0x00) << c.row;
    EXPECT_EQ(vid_get_pixel(8, c.row), 3) << c.row;
    EXPECT_EQ(vid_get_pixel(13, c.row), 2) << c.row;   // grey 64
  }
}

TEST(CgaBlock, WritesEveryRowOfTheBlock) {
  probe::fresh_display(1);
  uint8_t grey[3 * 4];
  for (int i = 0; i < 12; ++i) grey[i] = static_cast<uint8_t>(i / 4 * 64);   // row r is quarter r
  // Row 20, column 4, three rows of four pixels, so row 23 stays black.
  cgablock(20, 4, 3, 4, grey);
  EXPECT_EQ(vid_get_pixel(4, 20), 0);
  EXPECT_EQ(vid_get_pixel(7, 21), 2);
  EXPECT_EQ(vid_get_pixel(5, 22), 1);
  EXPECT_EQ(vid_get_pixel(4, 23), 0);
}

TEST(BiosDot, BitSevenCombinesByExclusiveOr) {
  probe::fresh_display(1);
  biosdot(5, 5, 3);
  // The low bits are the colour: 3 exclusive-or 1 leaves 2.
  biosdot(5, 5, 0x80 | 1);
  EXPECT_EQ(vid_get_pixel(5, 5), 2);
}
