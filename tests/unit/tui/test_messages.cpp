// Message and status boxes: sizes, the key wait, Alt-X and Alt-Z.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/hooks.h"
#include "platform/heap.h"
#include "platform/pc_ports.h"
#include "tui/leave.h"
#include "tui/messages.h"
#include "tui/popups.h"
#include "unit/tui/key_feed.h"

namespace {
// All lit pixels of the cells row1, col1 .. col1 + n - 1 have this colour (and some are lit).
void expect_text_colour(const std::vector<uint8_t>& s, int row1, int col1, int n, int colour) {
  // Counting lit pixels keeps the check from passing on blank cells, where the colour comparison
  // would never run.
  int lit = 0;
  // Cells are 8 x 8 pixels and counted from 1, on a screen 320 wide: row 14, column 13, n 16
  // covers y 104 to 111 and x 96 to 223.
  for (int r = 0; r < 8; ++r)
    for (int x = (col1 - 1) * 8; x < (col1 - 1 + n) * 8; ++x) {
      uint8_t v = s[((row1 - 1) * 8 + r) * 320 + x];
      if (v) {
        ++lit;
        EXPECT_EQ(v, colour) << "row " << row1 << " x " << x;
      }
    }
  EXPECT_GT(lit, 0);
}
// These stand at namespace scope because the hooks below are lambdas without captures. A test that
// counts calls sets the counter to 0 first.
int shell_calls = 0;
// Starts at a depth that no open window gives, so a hook that never ran cannot look like one that
// saw the box.
int shell_depth = -1;
}  // namespace

// Each box is checked from both sides: border pixels at two opposite corners, and blank pixels
// just outside all four edges.
TEST(MessageBox, BoxWidthFollowsTheTextUpToTheLargestSize) {
  // The edges fit n = length / 2 + 1 held between 14 and 17, with left at ((20 - n) * 2 - 1) * 4
  // and right at (n * 2 + 39) * 4. Length 28 gives n 15, so 36 and 276; length 40 would give 21
  // and is held at 17, so 20 and 292.
  struct Case { int length, left, right; } cases[] = {
      {2, 44, 268}, {27, 44, 268}, {28, 36, 276}, {30, 28, 284}, {40, 20, 292}, {60, 20, 292}};
  for (const Case& c : cases) {
    probe::fresh_display(7);
    // The key has to be queued before the call, which does not return until it has read one.
    feed::keys({feed::kEnter});
    message_box("%s", std::string(c.length, 'x').c_str());
    // The box is gone once the call returns, so the checks read the screen kept from the key wait.
    // ASSERT stops here if there is none to index.
    ASSERT_EQ(feed::shots().size(), 1u);
    const std::vector<uint8_t>& s = feed::shots()[0];
    EXPECT_EQ(s[100 * 320 + c.left], 0x43) << c.length;
    EXPECT_EQ(s[132 * 320 + c.right], 0x43) << c.length;
    EXPECT_EQ(s[116 * 320 + c.left - 1], 0) << c.length;
    EXPECT_EQ(s[116 * 320 + c.right + 1], 0) << c.length;
    EXPECT_EQ(s[99 * 320 + c.left], 0) << c.length;
    EXPECT_EQ(s[133 * 320 + c.right], 0) << c.length;
  }
}

