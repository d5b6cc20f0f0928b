// The work area editor at the edges of the image: every corner key driven
// to row and column 0 and 127 and back, from corners one step short of the
// edges and from corners that touch each other.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "images/workarea.h"
#include "platform/video.h"
#include "support/system_state.h"

namespace {

// Inclusive corners, as the editor works on them: top left (x0, y0),
// bottom right (x1, y1).
struct Corners {
  int x0, y0, x1, y1;
  // Compares the four coordinates one by one, which is what EXPECT_EQ on the accepted corners
  // needs.
  bool operator==(const Corners&) const = default;
};
// Lets a failed case print its corners in the notation used here, (x0, y0)-(x1, y1).
std::ostream& operator<<(std::ostream& os, const Corners& c) {
  return os << "(" << c.x0 << ", " << c.y0 << ")-(" << c.x1 << ", " << c.y1 << ")";
}

// A key pressed `times` times: a character, or an extended key given as
// its negated scan code.
struct Presses { int key, times; };

void start_at(const Corners& c) {
  // Turns inclusive corners into the stored form, rows before columns and ends one past the last:
  // (0, 0)-(127, 127) becomes rows 0..128 and columns 0..128.
  App.WorkArea = {static_cast<int16_t>(c.y0), static_cast<int16_t>(c.y1 + 1), static_cast<int16_t>(c.x0),
                  static_cast<int16_t>(c.x1 + 1)};
}
void queue(const std::vector<Presses>& presses) {
  for (const Presses& p : presses)
    for (int i = 0; i < p.times; ++i) {
      // Negative numbers stand for extended keys and are turned back into scan codes; characters
      // go in as they are.
      if (p.key < 0) test_host::key(-p.key);
      else kb_push_key(p.key, 0);
    }
}
Corners accepted() {
  const WorkAreaRect& w = App.WorkArea;
  // The reverse of start_at: subtracting 1 from the ends gives the last row and column inside the
  // area, so a case can state its start and its result in the same form.
  return {w.first_col, w.first_row, w.end_col - 1, w.end_row - 1};
}

// Negated so that they can share the key field of Presses with the digit characters, which are
// positive.
constexpr int kUp = -Scan::Up, kDown = -Scan::Down, kLeft = -Scan::Left, kRight = -Scan::Right,
              kHome = -Scan::Home, kPgUp = -Scan::PgUp, kEnd = -Scan::End, kPgDn = -Scan::PgDn;
// The image has 128 rows and columns, so 200 presses reach the stop from any start, and the
// surplus ones must do nothing.
constexpr int kAll = 200;   // more presses than the image has rows

}  // namespace

