// The window table: handles, window bounds, misuse ending the program.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "display/window_table.h"
#include "platform/graph.h"
#include "unit/display/screen_probe.h"

namespace {
// Draws through window handles on a 320 by 200 screen and checks single pixels, pixel counts, or a
// screen copy taken before a call that must draw nothing. dopen takes top row, left column, height
// and width, and its handle lets the drawing calls shift their coordinates and stay inside the
// window. Misuse ends the program, so those calls run inside exit_of. On the VGA a pixel is one
// byte at row * 320 + column; the CGA tests mostly read through vid_get_pixel.
struct Rgb { int r, g, b; };
Rgb rgb_at(int x, int y) {
  // Static because 192000 bytes are a lot for the stack. The next call overwrites it, so the
  // result is returned by value.
  static uint8_t px[320 * 200 * 3];
  vid_screen_rgb(px);
  const uint8_t* p = px + (y * 320 + x) * 3;
  return {p[0], p[1], p[2]};
}
// Counts bytes, which equal pixels only where one byte holds one pixel, so it is used with the VGA
// here. Pixels drawn in colour 0 are not counted.
int nonzero_pixels() {
  int n = 0;
  for (int i = 0; i < 320 * 200; ++i) n += Video.memory[i] != 0;
  return n;
}
}  // namespace

TEST(WindowTable, HandlesAreTheLowestFreeSlots) {
  probe::fresh_display(7);
  // Handles run from 1 to 8 and the table is then full. Closing 2 frees just that slot, so the
  // next window gets 2 and the one after it fails.
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(dopen(0, 0, 10, 10), i);
  dclose(2);
  EXPECT_EQ(dopen(0, 0, 10, 10), 2);
  probe::Exit e = probe::exit_of([] { dopen(0, 0, 10, 10); });
  EXPECT_EQ(e.console, "dopen: too many windows\n");
}

TEST(WindowTable, WindowMayReachTheLastRowAndColumn) {
  probe::fresh_display(7);
  // 192 + 128 = 320 just fits; starting at column 193 would end at 321.
  EXPECT_EQ(dopen(0, 192, 200, 128), 1);
  probe::Exit e = probe::exit_of([] { dopen(0, 193, 200, 128); });
  EXPECT_EQ(e.console, "dopen: window is too large\n");
}

TEST(WindowTable, MisuseEndsTheProgramWithItsMessage) {
  // The lambdas capture nothing, so they fit a plain function pointer. Too large means the sum
  // passes the edge, as 100 + 101 = 201 rows does. Closing window 0 closes the open ones, which is
  // why handle 1 is invalid afterwards.
  struct Case { const char* message; void (*misuse)(); } cases[] = {
      {"dopen: starting conditions out of range", [] { dopen(-1, 0, 10, 10); }},
      {"dopen: starting conditions out of range", [] { dopen(0, 320, 1, 1); }},
      {"dopen: starting conditions out of range", [] { dopen(0, 0, 0, 10); }},
      {"dopen: window is too large", [] { dopen(100, 0, 101, 10); }},
      {"dclose: non-existent window", [] { dclose(9); }},
      {"dclose: non-existent window", [] { dclose(-1); }},
      {"_chkwind: invalid window", [] { _chkwind(3); }},
      {"_chkwind: invalid window", [] { dpoint(0, 0, 0, 255); }},
      {"_chkwind: invalid window", [] { DisplayWindow w = dopen(0, 0, 5, 5); dclose(w); dline(w, 0, 0, 1, 1, 9); }},
      {"_chkwind: invalid window", [] { dopen(0, 0, 5, 5); dclose(0); _chkwind(1); }},
      {"fill: non-existant window", [] { fill(9, 0); }},
      {"plin: use for low resolution, or EGA16 or AT&T only.", [] { uint8_t p[4] = {}; plin(dopen(0, 0, 4, 4), 0, 4, p); }},
  };
  for (const Case& c : cases) {
    // The previous case ended in text mode with its windows perhaps still open, so the state is
    // built anew.
    probe::fresh_display(7);
    probe::Exit e = probe::exit_of(c.misuse);
    EXPECT_EQ(e.code, 0) << c.message;
    EXPECT_EQ(e.console, std::string(c.message) + "\n");
    EXPECT_EQ(Video.mode, kModeText) << c.message;
  }
}

