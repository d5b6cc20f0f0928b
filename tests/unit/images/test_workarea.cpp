// The interactive work area editor (Alt-W).
#include <gtest/gtest.h>

#include <vector>

#include "images/workarea.h"
#include "support/screen_text.h"
#include "support/system_state.h"

namespace {

// The end values lie one past the last row and column, as in App.WorkArea: rows 10..21 mean 10 to
// 20, and a one-row area has end_row = first_row + 1.
struct Area { int first_row, end_row, first_col, end_col; };

Area area() {
  const WorkAreaRect& w = App.WorkArea;
  return {w.first_row, w.end_row, w.first_col, w.end_col};
}
void set_area(Area a) {
  // The values are given by position, so their order must match the fields of WorkAreaRect. The
  // casts are needed because braces do not accept a narrowing conversion from int.
  App.WorkArea = {static_cast<int16_t>(a.first_row), static_cast<int16_t>(a.end_row),
                  static_cast<int16_t>(a.first_col), static_cast<int16_t>(a.end_col)};
}
bool operator==(const Area& a, const Area& b) {
  return a.first_row == b.first_row && a.end_row == b.end_row && a.first_col == b.first_col && a.end_col == b.end_col;
}
// GoogleTest prints a failed comparison through this operator; without it an Area would appear as
// raw bytes.
std::ostream& operator<<(std::ostream& os, const Area& a) {
  return os << "rows " << a.first_row << ".." << a.end_row << " cols " << a.first_col << ".." << a.end_col;
}

// A key as the keyboard gives it: a character, or 0 and a scan code (as a negative number here).
void press(int key, int times = 1) {
  for (int i = 0; i < times; ++i) {
    // The minus sign is just a marker that keeps scan codes apart from characters with the same
    // number, so it is removed before the key is queued.
    if (key < 0) test_host::key(-key);
    else kb_push_key(key, 0);
  }
}

std::vector<uint8_t> screen() { return std::vector<uint8_t>(Video.memory, Video.memory + kScreenWidth * kScreenHeight); }

void show_pattern() {
  std::vector<uint8_t> plane(kPlaneBytes);
  // Neighbouring pixels differ by 13 and neighbouring rows by 129 (modulo 256), so a misplaced
  // restore shows up. An inverted pixel always differs from the original, as v = 255 - v has no
  // whole solution.
  for (int i = 0; i < kPlaneBytes; ++i) plane[static_cast<std::size_t>(i)] = static_cast<uint8_t>(i * 13 + i / 128);
  showplane(App.LeftWindow, plane.data());
}

}  // namespace

TEST(WorkAreaEdit, EachCornerKeyMovesItsCornerOneStep) {
  const Area mid{10, 21, 30, 41};   // corners (30, 10) and (40, 20)
  struct Case { int key; Area expect; };
  // Cursor keys move the bottom right corner and digits the top left one. Home, for example, takes
  // (40, 20) to (39, 19), so end_row goes from 21 to 20 and end_col from 41 to 40. The last three
  // keys belong to no corner and must change nothing.
  const Case cases[] = {
      {-Scan::Up, {10, 20, 30, 41}},   {-Scan::Down, {10, 22, 30, 41}},  {-Scan::Left, {10, 21, 30, 40}},
      {-Scan::Right, {10, 21, 30, 42}}, {-Scan::Home, {10, 20, 30, 40}},  {-Scan::PgUp, {10, 20, 30, 42}},
      {-Scan::End, {10, 22, 30, 40}},  {-Scan::PgDn, {10, 22, 30, 42}},  {'8', {9, 21, 30, 41}},
      {'2', {11, 21, 30, 41}},          {'4', {10, 21, 29, 41}},          {'6', {10, 21, 31, 41}},
      {'7', {9, 21, 29, 41}},           {'9', {9, 21, 31, 41}},           {'1', {11, 21, 29, 41}},
      {'3', {11, 21, 31, 41}},          {'5', mid},                       {'x', mid},
      {-Scan::F1, mid},
  };
  for (const Case& c : cases) {
    system_state::reset(true);
    set_area(mid);
    press(c.key);
    press('\r');
    workareacmd();
    EXPECT_EQ(area(), c.expect) << "key " << c.key;
  }
}

