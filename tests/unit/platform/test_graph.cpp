// The graphics library: image sizes, put-image actions, inversion, text cells.
#include <gtest/gtest.h>

#include <vector>

#include "platform/font.h"
#include "platform/graph.h"
#include "platform/video.h"
#include "support/test_host.h"

namespace {
// Sets pixels directly through the video layer, so the library's current colour, clip region and
// viewport play no part.
void fill_screen(int colour) {
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) vid_put_pixel(x, y, colour);
}

// The block must be sized from the same corners as the copy: gr_getimage receives only a pointer
// and cannot check the room behind it.
std::vector<uint8_t> grab(int x1, int y1, int x2, int y2) {
  std::vector<uint8_t> block(static_cast<std::size_t>(gr_imagesize(x1, y1, x2, y2)));
  gr_getimage(x1, y1, x2, y2, block.data());
  return block;
}
}  // namespace

TEST(Graph, ImageSizeFollowsThePixelDepth) {
  test_host::install();
  ASSERT_TRUE(gr_setvideomode(kModeCga));
  // Rows are rounded up to whole bytes: 20 bits take 3 bytes. The 6 is added once for the block,
  // not for each row.
  EXPECT_EQ(gr_imagesize(0, 0, 9, 0), 6 + 3);        // 10 pixels of 2 bits
  EXPECT_EQ(gr_imagesize(0, 0, 319, 199), 6 + 80 * 200);
  ASSERT_TRUE(gr_setvideomode(kModeEga));
  // The block is 10 pixels wide and 5 high. At 4 bits a pixel a row takes 5 bytes, so the size is
  // 6 + 25 = 31.
  EXPECT_EQ(gr_imagesize(9, 4, 0, 0), 6 + 5 * 5);     // corners in any order
  ASSERT_TRUE(gr_setvideomode(kModeVga));
  EXPECT_EQ(gr_imagesize(0, 0, 319, 199), 6 + 320 * 200);
}

TEST(Graph, PutImageActionsCombineWithTheScreen) {
  test_host::install();
  struct Case {
    int mode;
    PutAction action;
    int saved, screen, result;
  };
  // Inverse uses only the saved pixel and stays within the mode's colours: 4 becomes 15 - 4 = 11
  // with 16 colours, and 0x43 becomes 0xBC with 256. Xor, And and Or combine both values, as in 12
  // ^ 10 = 6.
  const Case cases[] = {
      {kModeCga, PutAction::Replace, 1, 2, 1}, {kModeCga, PutAction::Inverse, 0, 1, 3},
      {kModeCga, PutAction::Inverse, 1, 0, 2}, {kModeCga, PutAction::Xor, 3, 1, 2},
      {kModeCga, PutAction::And, 3, 1, 1},     {kModeCga, PutAction::Or, 2, 1, 3},
      {kModeEga, PutAction::Inverse, 4, 0, 11}, {kModeEga, PutAction::Xor, 12, 10, 6},
      {kModeVga, PutAction::Inverse, 0x43, 0, 0xBC}, {kModeVga, PutAction::Replace, 200, 7, 200},
      {kModeVga, PutAction::Or, 0x40, 0x03, 0x43},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(gr_setvideomode(c.mode));
    vid_put_pixel(50, 60, c.saved);
    // The pixel is saved at one place and put at another, so the block cannot depend on where it
    // was taken.
    std::vector<uint8_t> block = grab(50, 60, 50, 60);
    vid_put_pixel(100, 20, c.screen);
    gr_putimage(100, 20, block.data(), c.action);
    EXPECT_EQ(vid_get_pixel(100, 20), c.result) << "mode " << c.mode << " action " << int(c.action);
  }
}

TEST(Graph, InverseTwiceRestoresARectangleInEveryMode) {
  test_host::install();
  for (int mode : {kModeCga, kModeEga, kModeVga}) {
    ASSERT_TRUE(gr_setvideomode(mode));
    // The values run past the number of colours and are cut to their low bits, so neighbouring
    // pixels differ in every mode.
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) vid_put_pixel(x, y, x * 7 + y * 3);
    // All of video memory is compared, so a stray change outside the rectangle is caught too.
    std::vector<uint8_t> before(Video.memory, Video.memory + sizeof Video.memory);
    for (int round = 0; round < 2; ++round) {
      // Taken again in each round, so the second put inverts the already inverted pixels and
      // brings the first ones back.
      std::vector<uint8_t> block = grab(13, 7, 101, 40);   // odd, unaligned edges
      gr_putimage(13, 7, block.data(), PutAction::Inverse);
      if (round == 0) {
        // The first pixel holds 13 * 7 + 7 * 3 = 112. With 4 colours that is 0 and inverts to 3;
        // with 256 it inverts to 143. The pixel just left of the edge must keep its value.
        EXPECT_EQ(vid_get_pixel(13, 7), ~(13 * 7 + 7 * 3) & (vid_colours() - 1));
        EXPECT_EQ(vid_get_pixel(12, 7), (12 * 7 + 7 * 3) & (vid_colours() - 1));
      }
    }
    EXPECT_EQ(std::vector<uint8_t>(Video.memory, Video.memory + sizeof Video.memory), before) << mode;
  }
}

