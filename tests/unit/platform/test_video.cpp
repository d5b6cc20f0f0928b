// The video adapter: CGA memory, modes, palettes and the screen colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "platform/video.h"
#include "support/test_host.h"

namespace {
// Each call renders the whole screen into one static buffer and returns a single pixel as ints,
// which gtest prints as numbers. The caller must keep x and y on the screen, since the index is
// not checked.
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
  for (int x = 0; x < 4; ++x) vid_put_pixel(x, 0, values[x]);
  EXPECT_EQ(Video.memory[0], 0x27);
  // Byte 5 / 4 = 1 holds this pixel in its second pair of bits from the left, so the value 2 is
  // shifted up by four to give 0x20.
  vid_put_pixel(5, 1, 2);                       // odd row: second half
  EXPECT_EQ(Video.memory[0x2000 + 1], 0x20);
  vid_put_pixel(319, 199, 3);                   // last odd row, last byte
  EXPECT_EQ(Video.memory[0x2000 + 99 * 80 + 79], 0x03);
  // Even rows are 80 bytes apart in the first half, so row 2 starts at byte 80. The leftmost pixel
  // takes the top two bits: 1 << 6 is 0x40.
  vid_put_pixel(0, 2, 1);                       // row 2: the second even row
  EXPECT_EQ(Video.memory[80], 0x40);
  EXPECT_EQ(vid_get_pixel(5, 1), 2);
  EXPECT_EQ(vid_get_pixel(1, 0), 2);
  // Reading outside the screen gives colour 0 and not a pixel of a neighbouring row.
  EXPECT_EQ(vid_get_pixel(-1, 0), 0);
  vid_put_pixel(320, 0, 3);                     // outside: ignored
  EXPECT_EQ(Video.memory[80 - 1], 0);
}

TEST(Video, SettingAModeClearsMemoryAndReportsAMissingDisplay) {
  test_host::install();
  ASSERT_TRUE(vid_set_mode(kModeVga));
  vid_put_pixel(10, 10, 200);
  // The same mode set again must still clear the screen; a shortcut for an unchanged mode would
  // leave the 200 behind.
  ASSERT_TRUE(vid_set_mode(kModeVga));
  EXPECT_EQ(vid_get_pixel(10, 10), 0);
  EXPECT_EQ(vid_colours(), 256);
  test_host::display_present() = false;
  EXPECT_FALSE(vid_set_mode(kModeEga));
  // A set that fails leaves the earlier mode in force, so a caller can go on drawing in it.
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
  for (const Case& c : cases) {
    // The mode is set afresh for every case, so each starts from that mode's default palette and a
    // cleared screen.
    ASSERT_TRUE(vid_set_mode(c.mode));
    vid_put_pixel(7, 3, c.colour);
    EXPECT_EQ(screen_rgb(7, 3), c.rgb) << "mode " << c.mode << " colour " << c.colour;
  }
}

TEST(Video, CgaPaletteAndBackgroundThroughTheBios) {
  test_host::install();
  ASSERT_TRUE(vid_set_mode(kModeCga));
  vid_put_pixel(0, 0, 1);
  // Only the palette and the background change from here; the pixel keeps its value 1 in memory
  // and gets its new colour when the screen is rendered.
  bios_set_cga_palette(0);
  bios_set_background(1);
  EXPECT_EQ(screen_rgb(0, 0), (Rgb{85, 255, 85}));
  EXPECT_EQ(screen_rgb(1, 0), (Rgb{0, 0, 170}));    // colour 0 is the background
  ASSERT_TRUE(vid_set_mode(kModeCga));              // the mode brings palette 1 on black
  // Setting the mode also cleared the pixel to 0, so this reads the background, which is black
  // again and no longer blue.
  EXPECT_EQ(screen_rgb(0, 0), (Rgb{0, 0, 0}));
  EXPECT_EQ(Video.cga_palette, 1);
}

