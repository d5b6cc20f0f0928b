// The profile viewer and the range selection at their ends: every key that
// moves the profile line, from every line near the first and the last, and
// the two range markers driven to each end of the strip and back.
#include <algorithm>
#include <vector>

#include "ops/plots.h"
#include "ops_fixture.h"
#include "platform/keyboard.h"

using namespace ops_test;

namespace {

constexpr int kWhite = 255 / 4;   // grey 255 on VGA64

// A key given as a character, or as its negated scan code when extended.
void press(int key) {
  if (key < 0) test_host::key(-key);
  else kb_push_key(key, 0);
}

// Where the marker's tip row and its two outer points lie on the screen,
// the marker window starting at screen x 129, y 20: lit at the line, and
// nothing of it above the window (the menu bar) or below it.
void expect_marker_at(int line) {
  for (int c = 0; c <= 5; ++c) EXPECT_EQ(screen_at(129 + c, 20 + line), kWhite) << "column " << c;
  if (line >= 2) {
    EXPECT_EQ(screen_at(131, 20 + line - 2), kWhite);
  }
  if (line <= 125) {
    EXPECT_EQ(screen_at(131, 20 + line + 2), kWhite);
  }
  for (int y : {18, 19, 148, 149})
    for (int x = 129; x <= 134; ++x) EXPECT_EQ(screen_at(x, y), 0) << "outside the window at " << x << ", " << y;
}

// A plane whose rows are told apart by their curve: row r is r everywhere,
// except row 127, which is 255 (its curve along the top of the plot).
Plane rows() {
  Plane p(kPlaneBytes);
  for (int y = 0; y < kPlaneSide; ++y)
    std::fill_n(p.begin() + y * kPlaneSide, kPlaneSide, static_cast<uint8_t>(y == 127 ? 255 : y));
  return p;
}
int curve_y(int line) { return 127 - ((line == 127 ? 255 : line) >> 1); }

// What the checks run at the program's key wait expect and found (the
// wait is a plain function).
int expected_line = -1;
std::vector<int> lit_columns;

}  // namespace

TEST(ProfileEdges, EveryLineKeyNearBothEnds) {
  struct Key { const char* name; std::vector<int> keys; int step; int (*to)(int); };
  const Key keys[] = {
      {"8", {'8'}, 1, [](int l) { return std::max(l - 16, 0); }},
      {"2", {'2'}, 1, [](int l) { return std::min(l + 16, 127); }},
      {"Up", {-Scan::Up}, 1, [](int l) { return std::max(l - 1, 0); }},
      {"Down", {-Scan::Down}, 1, [](int l) { return std::min(l + 1, 127); }},
      {"Up by 16", {-Scan::Ins, -Scan::Up}, 16, [](int l) { return std::max(l - 16, 0); }},
      {"Down by 16", {-Scan::Ins, -Scan::Down}, 16, [](int l) { return std::min(l + 16, 127); }},
      {"Home", {-Scan::Home}, 1, [](int) { return 0; }},
      {"End", {-Scan::End}, 1, [](int) { return 127; }},
  };
  const int lines[] = {0, 1, 2, 14, 15, 16, 17, 31, 96, 110, 111, 112, 113, 125, 126, 127};
  for (const Key& k : keys)
    for (int line : lines) {
      SCOPED_TRACE(std::string(k.name) + " from line " + std::to_string(line));
      system_state::reset(true);
      ProfileStep = 1;
      add_buffer(rows());
      for (int key : k.keys) press(key);
      const int want = k.to(line);
      expected_line = want;
      // Shown before ESC: the marker at the new line, the new row's curve.
      Host.wait_key = [] {
        expect_marker_at(expected_line);
        for (int x : {0, 64, 127})
          EXPECT_EQ(screen_at(192 + x, 20 + curve_y(expected_line)), kWhite) << "curve at " << x;
        test_host::type("\x1b");
        Host.wait_key = [] { throw OutOfKeys(); };   // last: this replaces the running function
      };
      EXPECT_EQ(profile(std::to_string(line).c_str()), 1);
      EXPECT_EQ(std::string(App.ProfileLineText), std::to_string(want));
      EXPECT_EQ(ProfileStep, k.step);
    }
  ProfileStep = 1;
}

