// The ring of image buffers and the commands on it and the two windows.
#include <gtest/gtest.h>

#include <vector>

#include "core/hooks.h"
#include "images/ring.h"
#include "support/screen_text.h"
#include "support/system_state.h"

namespace {

// Makes n buffers named B1..Bn holding images whose pixels are 10 x their
// number; the last one is current.
std::vector<ImageBuffer*> make_ring(int n) {
  std::vector<ImageBuffer*> made;
  for (int i = 1; i <= n; ++i) {
    // newbuffer makes the new buffer current, so the lines below reach it through Ring.current. It
    // answers 1 on success and -1 when memory runs out.
    EXPECT_EQ(newbuffer(), 1);
    // memset stores the low byte of its value, so the greys wrap from the 26th buffer on (260
    // becomes 4). The test with 120 buffers therefore compares pointers, not pixels.
    std::memset(Ring.current->plane, 10 * i, kPlaneBytes);
    // A new buffer starts with state 0, meaning no image; left like that, markbuffer and the copy
    // commands would find nothing to work on.
    Ring.current->state = 1;
    namebuffer(("b" + std::to_string(i)).c_str());
    made.push_back(Ring.current);
  }
  return made;
}

// The left window starts at screen column 0 and row 20, so image pixel (64, 64) is read at screen
// (64, 84).
int left_pixel(int x, int y) { return vid_get_pixel(x, 20 + y); }

}  // namespace

TEST(BufferRing, NewBuffersJoinTheEndAndFormOneCycle) {
  system_state::reset(false);
  auto b = make_ring(3);
  EXPECT_EQ(Ring.count, 3);
  EXPECT_EQ(Ring.first, b[0]);
  EXPECT_EQ(Ring.current, b[2]);
  EXPECT_EQ(b[0]->next, b[1]);
  EXPECT_EQ(b[1]->next, b[2]);
  EXPECT_EQ(b[2]->next, b[0]);
}

TEST(BufferRing, NextBufferStepsOnlyWithTwoOrMore) {
  struct Case { int buffers; std::vector<int> visits; };   // indexes of the current buffer after each call
  // make_ring leaves the last buffer current, so the first call already wraps. With three buffers
  // the walk starts at index 2 and goes 0, 1, 2, 0; a lone buffer stays current however often the
  // call is made.
  const Case cases[] = {{1, {0, 0, 0}}, {2, {0, 1, 0, 1}}, {3, {0, 1, 2, 0}}};
  for (const Case& c : cases) {
    system_state::reset(false);
    auto b = make_ring(c.buffers);
    for (std::size_t i = 0; i < c.visits.size(); ++i) {
      nextbuffer();
      EXPECT_EQ(Ring.current, b[static_cast<std::size_t>(c.visits[i])]) << c.buffers << " buffers, call " << i + 1;
    }
  }
}

TEST(BufferRing, NextBufferShowsTheImageOrABlankWindow) {
  system_state::reset(true);
  auto b = make_ring(2);
  // The plane keeps its bytes of grey 10, so a blank pixel after the step proves that state, not
  // the plane's content, decides what is shown.
  b[0]->state = 0;
  nextbuffer();   // to b1, which holds no image
  EXPECT_EQ(left_pixel(5, 5), 0);
  nextbuffer();   // to b2: grey 20 shows as VGA colour 20 / 4
  EXPECT_EQ(left_pixel(5, 5), grey_colour(20));
  EXPECT_EQ(screen_text::two_colour_cells(20, 9, 13), "B2           ");
}

TEST(BufferRing, ClosingTheFirstOfThreeMakesItsSuccessorFirstAndCurrent) {
  system_state::reset(false);
  auto b = make_ring(3);
  nextbuffer();   // b1 is current
  ASSERT_EQ(Ring.current, b[0]);
  closebuffer(1);
  EXPECT_EQ(Ring.count, 2);
  EXPECT_EQ(Ring.first, b[1]);
  EXPECT_EQ(Ring.current, b[1]);
  // b3 used to point at b1. If this link were not moved to the new first buffer, a walk round the
  // ring would still lead to the closed one.
  EXPECT_EQ(b[2]->next, b[1]);
}

