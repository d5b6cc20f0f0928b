// The video adapter: CGA memory, modes, palettes and the screen colours.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/video.h"
#include "support/test_host.h"

namespace {
// Converts the whole screen on each call and picks one pixel from it, three bytes per pixel, row
// by row. The buffer is static and overwritten by the next call, but the result is a copy and
// stays valid.
std::array<int, 3> screen_rgb(int x, int y) {
  static std::vector<uint8_t> rgb(kScreenWidth * kScreenHeight * 3);
  vid_screen_rgb(rgb.data());
  const uint8_t* p = &rgb[(y * kScreenWidth + x) * 3];
  return {p[0], p[1], p[2]};
}
using Rgb = std::array<int, 3>;
}  // namespace

TEST(Video, CgaMemoryInterleavesRowsAndPacksLeftmostHigh) {
  test_host::install();
  ASSERT_TRUE(vid_set_mode(kModeCga));
  // Pixel values 0, 2, 1, 3 from the left give the byte 0x27.
  const int values[4] = {0, 2, 1, 3};
  // Two bits per pixel, leftmost highest: 00 10 01 11 is 0x27.
  for (int x = 0; x < 4; ++x) vid_put_pixel(x, 0, values[x]);
  EXPECT_EQ(Video.memory[0], 0x27);
  // x = 5 is the second pixel of byte 1, so value 2 lands in bits 5-4: 2 << 4 = 0x20.
  vid_put_pixel(5, 1, 2);                       // odd row: second half
  EXPECT_EQ(Video.memory[0x2000 + 1], 0x20);
  // Row 199 is odd row number 99, 319 / 4 = 79 is its last byte, and 319 % 4 = 3 puts the pixel in
  // the lowest two bits.
  vid_put_pixel(319, 199, 3);                   // last odd row, last byte
  EXPECT_EQ(Video.memory[0x2000 + 99 * 80 + 79], 0x03);
  vid_put_pixel(0, 2, 1);                       // row 2: the second even row
  EXPECT_EQ(Video.memory[80], 0x40);
  EXPECT_EQ(vid_get_pixel(5, 1), 2);
  EXPECT_EQ(vid_get_pixel(1, 0), 2);
  EXPECT_EQ(vid_get_pixel(-1, 0), 0);
  vid_put_pixel(320, 0, 3);                     // outside: ignored
  EXPECT_EQ(Video.memory[80 - 1], 0);
}

TEST(Video, SettingAModeClearsMemoryAndReportsAMissingDisplay) {
  test_host::install();
  ASSERT_TRUE(vid_set_mode(kModeVga));
  vid_put_pixel(10, 10, 200);
  // Setting the mode that is already active must still clear the memory.
  ASSERT_TRUE(vid_set_mode(kModeVga));
  EXPECT_EQ(vid_get_pixel(10, 10), 0);
  EXPECT_EQ(vid_colours(), 256);
  test_host::display_present() = false;
  // A refused mode change leaves the earlier mode in force.
  EXPECT_FALSE(vid_set_mode(kModeEga));
  EXPECT_EQ(vid_mode(), kModeVga);
  EXPECT_FALSE(vid_set_mode(7));                // not a mode of this adapter
}

TEST(Video, ScreenColoursFollowEachModesPalette) {
  test_host::install();
  struct Case {
    int mode, colour;
    Rgb rgb;
  };
  const Case cases[] = {
      {kModeCga, 0, {0, 0, 0}},         {kModeCga, 1, {85, 255, 255}},
      {kModeCga, 2, {255, 85, 255}},    {kModeCga, 3, {255, 255, 255}},
      {kModeEga, 6, {170, 85, 0}},      {kModeEga, 9, {85, 85, 255}},
      {kModeEga, 15, {255, 255, 255}},  {kModeVga, 4, {170, 0, 0}},
      {kModeVga, 16, {0, 0, 0}},        {kModeVga, 20, {57, 57, 57}},
      {kModeVga, 31, {255, 255, 255}},  {kModeVga, 32, {0, 0, 255}},
      {kModeVga, 36, {255, 0, 255}},    {kModeVga, 40, {255, 0, 0}},
      {kModeVga, 44, {255, 255, 0}},    {kModeVga, 48, {0, 255, 0}},
      {kModeVga, 55, {0, 65, 255}},     {kModeVga, 56, {125, 125, 255}},
      {kModeVga, 104, {0, 0, 113}},     {kModeVga, 247, {45, 49, 65}},
      {kModeVga, 248, {0, 0, 0}},       {kModeVga, 255, {0, 0, 0}},
  };
  // Every case sets its mode anew, so neither pixels nor palette changes carry over from the case
  // before.
  for (const Case& c : cases) {
    ASSERT_TRUE(vid_set_mode(c.mode));
    vid_put_pixel(7, 3, c.colour);
    EXPECT_EQ(screen_rgb(7, 3), c.rgb) << "mode " << c.mode << " colour " << c.colour;
  }
}