// Without memory for its box a message takes the message row, waits for its
// key as in the box, and leaves the rest of the screen alone.
TEST(MessageBox, WithoutMemoryForTheBoxTheTextTakesTheMessageRow) {
  probe::fresh_display(7);
  const std::vector<uint8_t> before = probe::screen();
  feed::keys({feed::ch('k')});
  // Leaves 16 bytes to allocate, too few for the box.
  heap_set_limit(heap_in_use() + 16);
  int c = message_box("Error Writing File");
  // Put back before any check, since a failing ASSERT leaves the test at once and would keep the
  // limit for the tests after it.
  heap_set_limit(0);
  EXPECT_EQ(c, 'k');
  ASSERT_EQ(feed::shots().size(), 1u);
  const std::vector<uint8_t>& s = feed::shots()[0];
  EXPECT_EQ(probe::cells(s, 23, 2, 18), "Error Writing File");
  // Compares cell rows 1 to 21; the message row, 23, starts at y 176. ASSERT ends the loop at the
  // first wrong pixel instead of reporting thousands.
  for (int i = 0; i < 320 * 168; ++i) ASSERT_EQ(s[i], before[i]) << "pixel " << i;
  EXPECT_EQ(window_depth(), 0);

  // Two texts share the row where they fit; else the question, which the key answers, stays.
  const struct {
    // The row holds 37 characters. The first pair needs 22 + 1 + 20 = 43, so only the question
    // stays; the second needs 6 + 1 + 16 = 23 and is joined by a space. The trailing blanks in the
    // expected row check that the rest is empty.
    const char *text1, *text2, *row;
  } pairs[] = {{"Image Exists in Buffer", "Overwrite? [y/n/ESC]", "Overwrite? [y/n/ESC]                 "},
               {"Exists", "Overwrite? [y/n]", "Exists Overwrite? [y/n]              "}};
  for (const auto& p : pairs) {
    probe::fresh_display(7);
    feed::keys({feed::ch('y')});
    heap_set_limit(heap_in_use() + 16);
    int answer = message_box2(p.text1, p.text2);
    heap_set_limit(0);
    EXPECT_EQ(answer, 'y');
    EXPECT_EQ(probe::cells(feed::shots().back(), 23, 2, 37), p.row) << p.text1;
  }
}

TEST(MessageBox, ShowsAtMost33CharactersCentredOnTheText) {
  probe::fresh_display(7);
  std::string text = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";   // 40 characters
  feed::keys({feed::kEnter});
  message_box("%s", text.c_str());
  const std::vector<uint8_t>& s = feed::shots()[0];
  // The start column fits 20 - length / 2: 33 characters begin at column 4 and end at column 36.
  EXPECT_EQ(probe::cells(s, 14, 4, 33), text.substr(0, 33));
  // Column 36 ends at x 287 and the border stands at 292, so these four pixels are the gap where a
  // further character would show.
  for (int r = 0; r < 8; ++r)   // the 34th character is not drawn left of the border
    for (int x = 288; x < 292; ++x) EXPECT_EQ(s[(104 + r) * 320 + x], 0) << x;

  probe::fresh_display(7);
  feed::keys({feed::kEnter});
  message_box("No Image In %s", "Right Window");
  EXPECT_EQ(probe::cells(feed::shots()[0], 14, 8, 24), "No Image In Right Window");
}

TEST(MessageBox, ShowsThePressAnyKeyLineWaitsAndClosesItself) {
  probe::fresh_display(7);
  std::vector<uint8_t> before = probe::screen();
  feed::keys({feed::ch('q')});
  EXPECT_EQ(message_box("Cannot find file"), 'q');
  const std::vector<uint8_t>& s = feed::shots()[0];
  EXPECT_EQ(probe::cells(s, 16, 7, 27), " Press Any Key To Continue ");
  expect_text_colour(s, 16, 8, 25, 0x41);
  expect_text_colour(s, 14, 13, 16, 0x43);
  // Closing has to put back the pixels that the box covered, not just lower the window depth.
  EXPECT_EQ(probe::screen(), before);
  EXPECT_EQ(window_depth(), 0);
}

TEST(MessageBox2, AnswersTheKeyPressedAndAnExtendedKeyAsSpace) {
  // An extended key arrives as a 0 followed by its scan code; the answer is 32 in place of that 0.
  struct Case { feed::Key key; int answer; } cases[] = {
      {feed::ch('y'), 'y'}, {feed::ch('n'), 'n'}, {feed::kEsc, 27}, {feed::ext(Scan::Up), 32}};
  for (const Case& c : cases) {
    probe::fresh_display(7);
    feed::keys({c.key});
    EXPECT_EQ(message_box2("Image Exists in Buffer", "Overwrite? [y/n/ESC]"), c.answer);
    const std::vector<uint8_t>& s = feed::shots()[0];
    EXPECT_EQ(probe::cells(s, 14, 9, 22), "Image Exists in Buffer");
    EXPECT_EQ(probe::cells(s, 16, 10, 20), "Overwrite? [y/n/ESC]");
    // The press-any-key line would start in column 7, while this question starts in column 10, so
    // these three cells tell the two apart.
    EXPECT_EQ(probe::cells(s, 16, 7, 3), "   ");   // no press-any-key line
    EXPECT_EQ(window_depth(), 0);
    EXPECT_FALSE(kb_hit());   // the scan code of an extended key was taken too
  }
}