TEST(Video, DacValuesAreScaledToEightBits) {
  test_host::install();
  ASSERT_TRUE(vid_set_mode(kModeVga));
  // The components are six-bit, 0 to 63, and scale by 255 / 63: 42 becomes 170 and 21 becomes 85.
  vid_set_dac(64, 63, 42, 21);
  vid_put_pixel(0, 0, 64);
  EXPECT_EQ(screen_rgb(0, 0), (Rgb{255, 170, 85}));
  // 1 * 255 / 63 is about 4.05, which gives 4.
  EXPECT_EQ(dac_to_8bit(1), 4);
}

TEST(Video, BiosWritePixelCombinesByExclusiveOrWithBit7) {
  test_host::install();
  ASSERT_TRUE(vid_set_mode(kModeCga));
  // The BIOS call takes the row before the column, the reverse of vid_get_pixel, so this pixel is
  // read back at x 20, y 10.
  bios_write_pixel(10, 20, 2);
  EXPECT_EQ(vid_get_pixel(20, 10), 2);
  // Bit 7 asks for exclusive or and is not part of the colour: 2 ^ 3 is 1. The same write again
  // gives 1 ^ 3 = 2 and so restores the pixel.
  bios_write_pixel(10, 20, 0x83);
  EXPECT_EQ(vid_get_pixel(20, 10), 1);
  bios_write_pixel(10, 20, 0x83);
  EXPECT_EQ(vid_get_pixel(20, 10), 2);
}

TEST(Video, TextModeKeepsTheLastGraphicsScreen) {
  test_host::install();
  // With no graphics screen kept, text mode has nothing to show and renders black.
  Video.have_last = false;
  ASSERT_TRUE(vid_set_mode(kModeText));
  EXPECT_EQ(screen_rgb(5, 5), (Rgb{0, 0, 0}));
  ASSERT_TRUE(vid_set_mode(kModeVga));
  vid_put_pixel(5, 5, 15);
  ASSERT_TRUE(vid_set_mode(kModeText));
  EXPECT_TRUE(Video.have_last);
  EXPECT_EQ(vid_colours(), 0);
  EXPECT_EQ(screen_rgb(5, 5), (Rgb{255, 255, 255}));
  // Entering text mode from text mode must not replace the kept screen with one that has no
  // graphics in it.
  ASSERT_TRUE(vid_set_mode(kModeText));             // text to text keeps it too
  EXPECT_EQ(screen_rgb(5, 5), (Rgb{255, 255, 255}));
}

// Whole rows against the single pixels, in each graphics mode, for spans
// inside the screen, over each of its edges and wholly outside it.
TEST(Video, RowsAreTheirPixelsAndStopAtTheScreenEdges) {
  test_host::install();
  // The span at -400 covers its whole row and sticks out on both sides. Lengths of 0 and -4 must
  // touch nothing.
  const struct {
    int x, y, n;
  } spans[] = {{0, 0, 320}, {5, 7, 9}, {-3, 1, 10}, {315, 199, 10}, {-400, 50, 1000},
               {0, -1, 5}, {0, 200, 5}, {330, 3, 4}, {10, 10, 0}, {10, 10, -4}};
  for (int mode : {kModeCga, kModeEga, kModeVga}) {
    ASSERT_TRUE(vid_set_mode(mode));
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) vid_put_pixel(x, y, (x * 7 + y * 13) & 255);
    for (const auto& s : spans) {
      const int n = std::max(s.n, 0);
      // The extra byte is a guard that shows a write past the row, and it keeps the buffer from
      // being empty when n is 0.
      std::vector<uint8_t> row(n + 1, 0xAA);
      vid_get_row(s.x, s.y, s.n, row.data());
      for (int i = 0; i < n; ++i) EXPECT_EQ(row[i], vid_get_pixel(s.x + i, s.y)) << mode << ": pixel " << i;
      EXPECT_EQ(row[n], 0xAA) << mode << ": read past the row";
      // Writing the row back changed, and filling it, as the pixels would.
      VideoState before = Video;
      std::vector<uint8_t> colours(n);
      // The cast wraps for long spans: i = 56 gives 256, stored as 0.
      for (int i = 0; i < n; ++i) colours[i] = static_cast<uint8_t>(200 + i);
      vid_put_row(s.x, s.y, s.n, colours.data());
      VideoState by_row = Video;
      // Both ways of drawing must start from the same memory, so the state is put back before the
      // pixels are drawn one by one.
      Video = before;
      for (int i = 0; i < n; ++i) vid_put_pixel(s.x + i, s.y, colours[i]);
      EXPECT_EQ(0, std::memcmp(by_row.memory, Video.memory, sizeof Video.memory)) << mode << ": put " << s.x;
      // The fill colour is wider than a byte, so rows and single pixels must cut it down alike.
      // The fill overwrites the colours just put, so starting from that state makes no difference.
      vid_fill_row(s.x, s.y, s.n, 0x1F5);
      by_row = Video;
      Video = before;
      for (int i = 0; i < n; ++i) vid_put_pixel(s.x + i, s.y, 0x1F5);
      EXPECT_EQ(0, std::memcmp(by_row.memory, Video.memory, sizeof Video.memory)) << mode << ": fill " << s.x;
    }
  }
}