TEST(WorkAreaEdit, CornersStopAtTheImageEdgesAndAtEachOther) {
  const Area full{0, 128, 0, 128};
  struct Case { int key; int times; Area expect; };
  // Each case starts from the whole image that reset leaves. Up 100 times gives end_row 128 - 100
  // = 28, and 200 times stops at 1, since one row must remain. 6 can bring the left edge onto the
  // last column, 127, while 9 stops at 126.
  const Case cases[] = {
      {0, 0, full},                          // Enter at once keeps the area
      {-Scan::Up, 100, {0, 28, 0, 128}},
      {-Scan::Up, 200, {0, 1, 0, 128}},      // a one-row area
      {-Scan::Left, 200, {0, 128, 0, 1}},
      {-Scan::Down, 5, full},                // the outline stays inside the window
      {-Scan::Right, 5, full},
      {-Scan::PgDn, 5, full},
      {'8', 5, full},
      {'4', 5, full},
      {'7', 5, full},
      {'6', 200, {0, 128, 127, 128}},        // the left edge onto the right one
      {'9', 200, {0, 128, 126, 128}},        // 9 stops one column before it
      {'2', 200, {127, 128, 0, 128}},
  };
  for (const Case& c : cases) {
    system_state::reset(true);
    press(c.key, c.times);
    press('\r');
    workareacmd();
    EXPECT_EQ(area(), c.expect) << "key " << c.key << " x " << c.times;
  }
}

TEST(WorkAreaEdit, EscapeRestoresTheAreaAndLeavesNoTraceOnTheImage) {
  system_state::reset(true);
  show_pattern();
  set_area({5, 60, 0, 90});
  const std::vector<uint8_t> before = screen();
  // The keys move both corners and change the size several times, so any outline that was not
  // removed before the next was drawn would remain as inverted pixels.
  press(-Scan::Up, 7);
  press('6', 3);
  press('9', 2);
  press(-Scan::PgDn, 4);
  press(27);
  workareacmd();
  EXPECT_EQ(area(), (Area{5, 60, 0, 90}));
  EXPECT_TRUE(screen() == before);

  // The second edit starts from the area that Esc restored, so three steps left take end_col from
  // 90 to 87.
  press(-Scan::Left, 3);
  press('\r');
  workareacmd();
  EXPECT_EQ(area(), (Area{5, 60, 0, 87}));
  EXPECT_TRUE(screen() == before);   // Enter leaves no trace either, and the help rows are blank again
}

TEST(WorkAreaEdit, OutlineAndHelpLinesShowWhileEditing) {
  system_state::reset(true);
  show_pattern();
  set_area({10, 21, 30, 41});
  const std::vector<uint8_t> before = screen();
  auto at = [](const std::vector<uint8_t>& s, int x, int y) { return s[static_cast<std::size_t>(y * kScreenWidth + x)]; };
  // The bottom row moves from 20 to 21. With no Enter queued, the editor then runs out of keys and
  // throws while its outline and help lines are still on the screen.
  press(-Scan::Down);
  try {
    workareacmd();
  } catch (const OutOfKeys&) {
  }
  const std::vector<uint8_t> now = screen();
  gr_setviewport(0, 0, 319, 199);
  // Corners (30, 10) and (40, 21): the edges are inverted, the inside is not.
  for (auto [x, y] : {std::pair{30, 10}, {40, 10}, {35, 10}, {40, 15}, {35, 21}, {30, 21}, {30, 15}})
    EXPECT_EQ(at(now, x, 20 + y), 255 - at(before, x, 20 + y)) << x << ", " << y;
  for (auto [x, y] : {std::pair{35, 15}, {31, 11}, {39, 20}, {41, 15}, {35, 22}})
    EXPECT_EQ(at(now, x, 20 + y), at(before, x, 20 + y)) << x << ", " << y;
  EXPECT_EQ(screen_text::two_colour_cells(23, 2, 33), "Arrow and Shift-Arrow keys resize");
  EXPECT_EQ(screen_text::two_colour_cells(24, 2, 34), "Use Enter to accept, ESC to cancel");
}