TEST(BufferRing, ClosingTheOnlyBufferEmptiesTheRingAndTheLeftSide) {
  system_state::reset(true);
  make_ring(1);
  showplane(App.LeftWindow, Ring.current->plane);
  showname();
  // Guards the checks below: the window must show something before the close, or finding it blank
  // afterwards would prove nothing.
  ASSERT_NE(left_pixel(64, 64), 0);
  closebuffer(1);
  EXPECT_EQ(Ring.count, 0);
  EXPECT_EQ(Ring.first, nullptr);
  EXPECT_EQ(Ring.current, nullptr);
  EXPECT_EQ(left_pixel(64, 64), 0);
  EXPECT_EQ(screen_text::two_colour_cells(20, 9, 13), std::string(13, ' '));

  // The next buffer starts a new cycle of its own.
  ASSERT_EQ(newbuffer(), 1);
  // A lone buffer is first, current and its own successor, the smallest form of the cycle. State
  // and name also start empty, with nothing carried over from the closed buffer.
  EXPECT_EQ(Ring.first, Ring.current);
  EXPECT_EQ(Ring.current->next, Ring.current);
  EXPECT_EQ(Ring.current->state, 0);
  EXPECT_EQ(Ring.current->name, nullptr);
}

TEST(BufferRing, ClosingWithRedrawBlanksTheWindowForAnEmptySuccessor) {
  system_state::reset(true);
  auto b = make_ring(2);
  b[0]->state = 0;
  // Puts b2's grey 20 in the window, so that the blank pixel checked below must come from
  // closebuffer. The name field still shows B1, because a buffer without an image keeps its name.
  showplane(App.LeftWindow, b[1]->plane);
  closebuffer(1);   // b2 goes, b1 (no image) becomes current
  EXPECT_EQ(Ring.current, b[0]);
  EXPECT_EQ(left_pixel(64, 64), 0);
  EXPECT_EQ(screen_text::two_colour_cells(20, 9, 13), "B1           ");
}

TEST(BufferRing, ClosingTheMarkedBufferDropsTheMark) {
  system_state::reset(false);
  make_ring(2);
  markbuffer();
  // The mark is a pointer to the buffer's own plane, so it must not outlive the buffer it points
  // into.
  ASSERT_NE(App.MarkedImage, nullptr);
  closebuffer(0);
  EXPECT_EQ(App.MarkedImage, nullptr);
}

TEST(BufferRing, OutOfMemoryLeavesTheRingUnchanged) {
  system_state::reset(false);
  auto b = make_ring(1);
  heap_set_limit(heap_in_use() + kPlaneBytes / 2);   // room for a record, not a plane
  EXPECT_EQ(newbuffer(), -1);
  EXPECT_EQ(Ring.count, 1);
  EXPECT_EQ(Ring.current, b[0]);
  // The buffer still points to itself, so the attempt that failed halfway left no half-made record
  // linked into the cycle.
  EXPECT_EQ(b[0]->next, b[0]);
  // A limit of 0 lifts the restriction again; the heap is shared by the whole program, so the
  // tests that follow would otherwise inherit it.
  heap_set_limit(0);
}

// The name field shows the first 12 characters of a longer name; the
// buffer keeps the whole name.
TEST(BufferRing, NamesAreUpperCaseAndTwelveCharactersShow) {
  system_state::reset(true);
  make_ring(1);
  struct Case { const char* name; const char* shown; };
  // The field is 13 cells wide, and with at most 12 characters shown the last cell stays blank.
  // The first two names differ only after the twelfth character and so look alike, a 13-character
  // name loses one letter, and an 11-character name is followed by two blanks.
  for (Case c : {Case{"coins-thresh.im", "COINS-THRESH "}, {"coins-thresh2.im", "COINS-THRESH "},
                 {"exactly12.im", "EXACTLY12.IM "}, {"thirteen.char", "THIRTEEN.CHA "},
                 {"no-extension-at-all", "NO-EXTENSION "}, {"a.b.c.d.e.f.png", "A.B.C.D.E.F. "},
                 {"eleven.char", "ELEVEN.CHAR  "}}) {
    namebuffer(c.name);
    showname();
    EXPECT_EQ(screen_text::two_colour_cells(20, 9, 13), c.shown) << c.name;
  }
  namebuffer("twentycharacters.abc");
  EXPECT_STREQ(Ring.current->name, "TWENTYCHARACTERS.ABC");   // kept whole: a save offers it whole
  showname();
  EXPECT_EQ(screen_text::two_colour_cells(20, 9, 13), "TWENTYCHARAC ");
  namebuffer("");   // an empty text changes nothing
  EXPECT_STREQ(Ring.current->name, "TWENTYCHARACTERS.ABC");
}

