// Adapter start-up: dinit codes, a missing adapter, and the fatal exit.
#include <gtest/gtest.h>

#include <cstdint>

#include "display/adapter.h"
#include "unit/display/screen_probe.h"

// Starts the adapters through dinit and reads the outcome from the shared Disp and Video records:
// mode, screen bounds, palette entries and the colour a grey level gets. fresh_display comes first
// because it resets the program; with code 0 it stays in text mode, so that a test can call dinit
// itself. Failures end the program with a ProgramExit, which exit_of catches together with the
// console text.
TEST(Dinit, NegativeCodeActsAsItsAbsoluteValue) {
  probe::fresh_display(0);
  dinit(-6);
  EXPECT_EQ(Disp.dispmode, 6);
  EXPECT_EQ(Disp.dispready, 1);
  EXPECT_EQ(Video.mode, kModeEga);
  // Last valid indices, not sizes: 200 rows and 320 columns.
  EXPECT_EQ(Disp.maxrow, 199);
  EXPECT_EQ(Disp.maxcol, 319);
}

TEST(Dinit, UnknownCodeLeavesTheDisplayUninitialised) {
  probe::fresh_display(0);
  // An unknown code is refused without a message. The failure shows only when dopen finds
  // dispready still 0.
  dinit(3);
  EXPECT_EQ(Disp.dispready, 0);
  EXPECT_EQ(Video.mode, kModeText);
  probe::Exit e = probe::exit_of([] { dopen(20, 0, 128, 128); });
  EXPECT_EQ(e.code, 0);
  EXPECT_EQ(e.console, "dopen: display not initialized\n");
}

TEST(Dmode, MissingAdapterPrintsItsTwoLinesAndExitsWithOne) {
  struct Case { int code; const char* line; } cases[] = {
      {1, "CGA (Color Graphics Adapter) not detected.\n\n"},
      {6, "EGA (Enhanced Graphics Adapter) not detected.\n\n"},
      {7, "VGA not detected.\n\n"},
  };
  for (const Case& c : cases) {
    probe::fresh_display(0);
    // Set after fresh_display, so that its reset cannot bring the adapter back.
    test_host::display_present() = false;
    probe::Exit e = probe::exit_of([&] { dinit(c.code); });
    // A missing adapter exits with 1, unlike dfatal, which exits with 0.
    EXPECT_EQ(e.code, 1) << c.code;
    EXPECT_EQ(e.console, std::string("\nGraphics initialization failure:\n") + c.line) << c.code;
  }
}

TEST(Dfatal, SetsTextModePrintsTheMessageAndExitsWithZero) {
  probe::fresh_display(7);
  probe::Exit e = probe::exit_of([] { dfatal("Not Enough Memory"); });
  EXPECT_EQ(e.code, 0);
  EXPECT_EQ(e.console, "Not Enough Memory\n");
  EXPECT_EQ(Video.mode, kModeText);
}

TEST(Palettes, EachAdapterGetsItsListedEntries) {
  probe::fresh_display(1);
  EXPECT_EQ(Video.cga_palette, 1);
  EXPECT_EQ(Video.cga_background, 0);

  probe::fresh_display(6);
  struct Entry { int index, r, g, b; };
  for (Entry e : {Entry{1, 42, 21, 0}, Entry{3, 63, 63, 63}, Entry{5, 0, 42, 42}, Entry{8, 63, 63, 21},
                  Entry{16, 42, 0, 0}}) {
    // Palette parts run from 0 to 63, so 63, 63, 63 is full white.
    EXPECT_EQ(Video.dac[e.index][0], e.r) << "EGA " << e.index;
    EXPECT_EQ(Video.dac[e.index][1], e.g) << "EGA " << e.index;
    EXPECT_EQ(Video.dac[e.index][2], e.b) << "EGA " << e.index;
  }

  probe::fresh_display(7);
  // Entries 0, 33 and 63 sample a grey ramp in which red, green and blue equal the index; those
  // from 65 up are colours.
  for (Entry e : {Entry{0, 0, 0, 0}, Entry{33, 33, 33, 33}, Entry{63, 63, 63, 63}, Entry{65, 0, 42, 42},
                  Entry{66, 42, 0, 42}, Entry{67, 42, 42, 42}, Entry{80, 42, 0, 0}, Entry{188, 63, 63, 21},
                  Entry{189, 21, 63, 21}, Entry{190, 63, 21, 21}}) {
    EXPECT_EQ(Video.dac[e.index][0], e.r) << "VGA " << e.index;
    EXPECT_EQ(Video.dac[e.index][1], e.g) << "VGA " << e.index;
    EXPECT_EQ(Video.dac[e.index][2], e.b) << "VGA " << e.index;
  }
}

TEST(GreyColour, FollowsEachAdaptersRule) {
  // CGA takes the grey's quarter and maps quarters 0 to 3 to colours 0, 2, 1, 3. EGA uses the
  // quarter itself, so 200 / 64 gives 3. VGA divides by 4, so 255 gives 63, and 264 is first cut
  // to 8, which gives 2.
  struct Case { int code, grey, colour; } cases[] = {
      {1, 63, 0}, {1, 64, 2}, {1, 128, 1}, {1, 255, 3},
      {6, 100, 1}, {6, 200, 3}, {6, 63, 0},
      {7, 255, 63}, {7, 3, 0}, {7, 4, 1}, {7, 256 + 8, 2},   // only the low 8 bits count
  };
  for (const Case& c : cases) {
    probe::fresh_display(c.code);
    EXPECT_EQ(grey_colour(c.grey), c.colour) << c.code << " grey " << c.grey;
  }
}
