// The plots on the VGA screen: the histogram's points, axes and labels, the
// clear plot, the profile viewer's curve, marker, keys and line text, and
// the range selection with its markers and their 11-column gap.
#include <algorithm>
#include <functional>

#include "ops/plots.h"
#include "ops_fixture.h"
#include "platform/keyboard.h"
#include "support/screen_text.h"

using namespace ops_test;

namespace {

constexpr int kWhite = 255 / 4;   // grey 255 on VGA64

// Plot point (x, y) of the RightWindow on the screen.
int plot_at(int x, int y) { return screen_at(192 + x, 20 + y); }

// Text in 1-based cells, read as ink on black: along a row, or down a column.
using screen_text::cells;
std::string cells_down(int row1, int col1, int n) {
  const screen_text::Screen shown = screen_text::screen();
  std::string s;
  for (int i = 0; i < n; ++i) s += screen_text::ink_char(shown, row1 + i, col1);
  return s;
}

// Actions run one by one whenever the code under test waits for a key with
// the queue empty; each checks the screen and pushes the next keys. The
// returned guard fails the test when it ends with actions that never ran
// (the code returned without waiting for them).
std::vector<std::function<void()>>& waits() { static std::vector<std::function<void()>> w; return w; }
struct [[nodiscard]] AllWaitsRun {
  AllWaitsRun() = default;
  // Not copyable, because each copy's destructor would check and clear the shared list, possibly
  // before the code under test had run.
  AllWaitsRun(const AllWaitsRun&) = delete;
  AllWaitsRun& operator=(const AllWaitsRun&) = delete;
  ~AllWaitsRun() {
    EXPECT_TRUE(waits().empty()) << waits().size() << " queued check(s) never ran";
    waits().clear();
  }
};
AllWaitsRun when_waiting(std::vector<std::function<void()>> actions) {
  waits() = std::move(actions);
  // The hook stays installed after the guard is gone; with the list empty it throws OutOfKeys, so
  // code that waits for one key too many is stopped instead of hanging.
  Host.wait_key = [] {
    if (waits().empty()) throw OutOfKeys();
    // Taken out of the list before it runs, so that an action that itself leads to another wait
    // gets the next one, not itself again.
    auto f = std::move(waits().front());
    waits().erase(waits().begin());
    f();
  };
  return {};
}

bool open_window(int slot) { return WindowTable[slot].used == 1; }

}  // namespace

TEST(Histogram, UniformImageReachesTheTopAndTheRestLiesOnTheBottom) {
  system_state::reset(true);
  Plane image = uniform(100);
  histogram(App.LeftWindow, image.data());   // the window argument gives way to the right one
  EXPECT_EQ(App.PlotShown, 1);
  EXPECT_EQ(plot_at(50, 0), kWhite);
  // Two grey levels share a column, so 100 lands in column 50. Columns without pixels have height
  // 0 and lie on the bottom row, 127.
  for (int k : {0, 20, 48, 52, 127}) {
    EXPECT_EQ(plot_at(k, 127), kWhite) << k;
    EXPECT_EQ(plot_at(k, 100), 0) << k;
  }
  // Three points fix the axes: the top of the vertical one, the corner both share, and the right
  // end of the horizontal one. They run one column left of the plot and one row below it.
  EXPECT_EQ(screen_at(191, 20), App.TextColour);
  EXPECT_EQ(screen_at(191, 148), App.TextColour);
  EXPECT_EQ(screen_at(319, 148), App.TextColour);
  EXPECT_EQ(cells_down(6, 23, 10), "Num Pixels");
  EXPECT_EQ(cells(20, 24, 17), "0  Intensity  255");
}

TEST(Histogram, HeightsAreTruncatedAndOnlyTheWorkAreaCounts) {
  system_state::reset(true);
  // Rows 0..66 (8576 pixels): 8192 of 60 (the peak, a power of two so its
  // scale is exact), 50 of 20, 200 of 40, 134 of 250; below them 100s that
  // lie outside the work area.
  Plane image = uniform(100);
  App.WorkArea = {0, 67, 0, 128};
  int at = 0;
  for (auto [count, value] : {std::pair{8192, 60}, {50, 20}, {200, 40}, {134, 250}})
    for (int i = 0; i < count; ++i) image[at++] = static_cast<uint8_t>(value);
  // One 16-bit counter for two grey levels: value 60 is counted in 30 and 250 in 125. The largest
  // possible count, 128 x 128 = 16384, fits.
  uint16_t counts[128];
  histogram_counts(image.data(), counts);
  EXPECT_EQ(counts[30], 8192);
  EXPECT_EQ(counts[10], 50);
  EXPECT_EQ(counts[20], 200);
  EXPECT_EQ(counts[125], 134);
  EXPECT_EQ(counts[50], 0);
  histogram(App.RightWindow, image.data());
  // The row is 127 minus the count x 127 / peak, cut to a whole number: for 200 that is 25400 /
  // 8192 = 3.1, hence 3 and row 124.
  EXPECT_EQ(plot_at(30, 0), kWhite);
  EXPECT_EQ(plot_at(10, 127), kWhite);    // 50 x 127 / 8192 = 0.78: the bottom row
  EXPECT_EQ(plot_at(20, 124), kWhite);    // 3.1
  EXPECT_EQ(plot_at(125, 125), kWhite);   // 2.08
  EXPECT_EQ(plot_at(50, 127), kWhite);
}