TEST(MessageBox, AltXLeavesTheProgram) {
  probe::fresh_display(7);
  // An open window gives the exit something to close; otherwise a window count of 0 would prove
  // nothing.
  dopen(20, 0, 128, 128);
  feed::keys({feed::ext(Scan::AltX)});
  probe::Exit e = probe::exit_of([] { message_box("Hello"); });
  EXPECT_EQ(e.code, 0);
  EXPECT_EQ(Video.mode, kModeText);
  EXPECT_EQ(Disp.wincount, 0);
}

TEST(MessageBox, AltZRunsTheShellWithTheBoxUpThenAnswersSpace) {
  probe::fresh_display(7);
  shell_calls = 0;
  Up = UpCalls{};
  // The depth is taken inside the hook, the one moment that shows whether the box is still up
  // while the shell runs.
  Up.dos_shell = [] { ++shell_calls; shell_depth = window_depth(); };
  feed::keys({feed::ext(Scan::AltZ)});
  EXPECT_EQ(message_box("Hello"), 32);
  // Takes the hook out again, so that later tests do not call into this one.
  Up = UpCalls{};
  EXPECT_EQ(shell_calls, 1);
  EXPECT_EQ(shell_depth, 1);
  EXPECT_EQ(window_depth(), 0);
}

TEST(MessageBox, OnTheConsoleAnExtendedKeyIsOnlyAnswered) {
  // Alt-Z has a meaning of its own on the display and Up has none; here both must give the same
  // plain answer.
  for (int scan : {static_cast<int>(Scan::AltZ), static_cast<int>(Scan::Up)}) {
    probe::fresh_display(0);
    App.DisplayOn = 0;
    shell_calls = 0;
    Up = UpCalls{};
    Up.dos_shell = [] { ++shell_calls; };
    feed::keys({feed::ext(scan)});
    // The answer is the 0 itself, not the 32 that the display path gives.
    EXPECT_EQ(message_box("Hello"), 0) << scan;
    Up = UpCalls{};
    EXPECT_EQ(shell_calls, 0) << scan;
    EXPECT_FALSE(kb_hit()) << scan;   // the scan code was taken too
  }
}

TEST(StatusBox, StaysUpUntilTheEmptyCall) {
  probe::fresh_display(7);
  std::vector<uint8_t> before = probe::screen();
  status_box(" Enhancing Image...");   // 19 characters: n 10
  EXPECT_EQ(window_depth(), 1);
  EXPECT_EQ(probe::cells(14, 11, 19), " Enhancing Image...");
  // The box is still up, so screen memory is read directly. Its bottom is at 116, not the 132 of a
  // message box, which has a second line of text.
  EXPECT_EQ(Video.memory[100 * 320 + 76], 0x43);    // ((20 - 10) * 2 - 1) * 4
  EXPECT_EQ(Video.memory[116 * 320 + 236], 0x43);   // (10 * 2 + 39) * 4, bottom y 116
  EXPECT_EQ(Video.memory[117 * 320 + 236], 0);
  status_box("");
  EXPECT_EQ(window_depth(), 0);
  EXPECT_EQ(probe::screen(), before);
}

TEST(StatusBox, ShowsNothingWithInformOffOrNoDisplay) {
  // The first pass turns InformFlag off with the display on; the second turns DisplayOn off.
  for (int display_on : {1, 0}) {
    probe::fresh_display(7);
    open_box(0, 0, 10, 10);   // a pop-up that the empty call must not close
    std::vector<uint8_t> before = probe::screen();
    if (display_on) App.InformFlag = 0;
    App.DisplayOn = static_cast<int16_t>(display_on);
    status_box("Reading %s", "A.IM");
    EXPECT_EQ(window_depth(), 1);
    status_box("");
    // The empty call may close only a box that status_box opened itself, so the pop-up below must
    // survive it.
    EXPECT_EQ(window_depth(), 1);
    EXPECT_EQ(probe::screen(), before);
    EXPECT_EQ(test_host::console(), "");
  }
}