TEST(BufferRing, RenameTakesTheAnswerAndAnEmptyAnswerKeepsTheName) {
  system_state::reset(true);
  make_ring(1);
  // Keys are queued before the command runs, because renamebuffer reads its answer itself and an
  // empty queue would end the wait with OutOfKeys.
  test_host::type("\x1b");
  renamebuffer();
  EXPECT_STREQ(Ring.current->name, "B1");
  test_host::type("cat.im\r");
  renamebuffer();
  EXPECT_STREQ(Ring.current->name, "CAT.IM");
  EXPECT_EQ(screen_text::two_colour_cells(20, 9, 13), "CAT.IM       ");
}

TEST(BufferRing, RenameOnAnEmptyRingMakesABufferEvenWhenCancelled) {
  system_state::reset(true);
  test_host::type("\x1b");
  renamebuffer();
  // Cancelling the question does not take the new buffer back; it stays in the ring without a
  // name.
  EXPECT_EQ(Ring.count, 1);
  EXPECT_EQ(Ring.current->name, nullptr);
}

TEST(BufferRing, MarkingTwiceLeavesNoMarkAndNoHighlight) {
  system_state::reset(true);
  make_ring(2);
  showname();
  // This pixel lies in the first cell of the name field: text row 20 covers screen rows 152 to 159
  // and column 9 starts at x 64.
  const int before = vid_get_pixel(65, 153);
  markbuffer();
  EXPECT_EQ(App.MarkedImage, Ring.current->plane);
  // Highlighting inverts the colour, so doing it a second time gives the old value back. A redraw
  // that inverted once too often would show up as the plain colour.
  EXPECT_EQ(vid_get_pixel(65, 153), 255 - before);   // the name is highlighted
  showname();                                        // a redraw keeps the highlight
  EXPECT_EQ(vid_get_pixel(65, 153), 255 - before);
  markbuffer();
  EXPECT_EQ(App.MarkedImage, nullptr);
  EXPECT_EQ(vid_get_pixel(65, 153), before);
}

TEST(BufferRing, MarkMovesToTheOtherBufferAndNeedsAnImage) {
  system_state::reset(false);
  auto b = make_ring(2);
  markbuffer();
  nextbuffer();
  // b1 is current here while b2 carries the mark. Marking a different buffer moves the mark; it is
  // cleared when the marked buffer itself is marked again.
  markbuffer();
  EXPECT_EQ(App.MarkedImage, b[0]->plane);
  b[1]->state = 0;
  nextbuffer();
  markbuffer();   // no image: nothing happens
  EXPECT_EQ(App.MarkedImage, b[0]->plane);
}

TEST(BufferRing, ToggleResultTwiceReturnsMarkerAndWindow) {
  system_state::reset(true);
  // A copy is needed because toggleresult changes App.ResultWindow, and the second toggle must
  // lead back to exactly this window.
  const DisplayWindow right = App.RightWindow;
  toggleresult();
  EXPECT_EQ(App.ResultWindow, App.LeftWindow);
  EXPECT_EQ(screen_text::two_colour_cells(21, 1, 8), "Result \x18");
  EXPECT_EQ(screen_text::two_colour_cells(21, 25, 8), std::string(8, ' '));
  toggleresult();
  EXPECT_EQ(App.ResultWindow, right);
  EXPECT_EQ(screen_text::two_colour_cells(21, 1, 8), std::string(8, ' '));
  EXPECT_EQ(screen_text::two_colour_cells(21, 25, 8), "Result \x18");
}