TEST(Histogram, WithoutDisplayOnlyCounts) {
  system_state::reset(false);
  Plane image = uniform(7);
  histogram(App.RightWindow, image.data());
  EXPECT_EQ(App.PlotShown, 0);
}

TEST(ClearPlot, RemovesLabelsAxesAndCurve) {
  system_state::reset(true);
  Plane image = ramp();
  histogram(App.RightWindow, image.data());
  clear_plot();
  EXPECT_EQ(App.PlotShown, 0);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) ASSERT_EQ(plot_at(x, y), 0) << x << ", " << y;
  // Inside the plot the pixels go to 0, but the axes lie outside it and go back to App.BackColour.
  EXPECT_EQ(screen_at(191, 60), App.BackColour);
  EXPECT_EQ(screen_at(250, 148), App.BackColour);
  EXPECT_EQ(cells_down(6, 23, 12), std::string(12, ' '));
  EXPECT_EQ(cells(20, 24, 17), std::string(17, ' '));
}

TEST(Profile, DrawsTheRowMovesWithTheKeysAndKeepsTheLastLine) {
  system_state::reset(true);
  Plane image = uniform(0);
  std::memset(image.data() + 64 * kPlaneSide, 255, kPlaneSide);   // line 64 white, 65 black
  add_buffer(image);
  App.WorkArea = {0, 10, 0, 10};   // the profile ignores the work area
  App.ResultValid = 1;
  const AllWaitsRun checked = when_waiting({
      [] {
        for (int x = 0; x < 128; x += 7) EXPECT_EQ(plot_at(x, 0), kWhite) << x;   // 255 >> 1 = 127 -> y 0
        // The marker sits just right of the left image, which ends at column 127, with its
        // six-pixel row level with the profiled line.
        for (int c = 0; c <= 5; ++c) EXPECT_EQ(screen_at(129 + c, 20 + 64), kWhite) << "marker column " << c;
        EXPECT_EQ(screen_at(130, 20 + 63), kWhite);
        EXPECT_EQ(screen_at(131, 20 + 66), kWhite);
        EXPECT_EQ(cells(24, 2, 35), "Press ESC to continue with program.");
        EXPECT_EQ(cells(23, 2, 23), "Use \x19\x18 to change lines.");
        EXPECT_EQ(cells_down(6, 23, 9), "Intensity");
        EXPECT_EQ(cells(20, 24, 17), "0    Column   128");
        test_host::key(Scan::Down);
      },
      [] {
        for (int x = 0; x < 128; x += 7) {
          EXPECT_EQ(plot_at(x, 0), 0) << "old curve erased at " << x;
          EXPECT_EQ(plot_at(x, 127), kWhite) << x;
        }
        EXPECT_EQ(screen_at(129, 20 + 64), 0) << "old marker erased";
        EXPECT_EQ(screen_at(129, 20 + 65), kWhite);
        test_host::type("\x1b");
      },
  });
  EXPECT_EQ(profile("64"), 1);
  EXPECT_STREQ(App.ProfileLineText, "65");
  EXPECT_EQ(App.PlotShown, 1);
  EXPECT_EQ(App.ResultValid, 0);
  EXPECT_EQ(plot_at(10, 127), kWhite) << "the plot stays";
  EXPECT_EQ(screen_at(129, 20 + 65), 0) << "the marker goes";
  EXPECT_FALSE(open_window(2)) << "the marker window is closed";
  EXPECT_EQ(cells(24, 2, 35), std::string(35, ' '));
}