TEST(WorkAreaEdges, EveryCornerKeyStopsAtTheEdgeAndComesBack) {
  const Corners full{0, 0, 127, 127};
  struct Case { const char* what; Corners start; std::vector<Presses> keys; Corners expect; };
  // A diagonal key moves row and column independently, so one can go on when the other is stopped:
  // PgUp on (0, 50)-(60, 50) cannot raise the bottom row above the top one, yet the right column
  // goes to 61. The key 9 has a stop of its own, one column before the right one: from (0, 60)
  // with the other corner at (100, 100) it ends at (99, 0), and 1 then leads back to column 0 and
  // down to row 100.
  const Case cases[] = {
      // The bottom right corner, plain cursor keys.
      {"Down onto the last row", {0, 0, 127, 126}, {{kDown, 1}}, full},
      {"Right onto the last column", {0, 0, 126, 127}, {{kRight, 1}}, full},
      {"Down to the edge", {5, 5, 5, 5}, {{kDown, kAll}}, {5, 5, 5, 127}},
      {"Down to the edge, Up back", {5, 5, 5, 5}, {{kDown, kAll}, {kUp, kAll}}, {5, 5, 5, 5}},
      {"Right to the edge", {5, 5, 5, 5}, {{kRight, kAll}}, {5, 5, 127, 5}},
      {"Right to the edge, Left back", {5, 5, 5, 5}, {{kRight, kAll}, {kLeft, kAll}}, {5, 5, 5, 5}},
      {"Up onto the top row", {0, 0, 0, 1}, {{kUp, 1}}, {0, 0, 0, 0}},
      {"Left onto the first column", {0, 0, 1, 0}, {{kLeft, 1}}, {0, 0, 0, 0}},
      {"Home with only the row free", {10, 10, 10, 20}, {{kHome, 1}}, {10, 10, 10, 19}},
      {"Home with only the column free", {10, 10, 20, 10}, {{kHome, 1}}, {10, 10, 19, 10}},
      {"PgUp at the right edge", {0, 0, 127, 50}, {{kPgUp, 1}}, {0, 0, 127, 49}},
      {"PgUp on the top row", {0, 50, 60, 50}, {{kPgUp, 1}}, {0, 50, 61, 50}},
      {"End at the bottom edge", {0, 0, 50, 127}, {{kEnd, 1}}, {0, 0, 49, 127}},
      {"End on the first column", {50, 0, 50, 60}, {{kEnd, 1}}, {50, 0, 50, 61}},
      {"PgDn at the right edge", {0, 0, 127, 126}, {{kPgDn, 1}}, full},
      {"PgDn at the bottom edge", {0, 0, 126, 127}, {{kPgDn, 1}}, full},
      {"PgDn to the corner, Home back", {3, 4, 3, 4}, {{kPgDn, kAll}, {kHome, kAll}}, {3, 4, 3, 4}},
      {"PgDn to the corner", {3, 4, 3, 4}, {{kPgDn, kAll}}, {3, 4, 127, 127}},
      {"End along the bottom edge", {3, 4, 127, 127}, {{kEnd, kAll}}, {3, 4, 3, 127}},
      {"End, then PgUp along the right edge", {3, 4, 127, 127}, {{kEnd, kAll}, {kPgUp, kAll}}, {3, 4, 127, 4}},
      {"Home from the whole image", full, {{kHome, kAll}}, {0, 0, 0, 0}},
      {"Home and back with PgDn", full, {{kHome, kAll}, {kPgDn, kAll}}, full},
      // The top left corner, the shifted keypad keys.
      {"8 onto the top row", {0, 1, 50, 50}, {{'8', 1}}, {0, 0, 50, 50}},
      {"4 onto the first column", {1, 0, 50, 50}, {{'4', 1}}, {0, 0, 50, 50}},
      {"8 to the edge", {5, 100, 120, 120}, {{'8', kAll}}, {5, 0, 120, 120}},
      {"8 to the edge, 2 onto the bottom", {5, 100, 120, 120}, {{'8', kAll}, {'2', kAll}}, {5, 120, 120, 120}},
      {"4 to the edge", {100, 5, 120, 120}, {{'4', kAll}}, {0, 5, 120, 120}},
      {"4 to the edge, 6 onto the right", {100, 5, 120, 120}, {{'4', kAll}, {'6', kAll}}, {120, 5, 120, 120}},
      {"2 onto the last row", {0, 126, 0, 127}, {{'2', 1}}, {0, 127, 0, 127}},
      {"6 onto the last column", {126, 0, 127, 0}, {{'6', 1}}, {127, 0, 127, 0}},
      {"7 on the first column", {0, 10, 50, 50}, {{'7', 1}}, {0, 9, 50, 50}},
      {"7 on the top row", {10, 0, 50, 50}, {{'7', 1}}, {9, 0, 50, 50}},
      {"7 to the corner", {50, 60, 100, 100}, {{'7', kAll}}, {0, 0, 100, 100}},
      {"7 to the corner, 3 back onto the other", {50, 60, 100, 100}, {{'7', kAll}, {'3', kAll}}, {100, 100, 100, 100}},
      {"9 to the top row", {0, 60, 100, 100}, {{'9', kAll}}, {99, 0, 100, 100}},
      {"9 to the top row, 1 back", {0, 60, 100, 100}, {{'9', kAll}, {'1', kAll}}, {0, 100, 100, 100}},
      {"9 one column before the right edge", {99, 10, 100, 100}, {{'9', 1}}, {99, 9, 100, 100}},
      {"9 two columns before it", {98, 10, 100, 100}, {{'9', 1}}, {99, 9, 100, 100}},
      {"9 on the top row", {10, 0, 50, 50}, {{'9', 1}}, {11, 0, 50, 50}},
      {"1 on the bottom row", {10, 50, 50, 50}, {{'1', 1}}, {9, 50, 50, 50}},
      {"1 on the first column", {0, 10, 50, 50}, {{'1', 1}}, {0, 11, 50, 50}},
      {"3 on the right column", {50, 10, 50, 50}, {{'3', 1}}, {50, 11, 50, 50}},
      {"3 on the bottom row", {10, 50, 50, 50}, {{'3', 1}}, {11, 50, 50, 50}},
      {"3 to the far corner", full, {{'3', kAll}}, {127, 127, 127, 127}},
      {"3 to the far corner, 7 back", full, {{'3', kAll}, {'7', kAll}}, full},
  };
  for (const Case& c : cases) {
    // Adds the case's description to any failure in this pass, as the corners alone would not tell
    // which keys were pressed.
    SCOPED_TRACE(c.what);
    system_state::reset(true);
    start_at(c.start);
    queue(c.keys);
    // Enter goes in last, so the area is accepted after all the presses, including those that meet
    // a stop.
    kb_push_key('\r', 0);
    workareacmd();
    EXPECT_EQ(accepted(), c.expect);
    // An empty queue shows that the editor read every press and its Enter; a key left over would
    // mean that it returned too soon.
    EXPECT_FALSE(kb_hit()) << "Enter ended the editor early";
  }
}