TEST(BufferRing, ClearResultOnTheRightInvalidatesTheResult) {
  system_state::reset(true);
  int plots_cleared = 0;
  // The hook is a plain function, so its lambda can capture nothing and reaches the local count
  // through this static pointer.
  static int* counter;
  counter = &plots_cleared;
  Up.clear_plot = [] { ++*counter; };
  std::memset(App.ResultImage, 200, kPlaneBytes);
  showplane(App.RightWindow, App.ResultImage);
  App.ResultValid = 1;
  App.PlotShown = 1;
  clearresult();
  // The hook has to go before the test ends, since counter points to a local variable that dies
  // with it.
  Up.clear_plot = nullptr;
  EXPECT_EQ(plots_cleared, 1);
  EXPECT_EQ(App.ResultValid, 0);
  EXPECT_EQ(vid_get_pixel(250, 80), 0);
  EXPECT_EQ(MenuBar[kMenuImages].remembered, 3);
}

TEST(BufferRing, ClearResultOnTheLeftEmptiesTheBufferButKeepsItsBytes) {
  system_state::reset(true);
  make_ring(1);
  showplane(App.LeftWindow, Ring.current->plane);
  showname();
  App.ResultWindow = App.LeftWindow;
  clearresult();
  EXPECT_EQ(Ring.current->state, 0);
  // Clearing resets the state and the screen but leaves the pixels in memory, so the old grey 10
  // is still there.
  EXPECT_EQ(Ring.current->plane[100], 10);
  EXPECT_EQ(left_pixel(64, 64), 0);
  EXPECT_EQ(screen_text::two_colour_cells(20, 9, 13), std::string(13, ' '));
}

TEST(BufferRing, CopiesWithoutAnImageSayWhyAndChangeNothing) {
  struct Case { void (*command)(); bool ring; const char* message; };
  const Case cases[] = {
      {lefttoright, false, "No Image to Copy"},
      {lefttonew, true, "No Image to Copy"},   // a buffer without an image
      {righttoleft, true, "No Image to Copy from"},
      {righttonew, false, "No Image In Right Window"},
  };
  for (const Case& c : cases) {
    system_state::reset(false);   // message boxes then write to the console
    if (c.ring) {
      ASSERT_EQ(newbuffer(), 1);
    }
    // The message box waits for a key, and this space dismisses it; without it the command would
    // end in OutOfKeys.
    test_host::type(" ");
    c.command();
    EXPECT_NE(test_host::console().find(c.message), std::string::npos) << c.message;
    // The commands that copy into a new buffer must look for a source first; a buffer made too
    // early would raise this count.
    EXPECT_EQ(Ring.count, c.ring ? 1 : 0) << c.message;
    EXPECT_EQ(App.ResultValid, 0);
  }
}

TEST(BufferRing, LeftToRightCopiesTheCurrentImage) {
  system_state::reset(true);
  make_ring(1);
  lefttoright();
  EXPECT_EQ(App.ResultValid, 1);
  EXPECT_EQ(App.ResultImage[5000], 10);
  EXPECT_EQ(vid_get_pixel(250, 80), grey_colour(10));
}

TEST(BufferRing, CopiesIntoNewBuffersAreNamedNoname) {
  struct Case { void (*command)(); int grey; };
  const Case cases[] = {{lefttonew, 10}, {righttonew, 77}};
  for (const Case& c : cases) {
    system_state::reset(true);
    make_ring(1);
    // Grey 77 differs from the 10 that make_ring gives b1, so the copied pixel tells which window
    // the command read from.
    std::memset(App.ResultImage, 77, kPlaneBytes);
    App.ResultValid = 1;
    c.command();
    EXPECT_EQ(Ring.count, 2);
    EXPECT_STREQ(Ring.current->name, "NONAME.IM");
    EXPECT_EQ(Ring.current->state, 1);
    EXPECT_EQ(Ring.current->plane[1234], c.grey);
    EXPECT_EQ(Ring.first->plane[1234], 10);   // the source is untouched
    EXPECT_EQ(left_pixel(3, 3), grey_colour(c.grey));
    EXPECT_EQ(screen_text::two_colour_cells(20, 9, 9), "NONAME.IM");
  }
}