TEST(Profile, LineKeysAndStep) {
  struct Case { const char* start; std::vector<int> keys; const char* end; int step; };   // keys < 0: extended
  const Case cases[] = {
      {"120", {-Scan::Ins, -Scan::Down}, "127", 16},
      {"5", {-Scan::Ins, -Scan::Up}, "0", 16},
      {"10", {-Scan::Ins, -Scan::Ins, -Scan::Down}, "11", 1},
      {"0", {-Scan::Up}, "0", 1},
      {"10", {'8'}, "0", 1},
      {"10", {'2'}, "26", 1},
      {"120", {'2'}, "127", 1},
      {"40", {-Scan::Home}, "0", 1},
      {"40", {-Scan::End}, "127", 1},
      {"40", {'x', -Scan::PgUp}, "40", 1},   // other keys are ignored
  };
  for (const Case& c : cases) {
    system_state::reset(true);
    // ProfileStep is a global that outlives a call to profile, so each case sets it to 1 rather
    // than inherit the step of the case before.
    ProfileStep = 1;
    add_buffer(ramp());
    for (int k : c.keys) {
      if (k < 0) test_host::key(-k); else test_host::type(std::string(1, static_cast<char>(k)));
    }
    test_host::type("\x1b");
    EXPECT_EQ(profile(c.start), 1);
    EXPECT_STREQ(App.ProfileLineText, c.end) << "from " << c.start;
    EXPECT_EQ(ProfileStep, c.step) << "from " << c.start;
  }
  ProfileStep = 1;
}

TEST(Profile, StepIsKeptFromOneUseToTheNext) {
  system_state::reset(true);
  ProfileStep = 1;
  add_buffer(ramp());
  test_host::key(Scan::Ins);
  test_host::type("\x1b");
  profile("3");
  test_host::key(Scan::Down);
  test_host::type("\x1b");
  profile("3");
  // The step of 16 from the first use gives 3 + 16 = 19; a fresh step of 1 would give 4.
  EXPECT_STREQ(App.ProfileLineText, "19");
  ProfileStep = 1;
}

TEST(Profile, LineOutsideTheImageSaysSo) {
  for (const char* text : {"128", "-1"}) {
    system_state::reset(true);
    add_buffer(ramp());
    set_text(App.ProfileLineText, "64");
    test_host::type(" ");   // for the message box
    EXPECT_EQ(profile(text), 0);
    EXPECT_FALSE(open_window(2));
    EXPECT_STREQ(App.ProfileLineText, "64");
    EXPECT_EQ(App.PlotShown, 1) << "the axes and labels stay";
    EXPECT_EQ(kb_hit(), false) << "the message box took its key";
  }
}

TEST(Profile, FileKeysBeepAndF4ShowsTheNextImage) {
  system_state::reset(true);
  add_buffer(uniform(0), "A");
  add_buffer(uniform(255), "B");   // current
  // F2 and Shift-F6 must be refused with a beep each, and F4 moves on from B to A. All three are
  // taken before the queue runs dry, so the action below sees the screen after the last of them.
  test_host::key(Scan::F2);
  test_host::key(Scan::ShiftF6);
  test_host::key(Scan::F4);
  const AllWaitsRun checked = when_waiting({[] {
    EXPECT_EQ(plot_at(30, 127), kWhite) << "the curve of buffer A (all 0)";
    // B is all 255 and had its curve on the top row; black here means it was erased when the image
    // changed.
    EXPECT_EQ(plot_at(30, 0), 0);
    test_host::type("\x1b");
  }});
  EXPECT_EQ(profile("10"), 1);
  EXPECT_EQ(std::count(test_host::events().begin(), test_host::events().end(), "beep"), 2);
  EXPECT_STREQ(Ring.current->name, "A");
}

TEST(Profile, LineOutsideTheImageIsRefusedWithItsMessage) {
  for (const char* line : {"128", "-1", "300"}) {
    SCOPED_TRACE(line);
    system_state::reset(true);
    add_buffer(ramp());
    // No key is queued, so the message box has to wait and the action runs while it is still on
    // the screen.
    const AllWaitsRun checked = when_waiting({[] {
      const std::string text = "Invalid Line Number (Use 0-127)";
      bool found = false;
      for (int row = 1; row <= 25; ++row)
        found = found || screen_text::two_colour_cells(row, 1, 40).find(text) != std::string::npos;
      EXPECT_TRUE(found) << "no message box";
      test_host::type("\x1b");
    }});
    EXPECT_EQ(profile(line), 0);
    EXPECT_EQ(cells(24, 2, 35), std::string(35, ' ')) << "the instructions are gone";
  }
}