// At the edges of the image the outline lies on the window's last row and
// column, and nothing of it falls outside the window.
TEST(WorkAreaEdges, TheOutlineAtTheEdgesStaysInTheWindow) {
  // Two ways to the same outline: the whole image with no key pressed, and a small area in the
  // middle driven outwards on all four sides. The second also shows that the outlines drawn on the
  // way were removed again.
  for (const std::vector<Presses>& keys : {std::vector<Presses>{},
                                           {{kDown, kAll}, {kRight, kAll}, {'8', kAll}, {'4', kAll}}}) {
    system_state::reset(true);
    // The pattern reaches beyond the window on the right, above and below, so a stray inverted
    // pixel just outside it can be told from the original. The sum wraps at 256, which does no
    // harm, as pixels are compared with their own earlier value.
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < 200; ++x) Video.memory[y * kScreenWidth + x] = static_cast<uint8_t>(x + y);
    const std::vector<uint8_t> before(Video.memory, Video.memory + kScreenWidth * kScreenHeight);
    // The small area is 11 pixels square, so 200 presses of each key take its sides to the image
    // edges well before the keys run out.
    start_at(keys.empty() ? Corners{0, 0, 127, 127} : Corners{60, 60, 70, 70});
    queue(keys);
    // No Enter is queued, so the editor throws OutOfKeys while waiting and the outline stays on
    // the screen to be examined.
    try {
      workareacmd();
    } catch (const OutOfKeys&) {
    }
    gr_setviewport(0, 0, 319, 199);
    auto inverted = [&](int x, int y) {
      return Video.memory[y * kScreenWidth + x] == 255 - before[static_cast<std::size_t>(y * kScreenWidth + x)];
    };
    auto unchanged = [&](int x, int y) {
      return Video.memory[y * kScreenWidth + x] == before[static_cast<std::size_t>(y * kScreenWidth + x)];
    };
    // The left window covers screen x 0..127, y 20..147.
    for (int i : {0, 1, 64, 126, 127}) {
      // The window is square, so i serves as a column for the top and bottom edges and as a row
      // for the right one. Values 0 and 127 hit the corners, where two edges meet: a pixel
      // inverted once for each edge would be back at its old value and fail here.
      EXPECT_TRUE(inverted(i, 20)) << "top edge at x " << i;
      EXPECT_TRUE(inverted(i, 147)) << "bottom edge at x " << i;
      EXPECT_TRUE(unchanged(i, 19)) << "above the window at x " << i;
      EXPECT_TRUE(unchanged(i, 148)) << "below the window at x " << i;
      EXPECT_TRUE(inverted(127, 20 + i)) << "right edge at row " << i;
      EXPECT_TRUE(unchanged(128, 20 + i)) << "right of the window at row " << i;
    }
    // These rows leave out the window's first and last, 20 and 147, where the top and bottom edges
    // would invert column 2 as well.
    for (int y : {21, 80, 146}) {
      EXPECT_TRUE(inverted(0, y) && inverted(1, y)) << "the left edge is two pixels wide at row " << y - 20;
      EXPECT_TRUE(unchanged(2, y)) << y;
    }
  }
}