TEST(BufferRing, RightToLeftOverwritesTheCurrentOrMakesABuffer) {
  system_state::reset(false);
  std::memset(App.ResultImage, 77, kPlaneBytes);
  App.ResultValid = 1;
  righttoleft();   // empty ring
  ASSERT_EQ(Ring.count, 1);
  EXPECT_STREQ(Ring.current->name, "NONAME.IM");
  EXPECT_EQ(Ring.current->state, 1);
  EXPECT_EQ(Ring.current->plane[0], 77);

  system_state::reset(false);
  make_ring(2);
  std::memset(App.ResultImage, 77, kPlaneBytes);
  App.ResultValid = 1;
  righttoleft();
  EXPECT_EQ(Ring.count, 2);
  // The overwritten buffer was B2. It takes the default name along with the new image, so the old
  // name does not end up on different pixels.
  EXPECT_STREQ(Ring.current->name, "NONAME.IM");
  EXPECT_EQ(Ring.current->plane[0], 77);
}

TEST(BufferRing, CopyMenuRunsTheKeyPressedAndBlanksItsRows) {
  system_state::reset(true);
  make_ring(1);
  // F5 stands for left to right, which is seen from ResultValid turning 1. The two menu rows must
  // be blank again by the time copymenu returns.
  test_host::key(Scan::F5);
  copymenu();
  EXPECT_EQ(App.ResultValid, 1);
  EXPECT_EQ(screen_text::two_colour_cells(23, 2, 38), std::string(38, ' '));
  EXPECT_EQ(screen_text::two_colour_cells(24, 2, 38), std::string(38, ' '));

  App.ResultValid = 0;
  test_host::type("x");   // any other key does nothing
  copymenu();
  EXPECT_EQ(App.ResultValid, 0);
  EXPECT_EQ(Ring.count, 1);

  // The queue is empty now, so the wait for a key throws and leaves the menu on the screen, where
  // its text can be read.
  try {
    copymenu();   // the menu is shown while it waits
  } catch (const OutOfKeys&) {
  }
  EXPECT_EQ(screen_text::two_colour_cells(23, 2, 38), "Left->Right F5  Left->NewLeft SHIFT-F5");
  EXPECT_EQ(screen_text::two_colour_cells(24, 2, 38), "Right->Left F6  Rght->NewLeft SHIFT-F6");
}

TEST(BufferRing, ChooseBufferListsFromTheCurrentAndPicksByPosition) {
  system_state::reset(true);
  auto b = make_ring(4);
  nextbuffer();   // b1
  nextbuffer();   // b2
  // The list starts at the current buffer and follows the ring: B2, B3, B4, B1. Two steps down
  // select entry 3, which is b[3] with grey 40.
  test_host::key(Scan::Down);
  test_host::key(Scan::Down);
  test_host::type("\r");
  choosebuffer();
  ASSERT_EQ(listcount(&Names), 4);
  EXPECT_STREQ(listentry(&Names, 1), "B2");
  EXPECT_STREQ(listentry(&Names, 2), "B3");
  EXPECT_STREQ(listentry(&Names, 4), "B1");
  EXPECT_EQ(Ring.current, b[3]);   // two steps after b2
  EXPECT_EQ(left_pixel(8, 8), grey_colour(40));
  EXPECT_EQ(window_depth(), 0);
}

TEST(BufferRing, ChooseBufferWithMoreThan99BuffersOffersTheFirst99) {
  system_state::reset(false);
  auto b = make_ring(120);
  nextbuffer();   // b1 current
  // End goes to the last name offered. Counting starts at b1, so entry 99 is b[98], and the 21
  // buffers beyond it stay in the ring unlisted.
  test_host::key(Scan::End);
  test_host::type("\r");
  choosebuffer();
  EXPECT_EQ(listcount(&Names), 99);
  EXPECT_EQ(Ring.current, b[98]);
  EXPECT_EQ(Ring.count, 120);
}

TEST(BufferRing, ChooseBufferEscapeKeepsTheCurrent) {
  system_state::reset(false);
  auto b = make_ring(3);
  // Down moves the highlight from B3 to B1, so the check below shows that Esc drops the
  // highlighted choice instead of taking it.
  test_host::key(Scan::Down);
  test_host::type("\x1b");
  choosebuffer();
  EXPECT_EQ(Ring.current, b[2]);
}