TEST(WindowTable, PblockWithoutAnAdapterIsFatal) {
  probe::fresh_display(0);
  uint8_t p[4] = {};
  probe::Exit e = probe::exit_of([&] { pblock(1, p); });
  EXPECT_EQ(e.console, "pblock: use for 16 color mode only, or low res.\n");
}

TEST(Dpoint, DrawsInsideTheWindowAndSkipsOutside) {
  probe::fresh_display(7);
  DisplayWindow w = dopen(20, 0, 128, 128);
  dpoint(w, 127, 127, 200);
  // Window row 127 lies on screen row 20 + 127 = 147, and grey 200 becomes colour 200 / 4 = 50.
  EXPECT_EQ(Video.memory[147 * 320 + 127], 50);
  std::vector<uint8_t> before = probe::screen();
  // 128 is one past the last valid index in either direction and -1 one before the first; such
  // points are dropped without ending the program.
  dpoint(w, 128, 0, 255);
  dpoint(w, -1, 5, 255);
  dpoint(w, 5, 128, 255);
  EXPECT_EQ(probe::screen(), before);
}

TEST(Dline, IsClippedToTheWindowAndRestoresTheClipRegion) {
  probe::fresh_display(7);
  DisplayWindow w = dopen(20, 0, 128, 128);
  dline(w, 0, 0, 200, 200, 255);
  EXPECT_EQ(Video.memory[20 * 320 + 0], 63);
  EXPECT_EQ(Video.memory[147 * 320 + 127], 63);
  // The line aims at 200, 200 but is cut at the window's edge, which leaves one pixel for each of
  // 128 rows.
  EXPECT_EQ(nonzero_pixels(), 128);
  EXPECT_EQ(gr_getpixel(319, 199), 0);   // not -1: the whole screen is drawable again
}

TEST(Dpoly, ConnectsTheGivenPoints) {
  probe::fresh_display(7);
  DisplayWindow w = dopen(0, 0, 50, 50);
  const int16_t pts[] = {0, 0, 0, 9, 9, 9};   // along row 0, then down column 9
  // The count is of segments, not points: three points give 2. Two runs of 10 pixels share a
  // corner, hence 19 below.
  dpoly(w, pts, 2, 255);
  EXPECT_EQ(nonzero_pixels(), 19);
  EXPECT_EQ(Video.memory[9 * 320 + 9], 63);
}

TEST(Fill, FillsExactlyTheWindowsAndWindowZeroEveryOpenOne) {
  probe::fresh_display(7);
  fill(0, 5);   // nothing open: nothing happens
  EXPECT_EQ(nonzero_pixels(), 0);
  DisplayWindow a = dopen(10, 10, 4, 6), b = dopen(100, 200, 3, 3);
  fill(a, 7);
  // 4 rows of 6 pixels. The 3 by 3 window adds 9 more below, which makes 33.
  EXPECT_EQ(nonzero_pixels(), 24);
  // The window's last pixel, row 10 + 3 and column 10 + 5. fill stores the colour number as given
  // and does not convert it from grey.
  EXPECT_EQ(Video.memory[13 * 320 + 15], 7);
  fill(0, 9);
  EXPECT_EQ(nonzero_pixels(), 33);
  EXPECT_EQ(Video.memory[102 * 320 + 202], 9);
  // A closed window keeps its pixels, but fill with window 0 no longer reaches it.
  dclose(b);
  fill(0, 1);
  EXPECT_EQ(Video.memory[102 * 320 + 202], 9);
}

TEST(Pblock, CgaShowsTheFourGreyQuartersInGreymapColours) {
  probe::fresh_display(1);
  DisplayWindow w = dopen(20, 192, 128, 128);
  std::vector<uint8_t> plane(128 * 128);
  const uint8_t greys[4] = {63, 64, 128, 255};
  // Four vertical bands of 32 columns. 63 and 64 lie on either side of the border between the
  // first two quarters.
  for (int i = 0; i < 128 * 128; ++i) plane[i] = greys[(i % 128) / 32];
  pblock(w, plane.data());
  // The bands start at columns 192, 224 and 256, and 319 is the last column of the fourth.
  struct Case { int x; Rgb rgb; } cases[] = {
      {192, {0, 0, 0}}, {224, {255, 85, 255}}, {256, {85, 255, 255}}, {319, {255, 255, 255}}};
  // Rows 20 and 21 lie in different CGA banks, and 147 is the window's last row.
  for (const Case& c : cases)
    for (int y : {20, 21, 147}) {
      Rgb got = rgb_at(c.x, y);
      EXPECT_EQ(got.r, c.rgb.r) << c.x << "," << y;
      EXPECT_EQ(got.g, c.rgb.g) << c.x << "," << y;
      EXPECT_EQ(got.b, c.rgb.b) << c.x << "," << y;
    }
  // Neighbours just left of, above and below the window.
  EXPECT_EQ(vid_get_pixel(191, 50), 0);
  EXPECT_EQ(vid_get_pixel(200, 19), 0);
  EXPECT_EQ(vid_get_pixel(200, 148), 0);
}