TEST(Video, CgaPaletteAndBackgroundThroughTheBios) {
  test_host::install();
  ASSERT_TRUE(vid_set_mode(kModeCga));
  vid_put_pixel(0, 0, 1);
  // The palette calls come after the pixel is stored: they change how value 1 is shown, not the
  // memory, so the same pixel turns green.
  bios_set_cga_palette(0);
  bios_set_background(1);
  EXPECT_EQ(screen_rgb(0, 0), (Rgb{85, 255, 85}));
  EXPECT_EQ(screen_rgb(1, 0), (Rgb{0, 0, 170}));    // colour 0 is the background
  ASSERT_TRUE(vid_set_mode(kModeCga));              // the mode brings palette 1 on black
  EXPECT_EQ(screen_rgb(0, 0), (Rgb{0, 0, 0}));
  EXPECT_EQ(Video.cga_palette, 1);
}

TEST(Video, DacValuesAreScaledToEightBits) {
  test_host::install();
  ASSERT_TRUE(vid_set_mode(kModeVga));
  // DAC components run from 0 to 63 and must reach the full range: 63 gives 255, where a plain
  // shift by two would stop at 252.
  vid_set_dac(64, 63, 42, 21);
  vid_put_pixel(0, 0, 64);
  EXPECT_EQ(screen_rgb(0, 0), (Rgb{255, 170, 85}));
  EXPECT_EQ(dac_to_8bit(1), 4);
}

TEST(Video, BiosWritePixelCombinesByExclusiveOrWithBit7) {
  test_host::install();
  ASSERT_TRUE(vid_set_mode(kModeCga));
  // The BIOS call takes row before column, the reverse of vid_get_pixel: row 10, column 20 is read
  // back as (20, 10).
  bios_write_pixel(10, 20, 2);
  EXPECT_EQ(vid_get_pixel(20, 10), 2);
  // Bit 7 asks for exclusive or and the low bits hold the colour: 2 ^ 3 = 1, and the same call
  // again gives 1 ^ 3 = 2, restoring the pixel.
  bios_write_pixel(10, 20, 0x83);
  EXPECT_EQ(vid_get_pixel(20, 10), 1);
  bios_write_pixel(10, 20, 0x83);
  EXPECT_EQ(vid_get_pixel(20, 10), 2);
}

TEST(Video, TextModeKeepsTheLastGraphicsScreen) {
  test_host::install();
  // Video is global and may hold a screen from an earlier test; without this reset the black pixel
  // expected below would depend on test order.
  Video.have_last = false;
  ASSERT_TRUE(vid_set_mode(kModeText));
  EXPECT_EQ(screen_rgb(5, 5), (Rgb{0, 0, 0}));
  ASSERT_TRUE(vid_set_mode(kModeVga));
  vid_put_pixel(5, 5, 15);
  // Leaving a graphics mode for text saves the picture, so the white pixel still shows although
  // text mode reports 0 colours.
  ASSERT_TRUE(vid_set_mode(kModeText));
  EXPECT_TRUE(Video.have_last);
  EXPECT_EQ(vid_colours(), 0);
  EXPECT_EQ(screen_rgb(5, 5), (Rgb{255, 255, 255}));
  ASSERT_TRUE(vid_set_mode(kModeText));             // text to text keeps it too
  EXPECT_EQ(screen_rgb(5, 5), (Rgb{255, 255, 255}));
}