TEST(WorkAreaEdit, TheLeftEdgeIsTwoPixelsWideAtTheWindowEdge) {
  system_state::reset(true);
  show_pattern();
  set_area({10, 21, 0, 41});
  const std::vector<uint8_t> before = screen();
  try {
    workareacmd();
  } catch (const OutOfKeys&) {
  }
  const std::vector<uint8_t> now = screen();
  gr_setviewport(0, 0, 319, 199);
  // Row 15 lies between the top edge at 10 and the bottom edge at 20, so the left edge is what
  // inverts pixels here.
  const std::size_t row = static_cast<std::size_t>((20 + 15) * kScreenWidth);
  EXPECT_EQ(now[row + 0], 255 - before[row + 0]);
  EXPECT_EQ(now[row + 1], 255 - before[row + 1]);
  EXPECT_EQ(now[row + 2], before[row + 2]);
}

TEST(WorkAreaEdit, NoMemoryForTheOutlineEndsSilently) {
  system_state::reset(true);
  heap_set_limit(heap_in_use() + 100);
  press(-Scan::Up);
  press('\r');
  // The outline cannot be allocated, so the editor returns before reading anything: the Up is not
  // applied and both keys stay queued.
  workareacmd();
  heap_set_limit(0);
  EXPECT_EQ(area(), (Area{0, 128, 0, 128}));
  EXPECT_TRUE(kb_hit());   // no key was read
}

TEST(WorkAreaEdit, AnAreaLeftOutsideTheImageIsBroughtInside) {
  system_state::reset(true);
  set_area({50, 40, -5, 300});   // as a macro might leave it
  press('\r');
  workareacmd();
  // Columns -5 and 300 are cut to 0 and 128. End row 40 lies above first row 50, so it becomes 51,
  // which leaves the smallest area of one row.
  EXPECT_EQ(area(), (Area{50, 51, 0, 128}));
}

// DISPLAY = NONE: the keys edit the area as with a display, until Enter or
// Esc, and every key meant for the editor is read by it.
TEST(WorkAreaEdit, WithoutADisplayTheKeysStillEditTheArea) {
  // In the third case PgUp raises the bottom row to 127 but finds the right column already at the
  // edge; 9 then moves the left column to 1 while the top row stays at 0.
  struct Case { std::vector<int> keys; Area expect; };
  const Case cases[] = {
      {{-Scan::Up}, {0, 127, 0, 128}},
      {{'6', '2', -Scan::Left}, {1, 128, 1, 127}},
      {{-Scan::PgUp, '9'}, {0, 127, 1, 128}},
      {{-Scan::Up, -Scan::Up, Ascii::Esc}, {0, 128, 0, 128}},
  };
  for (const Case& c : cases) {
    system_state::reset(false);
    for (int key : c.keys) press(key);
    // Esc already ends the editor, so an Enter after it would stay in the queue and be taken for
    // the key of the next reader.
    if (c.keys.back() != Ascii::Esc) press('\r');
    press('x');   // a key for whoever reads next
    workareacmd();
    EXPECT_EQ(area(), c.expect) << c.keys.size() << " keys";
    ASSERT_TRUE(kb_hit());
    EXPECT_EQ(kb_getch(), 'x') << "the editor read past its Enter or Esc";
    EXPECT_FALSE(kb_hit()) << "keys of the editor were left for the menu bar";
  }
  system_state::reset(false);
  press(-Scan::Up, 100);
  press('\r');
  workareacmd();
  // 128 - 100 = 28, the same result as with a display.
  EXPECT_EQ(area(), (Area{0, 28, 0, 128}));
}