TEST(Pblock, CgaWindowOffTheByteGridLeavesItsNeighboursAlone) {
  probe::fresh_display(1);
  for (int x = 0; x < 12; ++x) vid_put_pixel(x, 0, 1);
  // Columns 2 to 7 cover half of the first byte, so its other two pixels have to be kept when that
  // byte is written.
  DisplayWindow w = dopen(0, 2, 1, 6);
  const uint8_t row[6] = {255, 255, 255, 255, 255, 255};
  pblock(w, row);
  for (int x = 0; x < 12; ++x) EXPECT_EQ(vid_get_pixel(x, 0), x >= 2 && x < 8 ? 3 : 1) << x;
}

TEST(Pblock, EgaAndVgaUseTheirColourRules) {
  // EGA divides the grey by 64 and VGA by 4, so 100 gives 1 on the first and 130 gives 32 on the
  // second.
  struct Case { int code, grey, colour; } cases[] = {{6, 100, 1}, {6, 200, 3}, {6, 50, 0}, {7, 255, 63}, {7, 3, 0}, {7, 130, 32}};
  for (const Case& c : cases) {
    probe::fresh_display(c.code);
    DisplayWindow w = dopen(20, 0, 128, 128);
    std::vector<uint8_t> plane(128 * 128, static_cast<uint8_t>(c.grey));
    pblock(w, plane.data());
    EXPECT_EQ(vid_get_pixel(0, 20), c.colour) << c.code << " grey " << c.grey;
    EXPECT_EQ(vid_get_pixel(127, 147), c.colour) << c.code << " grey " << c.grey;
    EXPECT_EQ(vid_get_pixel(128, 147), 0);
  }
}

TEST(Plin, WritesOneRowFromTheWindowsLeftEdge) {
  probe::fresh_display(1);
  DisplayWindow w = dopen(20, 192, 128, 128);
  const uint8_t row[8] = {255, 255, 128, 128, 64, 64, 0, 255};
  // Window row 3 is screen row 23, and greys 255, 128 and 64 come out as CGA colours 3, 1 and 2.
  plin(w, 3, 8, row);
  EXPECT_EQ(vid_get_pixel(192, 23), 3);
  EXPECT_EQ(vid_get_pixel(194, 23), 1);
  EXPECT_EQ(vid_get_pixel(196, 23), 2);
  EXPECT_EQ(vid_get_pixel(199, 23), 3);

  probe::fresh_display(6);
  w = dopen(20, 0, 128, 128);
  plin(w, 0, 8, row);
  EXPECT_EQ(vid_get_pixel(0, 20), 3);
  // The mode stays on for later drawing until dxor(0) turns it off.
  dxor(1);
  plin(w, 0, 8, row);   // the same row again by exclusive or clears it
  dxor(0);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(vid_get_pixel(x, 20), 0) << x;
  // The window's rows run from 0 to 127, so 128 is the first below it.
  plin(w, 128, 8, row);   // below the window: nothing
  EXPECT_EQ(vid_get_pixel(0, 148), 0);
}

