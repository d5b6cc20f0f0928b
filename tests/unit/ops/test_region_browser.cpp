// Region browser: its two messages, stepping with the keypad through the
// selected regions (reading the box's text each time the browser waits for
// a key), the box over the window that does not show results, the cross at
// the centre and a clean screen after Esc.
#include <utility>

#include "core/region_table.h"
#include "ops/region_browser.h"
#include "ops/regions.h"
#include "ops_fixture.h"
#include "unit/display/screen_probe.h"

using namespace ops_test;

namespace {

void reset_browser() {
  system_state::reset(true);
  Cross = CrossState{};
  for (RegionRecord*& r : Regions.RegionTable) {
    far_free(r);
    r = nullptr;
  }
  Regions.RegionCount = kFirstRegionLabel;
  Regions.RegionsExist = 0;
}

// Three bright squares of areas 4, 9 and 16 (labels 3, 4, 5), analysed.
void three_regions() {
  Plane p = uniform(0);
  auto square = [&](int x0, int y0, int side) {
    for (int y = y0; y < y0 + side; ++y)
      for (int x = x0; x < x0 + side; ++x) p[y * kPlaneSide + x] = 255;
  };
  square(10, 10, 2);
  square(40, 30, 3);
  square(80, 60, 4);
  const int16_t on = App.DisplayOn;
  App.DisplayOn = 0;
  ASSERT_EQ(contour(App.RightWindow, p.data(), App.ResultImage, "128"), 1);
  App.DisplayOn = on;
  ASSERT_EQ(Regions.RegionCount, 6);
}

// A key script played one key per wait, with the given text cells and two
// screen pixels (a cross arm and a cross centre) read at every wait.
struct Script {
  static inline std::vector<std::pair<int, int>> keys;
  static inline std::size_t next = 0;
  static inline std::vector<std::string> seen;
  static inline std::vector<std::pair<int, int>> pixels;  // (arm, centre)
  static inline int row1 = 0, col1 = 0, width = 0;
  static inline int arm_x = 0, arm_y = 0, centre_x = 0, centre_y = 0;
  static void wait() {
    seen.push_back(probe::cells(row1, col1, width));
    pixels.emplace_back(vid_get_pixel(arm_x, arm_y), vid_get_pixel(centre_x, centre_y));
    if (next >= keys.size()) throw OutOfKeys();
    kb_push_key(keys[next].first, keys[next].second);
    ++next;
  }
  static void play(std::vector<std::pair<int, int>> k, int r, int c, int w) {
    keys = std::move(k);
    next = 0;
    seen.clear();
    pixels.clear();
    row1 = r;
    col1 = c;
    width = w;
    Host.wait_key = wait;
  }
};

std::pair<int, int> ext(int scan) { return {0, scan}; }
const std::pair<int, int> kEsc{27, Scan::Esc};

// The text of the message box shown when the browser waits for its key.
std::string message_of_browser() {
  Script::play({}, 14, 1, 40);
  EXPECT_THROW(region_browser(), OutOfKeys);
  return Script::seen.empty() ? "" : Script::seen[0];
}

int beeps() {
  int n = 0;
  for (const std::string& e : test_host::events()) n += e == "beep";
  return n;
}

}  // namespace

TEST(RegionBrowser, SaysWhenThereIsNothingToBrowse) {
  reset_browser();
  EXPECT_NE(message_of_browser().find("No regions exist"), std::string::npos);

  reset_browser();
  three_regions();
  App.DisplayOn = 0;
  ASSERT_EQ(contour(App.RightWindow, uniform(0).data(), App.ResultImage, "128"), 1);
  App.DisplayOn = 1;
  EXPECT_NE(message_of_browser().find("No regions found"), std::string::npos);
}

TEST(RegionBrowser, KeypadStepsThroughTheSelectedRegions) {
  reset_browser();
  three_regions();
  Regions.RegionTable[4]->selected = 0;
  const std::vector<uint8_t> before = probe::screen();
  // Box over the LeftWindow: line 2 ("Area = ...") is text row 6, column 2.
  Script::play({ext(Scan::Down), ext(Scan::Up), ext(Scan::Up), ext(Scan::Up), ext(Scan::End), ext(Scan::Home),
                ext(Scan::Down), ext(Scan::Down), {'x', 45}, ext(Scan::Left), kEsc},
               6, 2, 10);
  region_browser();
  const std::vector<std::string> expected = {
      "Area = 4  ",   // first: region 3
      "Area = 16 ",   // Down skips the unselected region 4
      "Area = 9  ",   // Up shows region 4 all the same
      "Area = 4  ",   // Up to the first
      "Area = 4  ",   // Up at the first beeps
      "Area = 16 ",   // End
      "Area = 4  ",   // Home
      "Area = 16 ",   // Down
      "Area = 16 ",   // Down at the last beeps
      "Area = 16 ",   // other keys are ignored
      "Area = 16 ",
  };
  EXPECT_EQ(Script::seen, expected);
  EXPECT_EQ(beeps(), 2);
  EXPECT_EQ(probe::screen(), before);  // box and cross are gone
  EXPECT_EQ(window_depth(), 0);
}

TEST(RegionBrowser, BoxCoversTheOtherWindowAndTheCrossMarksTheCentre) {
  for (bool left_results : {false, true}) {
    reset_browser();
    three_regions();
    if (left_results) App.ResultWindow = App.LeftWindow;
    const std::vector<uint8_t> before = probe::screen();
    // Region 3 has its centre at (10, 10), region 4 at (41, 31); the
    // ResultWindow starts at screen x 0 (left) or 192 (right), y 20.
    const int wx = left_results ? 0 : 192;
    Script::play({ext(Scan::Down), kEsc}, 4, left_results ? 24 : 2, 5);
    Script::arm_x = wx + 10 + 5;  // the end of region 3's right arm
    Script::arm_y = 20 + 10;
    Script::centre_x = wx + 10;
    Script::centre_y = 20 + 10;
    region_browser();
    ASSERT_EQ(Script::seen.size(), 2u);
    EXPECT_EQ(Script::seen[0], "White");  // the box is over the other window
    EXPECT_EQ(Script::pixels[0].first, 63);   // the arm, drawn by exclusive or on black
    EXPECT_EQ(Script::pixels[0].second, 0);   // the centre is left alone
    EXPECT_EQ(Script::pixels[1].first, 0);    // moved on to region 4: no trace left
    EXPECT_EQ(probe::screen(), before);
  }
}

TEST(RegionBrowser, AltXLeavesAndNoDisplayShowsNothing) {
  reset_browser();
  three_regions();
  Script::play({ext(Scan::Down), ext(Scan::AltX)}, 6, 2, 10);
  const probe::Exit e = probe::exit_of([] { region_browser(); });
  EXPECT_EQ(e.code, 0);
  EXPECT_EQ(Script::seen.size(), 2u);

  reset_browser();
  three_regions();
  App.DisplayOn = 0;
  Script::play({}, 6, 2, 10);
  region_browser();  // reads no key: a wait would throw
  EXPECT_TRUE(Script::seen.empty());
}