TEST(PrintAt, WritesInTheTextColourAndAnswersTheLength) {
  probe::fresh_display(7);
  // print_at takes the column first, while probe::cells takes the row first. The length counts the
  // character from %c: 7 + 1 = 8.
  EXPECT_EQ(print_at(25, 21, "Result %c", 24), 8);
  EXPECT_EQ(probe::cells(21, 25, 6), "Result");
  expect_text_colour(probe::screen(), 21, 25, 6, 0x43);
  // Goes on where the last text ended: column 25 + 8 = 33.
  EXPECT_EQ(print_here("%d", 7), 1);
  EXPECT_EQ(probe::cells(21, 33, 1), "7");
  // The formatting buffer holds 79 characters; the rest is cut, never overrun.
  EXPECT_EQ(print_at(1, 1, "%s", std::string(200, 'w').c_str()), 79);
}

TEST(ClearRows, BlankTheMessageAndInputRows) {
  probe::fresh_display(7);
  print_at(1, 23, "%s", std::string(40, 'm').c_str());
  print_at(1, 24, "%s", std::string(40, 'i').c_str());
  clear_message();
  clear_input();
  // Clearing blanks 37 columns, 2 to 38, and leaves column 1 and the last two as they were.
  EXPECT_EQ(probe::cells(23, 1, 40), "m" + std::string(37, ' ') + "mm");
  EXPECT_EQ(probe::cells(24, 1, 40), "i" + std::string(37, ' ') + "ii");
}

TEST(TitleScreen, ShowsTheTitleAndHandsBackTheFirstByte) {
  probe::fresh_display(7);
  std::vector<uint8_t> before = probe::screen();
  feed::keys({feed::ch('a')});
  EXPECT_EQ(title_screen(), 'a');
  const std::vector<uint8_t>& s = feed::shots()[0];
  EXPECT_EQ(probe::cells(s, 10, 6, 26), "     -- Halvoran V1.7 --  ");
  expect_text_colour(s, 10, 11, 16, 0x42);
  EXPECT_EQ(probe::cells(s, 16, 15, 11), " F1 - Help ");
  EXPECT_EQ(probe::cells(s, 17, 7, 27), " Press Any Key To Continue ");
  expect_text_colour(s, 17, 8, 25, 0x41);
  EXPECT_EQ(s[68 * 320 + 28], 0x43);
  EXPECT_EQ(s[140 * 320 + 284], 0x43);
  EXPECT_EQ(probe::screen(), before);

  // Alt-X is not taken here: the caller reads the scan code.
  probe::fresh_display(7);
  feed::keys({feed::ext(Scan::AltX)});
  // Only the leading 0 is taken. The scan code must stay queued for the next read, unlike in
  // message_box, which takes both.
  EXPECT_EQ(title_screen(), 0);
  EXPECT_EQ(kb_getch(), Scan::AltX);
}

TEST(Quit, ClosesTheWindowsRestoresTextModeAndExits) {
  probe::fresh_display(7);
  dopen(20, 0, 128, 128);
  dopen(20, 192, 128, 128);
  probe::Exit e = probe::exit_of([] { quit(0); });
  EXPECT_EQ(e.code, 0);
  EXPECT_EQ(Video.mode, kModeText);
  EXPECT_EQ(Disp.wincount, 0);
  EXPECT_EQ(WindowTable[0].used, 0);

  probe::fresh_display(7);
  // Without a display, quit still passes its exit code on but leaves the video mode alone.
  App.DisplayOn = 0;
  dopen(20, 0, 128, 128);
  e = probe::exit_of([] { quit(5); });
  EXPECT_EQ(e.code, 5);
  EXPECT_EQ(Video.mode, kModeVga);   // nothing touched without a display
}

namespace {
int beep_hz = 0;
}

TEST(Beep, SoundsTheToneThatTheNibbleCountGives) {
  probe::fresh_display(7);
  beep_hz = 0;
  Host.beep = [](int hz) { beep_hz = hz; };
  beep(1000, 6000);
  // The PC timer runs at 1193182 Hz and is divided by 0x0E08 = 3592, which gives 332 in whole
  // numbers.
  EXPECT_EQ(beep_hz, 1193182 / 0x0E08);
  EXPECT_EQ(pc_inp(0x61) & 3, 0);   // the speaker is off again
  // Both calls give 332, so without this reset the second check could pass on the value left by
  // the first.
  beep_hz = 0;
  beep();
  EXPECT_EQ(beep_hz, 332);
}