TEST(Dcross, DrawsOnlyTheArmsAndLeavesNoTraceWhenMoved) {
  probe::fresh_display(7);
  DisplayWindow w = dopen(20, 0, 128, 128);
  std::vector<uint8_t> plane(128 * 128, 100);   // colour 25 everywhere
  pblock(w, plane.data());
  std::vector<uint8_t> before = probe::screen();

  dcross(w, 2, 2);
  int changed = 0;
  for (int i = 0; i < 320 * 200; ++i) changed += Video.memory[i] != before[i];
  EXPECT_EQ(changed, 14);   // arms of 2 and 5 pixels each way inside the window
  EXPECT_EQ(Video.memory[22 * 320 + 2], 25);            // centre untouched
  // Exclusive-or with 63 turns 25 into 38, and a second time turns it back. That is how the cross
  // can go without a saved background.
  EXPECT_EQ(Video.memory[22 * 320 + 7], 25 ^ 63);       // right arm end
  EXPECT_EQ(Video.memory[20 * 320 + 2], 25 ^ 63);       // top arm, inside
  EXPECT_EQ(Disp.xormode, 0);

  // A call first removes the cross shown before, and window 0 only removes, so the three calls
  // must end at the untouched picture.
  dcross(w, 60, 60);
  dcross(w, 64, 70);
  dcross(0, 0, 0);
  EXPECT_EQ(probe::screen(), before);
  EXPECT_EQ(Cross.crossshown, 0);
}

TEST(Dcross, CgaCrossIsRemovedByExclusiveOrToo) {
  probe::fresh_display(1);
  DisplayWindow w = dopen(20, 0, 128, 128);
  dcross(w, 64, 64);
  // Row 20 + 64 = 84. The arms begin one pixel away from the centre, which stays black.
  EXPECT_EQ(vid_get_pixel(65, 84), 3);
  EXPECT_EQ(vid_get_pixel(64, 84), 0);
  dcross(0, 0, 0);
  // 0x4000 bytes span both banks, so a leftover in even or odd rows would be found.
  for (int i = 0; i < 0x4000; ++i) ASSERT_EQ(Video.memory[i], 0) << i;
}

TEST(Dtext, StopsAtTheLastColumnAndSkipsPositionsOffTheScreen) {
  probe::fresh_display(7);
  // dtext counts rows and columns from 0 and cells from 1, so column 35 is cell 36. Five of the 40
  // columns remain, which is room for ABCDE.
  dtext(3, 35, "ABCDEFGHIJ", 0x43);
  EXPECT_EQ(probe::cells(4, 36, 5), "ABCDE");
  EXPECT_EQ(probe::cells(5, 1, 5), "     ");
  EXPECT_EQ(Video.memory[(3 * 8) * 320 + 35 * 8 + 1], 0);   // cell background
  std::vector<uint8_t> before = probe::screen();
  // The screen has 25 rows and 40 columns, so row 25 and column 40 are the first ones outside.
  dtext(25, 0, "X", 0x43);
  dtext(0, 40, "X", 0x43);
  dtext(-1, 0, "X", 0x43);
  EXPECT_EQ(probe::screen(), before);
}

TEST(Dtext, ANewLineInTheTextDoesNotWrapTheRest) {
  probe::fresh_display(7);
  dtext(3, 0, "AB\nCD", 0x43);
  EXPECT_EQ(probe::cells(4, 1, 2), "AB");
  // The new line character uses up a cell of its own, so CD starts in cell 4 of the same row.
  EXPECT_EQ(probe::cells(4, 4, 2), "CD");
  EXPECT_EQ(probe::cells(5, 1, 5), "     ");
}

TEST(ShowCalls, DoNothingWhileTheDisplayIsOff) {
  probe::fresh_display(7);
  DisplayWindow w = dopen(20, 0, 128, 128);
  // Switched off after dopen, so the handle is valid and only the flag can hold the drawing back.
  App.DisplayOn = 0;
  std::vector<uint8_t> plane(128 * 128, 255);
  showplane(w, plane.data());
  showpoint(w, 1, 1, 255);
  showtext(0, 0, "X", 0x43);
  EXPECT_EQ(nonzero_pixels(), 0);
  App.DisplayOn = 1;
  showpoint(w, 1, 1, 0x1FF);   // low 8 bits
  EXPECT_EQ(Video.memory[21 * 320 + 1], 63);
}

TEST(Dalloc, TakesFromTheFarHeap) {
  probe::fresh_display(7);
  std::size_t used = heap_in_use();
  void* p = dalloc(16384);
  ASSERT_NE(p, nullptr);
  // At least, not exactly, since the heap may count some bytes of its own for a block.
  EXPECT_GE(heap_in_use(), used + 16384);
  far_free(p);
  // Leaves 100 bytes for a request of 16384, which must give null and not end the program.
  heap_set_limit(heap_in_use() + 100);
  EXPECT_EQ(dalloc(16384), nullptr);
  heap_set_limit(0);
}
