// The pop-up stack: saved rectangles, restoring, inversion.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tui/popups.h"
#include "unit/tui/key_feed.h"

namespace {
// A screen where every pixel differs from its neighbours, so that a
// misplaced restore shows.
void pattern_screen() {
  // A step right adds 7 and a step down adds 1 (320 * 7 + 1 is 2241, which leaves 1 modulo 64), so
  // a shift by one pixel either way shows. Values stay below 64, so the frame colour 0x43 (67)
  // never occurs in the pattern.
  for (int i = 0; i < 320 * 200; ++i) Video.memory[i] = static_cast<uint8_t>((i * 7 + i / 320) % 64);
}
}  // namespace

TEST(OpenBox, SavesAndFramesThePixelRectangleOfItsBoxUnits) {
  probe::fresh_display(7);
  pattern_screen();
  std::vector<uint8_t> before = probe::screen();
  // The order is top, left, bottom, right. A vertical unit is 2 pixels and a horizontal one 4, so
  // 50, 11, 66, 67 becomes y 100 to 132 and x 44 to 268.
  open_box(50, 11, 66, 67);
  ASSERT_EQ(window_depth(), 1);
  const SavedWindow& w = *WindowStack.slots[0];
  EXPECT_EQ(w.top, 100);
  EXPECT_EQ(w.left, 44);
  EXPECT_EQ(w.bottom, 132);
  EXPECT_EQ(w.right, 268);
  EXPECT_EQ(Video.memory[100 * 320 + 44], 0x43);
  EXPECT_EQ(Video.memory[132 * 320 + 268], 0x43);
  EXPECT_EQ(Video.memory[116 * 320 + 268], 0x43);
  // The pattern put 32 at this pixel, so a 0 can only come from clearing.
  EXPECT_EQ(Video.memory[101 * 320 + 45], 0);     // interior cleared
  // The pixel left of the frame and the row below it must be untouched, which catches a frame or a
  // clear that is one too large.
  EXPECT_EQ(Video.memory[100 * 320 + 43], before[100 * 320 + 43]);
  EXPECT_EQ(Video.memory[133 * 320 + 100], before[133 * 320 + 100]);
  restore_window();
  EXPECT_EQ(probe::screen(), before);
}

TEST(RestoreAll, ThreeOverlappingPopUpsGiveBackTheScreenAndTheMemory) {
  probe::fresh_display(7);
  pattern_screen();
  std::vector<uint8_t> before = probe::screen();
  // Taken before the first box opens, so that a saved rectangle that is not freed shows up as a
  // difference at the end.
  std::size_t heap = heap_in_use();
  open_box(10, 5, 60, 40);
  open_box(30, 20, 90, 70);
  invert_rect(100, 70, 200, 90);   // drawn over the open boxes, gone with them
  open_box(0, 0, 99, 79);          // the whole screen
  EXPECT_EQ(window_depth(), 3);
  // The boxes must come off last opened first: the pixels saved for the third contain parts of the
  // first two, and restoring it last would paint them back on the screen.
  restore_all();
  EXPECT_EQ(window_depth(), 0);
  EXPECT_EQ(probe::screen(), before);
  EXPECT_EQ(heap_in_use(), heap);
}

TEST(RestoreWindow, EmptyStackChangesNothing) {
  probe::fresh_display(7);
  pattern_screen();
  std::vector<uint8_t> before = probe::screen();
  restore_window();
  EXPECT_EQ(window_depth(), 0);
  EXPECT_EQ(probe::screen(), before);
}

TEST(InvertRect, InvertsEdgesIncludedAndTwiceIsIdentity) {
  for (int code : {1, 7}) {
    probe::fresh_display(code);
    pattern_screen();
    std::vector<uint8_t> before = probe::screen();
    int inside = vid_get_pixel(10, 20), outside = vid_get_pixel(9, 20);
    invert_rect(10, 20, 30, 25);
    // Display code 1 has two-bit pixels and code 7 whole bytes. The mask cuts the complement down
    // to the pixel's own bits: in code 7 the pattern value 26 at x 10, y 20 becomes 229.
    int mask = code == 1 ? 3 : 255;
    EXPECT_EQ(vid_get_pixel(10, 20), ~inside & mask) << code;
    EXPECT_EQ(vid_get_pixel(9, 20), outside) << code;
    invert_rect(10, 20, 30, 25);
    EXPECT_EQ(probe::screen(), before) << code;
  }
}

TEST(InvertRect, WithoutMemoryShowsOutOfMemoryAndLeavesTheScreen) {
  probe::fresh_display(7);
  pattern_screen();
  std::vector<uint8_t> before = probe::screen();
  // A copy of the whole screen takes 320 * 200 = 64000 bytes. The message box saves x 44 to 268 by
  // y 100 to 132, 225 * 33 = 7425 bytes, so it still fits.
  heap_set_limit(heap_in_use() + 20000);   // enough for the message box, not the whole screen
  // The failure is reported in a message box that waits, so a key must be ready before invert_rect
  // is called.
  feed::keys({feed::kEnter});
  invert_rect(0, 0, 319, 199);
  heap_set_limit(0);
  ASSERT_EQ(feed::shots().size(), 1u);
  EXPECT_EQ(probe::cells(feed::shots()[0], 14, 14, 13), "Out of Memory");
  EXPECT_EQ(probe::screen(), before);
}