TEST(ProfileEdges, ToTheLastLineAndBackToTheFirst) {
  struct Case { const char* what; int start; std::vector<int> keys; int end; };
  std::vector<int> downs(130, -Scan::Down), ups(130, -Scan::Up), twos(9, '2'), eights(9, '8');
  auto then = [](std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const Case cases[] = {
      {"Down to the end", 0, downs, 127},
      {"Down to the end, Up back", 0, then(downs, ups), 0},
      {"2 to the end", 3, twos, 127},
      {"2 to the end, 8 back", 3, then(twos, eights), 0},
      {"End, Home", 64, {-Scan::End, -Scan::Home}, 0},
      {"Home, End", 64, {-Scan::Home, -Scan::End}, 127},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    system_state::reset(true);
    ProfileStep = 1;
    add_buffer(rows());
    for (int key : c.keys) press(key);
    test_host::type("\x1b");
    EXPECT_EQ(profile(std::to_string(c.start).c_str()), 1);
    EXPECT_EQ(std::string(App.ProfileLineText), std::to_string(c.end));
    // Every marker drawn on the way was erased: nothing of it is left.
    for (int y = 18; y < 150; ++y)
      for (int x = 129; x <= 134; ++x) ASSERT_EQ(screen_at(x, y), 0) << x << ", " << y;
  }
}

TEST(RangeEdges, EachMarkerToItsEndAndBack) {
  struct Case { const char* what; std::vector<std::pair<int, int>> keys; int low_col, high_col; };
  const int kAll = 200;
  const Case cases[] = {
      {"low one step right", {{-Scan::Right, 1}}, 2, 126},
      {"high one step left", {{'4', 1}}, 1, 125},
      {"low to the high marker", {{-Scan::Right, kAll}}, 115, 126},
      {"low to the high marker and back", {{-Scan::Right, kAll}, {-Scan::Left, kAll}}, 1, 126},
      {"high to the low marker", {{'4', kAll}}, 1, 12},
      {"high to the low marker and back", {{'4', kAll}, {'6', kAll}}, 1, 126},
      {"low follows the moved high marker", {{'4', 50}, {-Scan::Right, kAll}}, 65, 76},
      {"high stops at the moved low marker", {{-Scan::Right, 50}, {'4', kAll}}, 51, 62},
      {"both to the middle, then back out", {{'4', 60}, {-Scan::Right, kAll}, {'6', kAll}, {-Scan::Left, kAll}}, 1, 126},
      {"low back a step from 115", {{-Scan::Right, kAll}, {-Scan::Left, 1}}, 114, 126},
      {"high back a step from 12", {{'4', kAll}, {'6', 1}}, 1, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    system_state::reset(true);
    // The strip as shown before Enter: the columns lit in the markers
    // widest row (strip row 4, screen y 164).
    lit_columns.clear();
    Host.wait_key = [] {
      for (int col = 0; col < 128; ++col)
        if (screen_at(192 + col, 164) == kWhite) lit_columns.push_back(col);
      test_host::type("\r");
      Host.wait_key = [] { throw OutOfKeys(); };   // last: this replaces the running function
    };
    for (auto [key, times] : c.keys)
      for (int i = 0; i < times; ++i) press(key);
    int16_t low = -1, high = -1;
    EXPECT_EQ(range_selection("Select range in histogram", &low, &high), 1);
    EXPECT_EQ(low, 2 * c.low_col);
    EXPECT_EQ(high, 2 * c.high_col + 1);
    std::vector<int> want;
    for (int col = c.low_col; col <= c.low_col + 5; ++col) want.push_back(col);
    for (int col = c.high_col - 5; col <= c.high_col; ++col) want.push_back(col);
    EXPECT_EQ(lit_columns, want) << "each marker shown once, at its column";
  }
}