TEST(Profile, NothingWithoutDisplayOrText) {
  system_state::reset(false);
  add_buffer(ramp());
  EXPECT_EQ(profile("5"), 0);
  system_state::reset(true);
  add_buffer(ramp());
  EXPECT_EQ(profile(""), 0);
  EXPECT_EQ(App.PlotShown, 0);
}

TEST(RangeSelection, MarkersKeepElevenColumnsApart) {
  struct Case { std::vector<int> keys; int low, high; };   // keys < 0: extended
  // 200 presses are more than the 114 columns either marker can travel (1 to 115, 126 to 12), so
  // the limit, not the count, decides where it stops.
  std::vector<int> rights(200, -Scan::Right), fours(200, '4'), lefts(5, -Scan::Left);
  const Case cases[] = {
      {{}, 2, 253},                       // columns 1 and 126
      {rights, 230, 253},                 // low stops at column 115 = 126 - 11
      {fours, 2, 25},                     // high stops at column 12 = 1 + 11
      {lefts, 2, 253},                    // low cannot go below column 1
      {{'6', -Scan::Right, '4'}, 4, 251}, // high cannot pass 126; low 2, high 125
  };
  // Right and Left move the low marker, 4 and 6 the high one. Column c gives 2c as low and 2c + 1
  // as high: low at 115 gives 230, high at 12 gives 25.
  for (const Case& c : cases) {
    system_state::reset(true);
    for (int k : c.keys) {
      if (k < 0) test_host::key(-k); else test_host::type(std::string(1, static_cast<char>(k)));
    }
    test_host::type("\r");
    int16_t low = -7, high = -7;
    EXPECT_EQ(range_selection("Select range in histogram", &low, &high), 1);
    EXPECT_EQ(low, c.low);
    EXPECT_EQ(high, c.high);
    EXPECT_FALSE(open_window(2));
    EXPECT_EQ(cells(23, 2, 30), std::string(30, ' '));
  }
}

TEST(RangeSelection, DrawsTheStripAndPutsTheScreenBack) {
  system_state::reset(true);
  for (int x = 192; x < 320; ++x) vid_put_pixel(x, 165, 9);   // something under the strip
  const AllWaitsRun checked = when_waiting({
      [] {
        EXPECT_EQ(screen_at(192, 160), App.TextColour) << "the border";
        EXPECT_EQ(screen_at(250, 165), 0) << "the cleared strip";
        // The low marker reaches from its column to the right, 192 + 1 = 193 to 198; the high one
        // ends at its column, 192 + 126 = 318. Each is six pixels wide, so at a distance of 11
        // they stand side by side without overlapping: with low at 1 and high at 12, they take
        // columns 1..6 and 7..12.
        for (int x = 193; x <= 198; ++x) EXPECT_EQ(screen_at(x, 164), kWhite) << "low marker " << x;
        for (int x = 313; x <= 318; ++x) EXPECT_EQ(screen_at(x, 164), kWhite) << "high marker " << x;
        EXPECT_EQ(screen_at(193, 162), kWhite);
        EXPECT_EQ(screen_at(195, 162), 0) << "row 2 is two pixels wide";
        EXPECT_EQ(cells(23, 2, 30), "Use Arrow and Shift-Arrow keys");
        EXPECT_EQ(cells(24, 2, 21), "Press Enter to accept");
        test_host::key(Scan::Right);
      },
      [] {
        EXPECT_EQ(screen_at(193, 164), 0) << "old low marker erased";
        for (int x = 194; x <= 199; ++x) EXPECT_EQ(screen_at(x, 164), kWhite) << "moved low marker " << x;
        test_host::type("\x1b");
      },
  });
  int16_t low = -7, high = -7;
  EXPECT_EQ(range_selection("Select range in histogram", &low, &high), 0);
  EXPECT_EQ(low, -7);
  EXPECT_EQ(high, -7);
  for (int x = 192; x < 320; x += 5) EXPECT_EQ(screen_at(x, 165), 9) << x;
  EXPECT_EQ(cells(24, 2, 21), std::string(21, ' '));
}

TEST(RangeSelection, WithoutMemoryGivesTheWholeRangeAndZero) {
  system_state::reset(true);
  // Leaves 10 bytes free, too few for what range_selection has to allocate.
  heap_set_limit(heap_in_use() + 10);
  int16_t low = -7, high = -7;
  EXPECT_EQ(range_selection("Select range in histogram", &low, &high), 0);
  heap_set_limit(0);
  // Here the outputs are written although the result is 0, whereas after Esc they keep the
  // caller's values; so on 0 a caller must not assume they are unchanged.
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 255);
}