// Without memory a pop-up is refused: it draws nothing, says so on the
// message row, keeps its place on the stack and gives back nothing.
TEST(Savewindow, NoMemoryRefusesThePopUpAndTheSessionGoesOn) {
  probe::fresh_display(7);
  pattern_screen();
  std::vector<uint8_t> before = probe::screen();
  std::size_t heap = heap_in_use();
  // The box spans 201 by 101 pixels, 20301 bytes, far more than the 64 left.
  heap_set_limit(heap + 64);
  EXPECT_FALSE(open_box(0, 0, 50, 50));
  heap_set_limit(0);
  // The refused pop-up still counts, so a caller that pairs open_box with restore_window stays in
  // step and does not close somebody else's box.
  EXPECT_EQ(window_depth(), 1);
  // Printing into the refused pop-up must draw nothing and must not end the program, since a box
  // is open as far as the stack is concerned.
  window_print(0, 0, "nowhere");
  std::vector<uint8_t> refused = probe::screen();
  EXPECT_EQ(probe::cells(refused, 23, 2, 17), "Not Enough Memory");
  for (int y = 0; y < 100; ++y)   // the box's rectangle is untouched
    for (int x = 0; x < 200; ++x) ASSERT_EQ(refused[y * 320 + x], before[y * 320 + x]) << x << "," << y;
  restore_window();
  EXPECT_EQ(window_depth(), 0);
  EXPECT_EQ(heap_in_use(), heap);
  // The screen is compared with the state after the refusal, because the notice on the message row
  // stays; restoring has no saved pixels to put back.
  EXPECT_EQ(probe::screen(), refused);
}

TEST(Savewindow, AFullStackIsFatal) {
  probe::fresh_display(7);
  // Every slot is taken by a small box, so the next one has nowhere to be recorded.
  for (int i = 0; i < kWindowStackSlots; ++i) open_box(i, i, i + 4, i + 4);
  EXPECT_EQ(window_depth(), kWindowStackSlots);
  probe::Exit e = probe::exit_of([] { open_box(0, 0, 4, 4); });
  EXPECT_EQ(e.console, "Savewindow: too many windows\n");
}

TEST(WindowPrint, PlacesTextRelativeToTheTopmostBox) {
  // Box (50, 11, 66, 67): pixels x 44..268, y 100..132; 4 rows, 28 columns.
  struct Case { int row, col; const char* text; int row1, col1; } cases[] = {
      {0, 0, "AB", 14, 7},
      {3, 27, "Z", 17, 34},
      {1, -1, "Fourteen chars", 15, 12},
      {2, -1, "This text is far wider than the box", 16, 7},   // too wide: first column
      {4, 0, "X", 0, 0},     // row = number of rows: nothing
      {-1, 0, "X", 0, 0},
      {0, 28, "X", 0, 0},
      {0, -2, "X", 0, 0},
  };
  for (const Case& c : cases) {
    probe::fresh_display(7);
    open_box(50, 11, 66, 67);
    std::vector<uint8_t> before = probe::screen();
    window_print(c.row, c.col, "%s", c.text);
    // A row1 of 0 marks a case that must draw nothing, which is possible because screen rows count
    // from 1. Column -1 is a request for placement by the text's length, while -2 is simply out of
    // range.
    if (c.row1 == 0) {
      EXPECT_EQ(probe::screen(), before) << c.text << " at " << c.row << "," << c.col;
    } else {
      int n = static_cast<int>(std::strlen(c.text));
      // The text is cut at the screen's edge, not at the box's. The 35 characters that start at
      // column 7 would need column 41, so 41 - 7 = 34 of them are expected.
      EXPECT_EQ(probe::cells(c.row1, c.col1, n), std::string(c.text).substr(0, 41 - c.col1)) << c.text;
    }
  }
}

TEST(WindowPrint, FormatsArgumentsAndNeedsAnOpenBox) {
  probe::fresh_display(7);
  open_box(50, 11, 66, 67);
  window_print(0, 0, "Area = %d", 42);
  EXPECT_EQ(probe::cells(14, 7, 9), "Area = 42");
  int lit = 0;
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) {
      // Row 13 and column 6, counted from 0, are the cell at row 14, column 7, where the 'A'
      // stands.
      uint8_t v = Video.memory[(13 * 8 + r) * 320 + 6 * 8 + c];
      if (v) {
        EXPECT_EQ(v, 0x43);
      }
      lit += v != 0;
    }
  EXPECT_GT(lit, 0);   // the 'A' is drawn in the text colour
  // The stack must be empty for the fatal case: with the box still open window_print would simply
  // draw.
  restore_all();
  probe::Exit e = probe::exit_of([] { window_print(0, 0, "x"); });
  EXPECT_EQ(e.console, "Internal Error: W1\n");
}

TEST(TextWindows, DrawNothingWhileTheDisplayIsOff) {
  probe::fresh_display(7);
  pattern_screen();
  std::vector<uint8_t> before = probe::screen();
  App.DisplayOn = 0;
  open_box(10, 10, 40, 40);
  invert_rect(0, 0, 100, 100);
  draw_box(0, 0, 50, 50, 3);
  window_print(0, 0, "x");   // no box, but no fatal either: nothing is drawn
  EXPECT_EQ(window_depth(), 0);
  EXPECT_EQ(probe::screen(), before);
}