// The canvas's RGBA screen is the RGB screen with opaque alpha, in every
// mode and in text mode after graphics.
TEST(Video, RgbaScreenIsTheRgbScreenOpaque) {
  test_host::install();
  std::vector<uint8_t> rgb(kScreenWidth * kScreenHeight * 3), rgba(kScreenWidth * kScreenHeight * 4);
  for (int mode : {kModeCga, kModeEga, kModeVga, kModeText}) {
    // Text mode shows the VGA screen drawn before it.
    ASSERT_TRUE(vid_set_mode(mode == kModeText ? kModeVga : mode));
    for (int x = 0; x < kScreenWidth; ++x) vid_put_pixel(x, x % kScreenHeight, x);
    if (mode == kModeText) {
      ASSERT_TRUE(vid_set_mode(kModeText));
    }
    vid_screen_rgb(rgb.data());
    vid_screen_rgba(rgba.data());
    for (std::size_t i = 0; i < rgb.size() / 3; ++i) {
      // ASSERT stops at the first wrong pixel, where EXPECT could print a failure for each of
      // thousands.
      ASSERT_EQ(rgba[i * 4 + 3], 255) << mode;
      for (int c = 0; c < 3; ++c) {
        ASSERT_EQ(rgba[i * 4 + c], rgb[i * 3 + c]) << mode << " at " << i;
      }
    }
  }
}

// A viewer that redraws only what changed: rows of the RGBA screen are
// the full screen's rows, and a changed pixel, palette or mode is seen.
TEST(Video, ChangedRowsAndColoursAreSeen) {
  test_host::install();
  std::vector<uint8_t> full(kScreenWidth * kScreenHeight * 4), rows(kScreenWidth * kScreenHeight * 4);
  for (int mode : {kModeCga, kModeEga, kModeVga}) {
    ASSERT_TRUE(vid_set_mode(mode));
    for (int x = 0; x < kScreenWidth; ++x) vid_put_pixel(x, (x * 3) % kScreenHeight, x + 1);
    vid_screen_rgba(full.data());
    // The arguments are the first row and the number of rows, and the output starts at the front
    // of the buffer, so it is compared with the full screen from row 37 on.
    vid_screen_rows_rgba(37, 5, rows.data());
    EXPECT_EQ(0, std::memcmp(rows.data(), full.data() + 37 * kScreenWidth * 4, 5 * kScreenWidth * 4)) << mode;
    VideoState before = Video;
    EXPECT_TRUE(vid_same_colours(before)) << mode;
    // Column 319 was drawn only at row 319 * 3 % 200 = 157, so this pixel is still 0 and becomes
    // 1, a real change in every mode.
    vid_put_pixel(319, 198, vid_get_pixel(319, 198) + 1);
    // The rows on either side must still count as unchanged.
    for (int y : {0, 197, 198, 199}) EXPECT_EQ(vid_same_row(before, y), y != 198) << mode << " row " << y;
    // CGA colours are changed through the background, those of the other two modes through the
    // DAC.
    if (mode == kModeCga) {
      bios_set_background(5);
    } else {
      vid_set_dac(1, 7, 7, 7);
    }
    EXPECT_FALSE(vid_same_colours(before)) << mode << ": the colours changed";
  }
  VideoState before = Video;
  ASSERT_TRUE(vid_set_mode(kModeEga));
  EXPECT_FALSE(vid_same_colours(before)) << "another mode";
}