TEST(Graph, TextWritesWholeCellsAtOneBasedPositions) {
  test_host::install();
  ASSERT_TRUE(gr_setvideomode(kModeCga));
  // The background is neither the text colour nor 0, so the cell's unlit pixels show whether they
  // were really written as 0.
  fill_screen(1);
  gr_settextcolor(3);
  // Row 2, column 3 starts at x = (3 - 1) * 8 = 16 and y = (2 - 1) * 8 = 8.
  gr_settextposition(2, 3);
  gr_outtext("A");
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c)
      EXPECT_EQ(vid_get_pixel(16 + c, 8 + r), (Cp437Font['A'][r] & (0x80 >> c)) ? 3 : 0) << r << "," << c;
  // The comparison above would also pass for a blank glyph; counting lit pixels rules that out.
  int lit = 0;
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) lit += vid_get_pixel(16 + c, 8 + r) == 3;
  EXPECT_GT(lit, 10);                                  // the glyph itself is there
  EXPECT_EQ(vid_get_pixel(24, 8), 1);                  // the next cell is untouched
  int row = 0, col = 0;
  gr_gettextposition(&row, &col);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(col, 4);
}

TEST(Graph, TextPastColumn40IsNotDrawnAndNeverWraps) {
  test_host::install();
  ASSERT_TRUE(gr_setvideomode(kModeVga));
  fill_screen(9);
  gr_settextcolor(0x43);
  // Column 40 covers x = 312 to 319, the last cell of the row, so only the first of the three
  // blocks has room.
  gr_settextposition(1, 40);
  gr_outtext("\xdb\xdb\xdb");                          // full blocks
  for (int r = 0; r < 8; ++r) EXPECT_EQ(vid_get_pixel(312, r), 0x43);
  EXPECT_EQ(vid_get_pixel(0, 8), 9);                   // no wrap onto row 2
  EXPECT_EQ(vid_get_pixel(0, 0), 9);                   // nor onto column 1
}

TEST(Graph, ClipRegionAndViewportConfineDrawing) {
  test_host::install();
  ASSERT_TRUE(gr_setvideomode(kModeEga));
  // Both corners belong to the region: pixel 20 is painted and 21 is not, though the rectangle
  // covers the whole screen.
  gr_setcliprgn(10, 10, 20, 20);
  gr_setcolor(5);
  gr_rectangle(true, 0, 0, 319, 199);
  EXPECT_EQ(vid_get_pixel(10, 10), 5);
  EXPECT_EQ(vid_get_pixel(20, 20), 5);
  EXPECT_EQ(vid_get_pixel(9, 10), 0);
  EXPECT_EQ(vid_get_pixel(21, 20), 0);
  EXPECT_EQ(gr_getpixel(15, 15), 5);
  // Outside the region gr_getpixel answers -1, which no colour uses, while vid_get_pixel above
  // still reads the real pixel.
  EXPECT_EQ(gr_getpixel(21, 15), -1);
  gr_setcliprgn(0, 0, 319, 199);

  // The viewport moves the origin as well as the limits, so (0, 0) now means screen position (100,
  // 50).
  gr_setviewport(100, 50, 109, 59);
  gr_setcolor(7);
  gr_setpixel(0, 0);
  EXPECT_EQ(vid_get_pixel(100, 50), 7);
  // On the screen this line would run from x = 95 to 150 at y = 55; only 100 to 109 may be drawn.
  // Starting outside must not lose the part inside.
  gr_moveto(-5, 5);
  gr_lineto(50, 5);                                    // cut at the viewport edges
  EXPECT_EQ(vid_get_pixel(99, 55), 0);
  EXPECT_EQ(vid_get_pixel(100, 55), 7);
  EXPECT_EQ(vid_get_pixel(109, 55), 7);
  EXPECT_EQ(vid_get_pixel(110, 55), 0);
  EXPECT_EQ(gr_getpixel(0, 0), 7);
  gr_setviewport(0, 0, 319, 199);
  // The same screen pixel as the (0, 0) just read, now addressed from the full screen's origin.
  EXPECT_EQ(gr_getpixel(100, 50), 7);
}

TEST(Graph, LinesAndOutlinesIncludeTheirEnds) {
  test_host::install();
  ASSERT_TRUE(gr_setvideomode(kModeVga));
  gr_setcolor(12);
  gr_moveto(10, 10);
  gr_lineto(14, 12);
  EXPECT_EQ(vid_get_pixel(10, 10), 12);
  EXPECT_EQ(vid_get_pixel(14, 12), 12);
  // The counted area is one pixel wider than the line on each side, so strays beside it would
  // raise the count.
  int drawn = 0;
  for (int y = 9; y <= 13; ++y)
    for (int x = 9; x <= 15; ++x) drawn += vid_get_pixel(x, y) == 12;
  EXPECT_EQ(drawn, 5);                                 // one pixel a column
  gr_setcolor(3);
  gr_rectangle(false, 30, 40, 33, 42);
  int outline = 0;
  for (int y = 40; y <= 42; ++y)
    for (int x = 30; x <= 33; ++x) outline += vid_get_pixel(x, y) == 3;
  EXPECT_EQ(outline, 10);                              // 4 x 3 minus the 2 inside
  EXPECT_EQ(vid_get_pixel(31, 41), 0);
}
