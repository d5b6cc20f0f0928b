// The plots on the VGA screen: the histogram's points, axes and labels, the
// clear plot, the profile viewer's curve, marker, keys and line text, and
// the range selection with its markers and their 11-column gap.
#include "ops/plots.h"
#include "ops_fixture.h"
#include "platform/font.h"

using namespace ops_test;

namespace {

constexpr int kWhite = 255 / 4;   // grey 255 on VGA64

// Plot point (x, y) of the RightWindow on the screen.
int plot_at(int x, int y) { return screen_at(192 + x, 20 + y); }

// The character of a 1-based text cell (the cell's non-zero pixels against the font).
char cell(int row1, int col1) {
  uint8_t bits[8] = {};
  bool any = false;
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c)
      if (screen_at((col1 - 1) * 8 + c, (row1 - 1) * 8 + r)) {
        bits[r] |= static_cast<uint8_t>(0x80 >> c);
        any = true;
      }
  if (!any) return ' ';
  for (int ch = 1; ch < 256; ++ch)
    if (std::memcmp(bits, Cp437Font[ch], 8) == 0) return static_cast<char>(ch);
  return '?';
}
std::string cells(int row1, int col1, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += cell(row1, col1 + i);
  return s;
}
std::string cells_down(int row1, int col1, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += cell(row1 + i, col1);
  return s;
}

// A check run when the code under test next waits for a key, then a key.
std::function<void()>& on_wait() { static std::function<void()> f; return f; }
void when_waiting(std::function<void()> check) {
  on_wait() = std::move(check);
  Host.wait_key = [] {
    auto f = std::move(on_wait());
    on_wait() = nullptr;
    if (!f) throw OutOfKeys();
    f();
  };
}

bool open_window(int slot) { return WindowTable[slot].used == 1; }

}  // namespace

TEST(Histogram, UniformImageReachesTheTopAndTheRestLiesOnTheBottom) {
  reset_state(true);
  Plane image = uniform(100);
  histogram(App.LeftWindow, image.data());   // the window argument gives way to the right one
  EXPECT_EQ(App.PlotShown, 1);
  EXPECT_EQ(plot_at(50, 0), kWhite);
  for (int k : {0, 20, 48, 52, 127}) {
    EXPECT_EQ(plot_at(k, 127), kWhite) << k;
    EXPECT_EQ(plot_at(k, 100), 0) << k;
  }
  EXPECT_EQ(screen_at(191, 20), App.TextColour);
  EXPECT_EQ(screen_at(191, 148), App.TextColour);
  EXPECT_EQ(screen_at(319, 148), App.TextColour);
  EXPECT_EQ(cells_down(6, 23, 10), "Num Pixels");
  EXPECT_EQ(cells(20, 24, 17), "0  Intensity  255");
}

TEST(Histogram, HeightsAreTruncatedAndOnlyTheWorkAreaCounts) {
  reset_state(true);
  // 100 pixels of 20 and 200 of 40 against a peak of 16084 - outside the work area other values.
  Plane image = uniform(250);
  App.WorkArea = {0, 127, 0, 128};   // row 127 is left out
  for (int i = 0; i < 100; ++i) image[i] = 20;
  for (int i = 100; i < 300; ++i) image[i] = 40;
  for (int i = 300; i < 127 * kPlaneSide; ++i) image[i] = 60;
  uint16_t counts[128];
  histogram_counts(image.data(), counts);
  EXPECT_EQ(counts[10], 100);
  EXPECT_EQ(counts[20], 200);
  EXPECT_EQ(counts[30], 127 * kPlaneSide - 300);
  EXPECT_EQ(counts[125], 0);
  histogram(App.RightWindow, image.data());
  // 100 * 127 / 15956 = 0.8 -> bottom row; 200 * 127 / 15956 = 1.6 -> one row up.
  EXPECT_EQ(plot_at(10, 127), kWhite);
  EXPECT_EQ(plot_at(20, 126), kWhite);
  EXPECT_EQ(plot_at(30, 0), kWhite);
}

TEST(Histogram, WithoutDisplayOnlyCounts) {
  reset_state(false);
  Plane image = uniform(7);
  histogram(App.RightWindow, image.data());
  EXPECT_EQ(App.PlotShown, 0);
}

TEST(ClearPlot, RemovesLabelsAxesAndCurve) {
  reset_state(true);
  Plane image = ramp();
  histogram(App.RightWindow, image.data());
  clear_plot();
  EXPECT_EQ(App.PlotShown, 0);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) ASSERT_EQ(plot_at(x, y), 0) << x << ", " << y;
  EXPECT_EQ(screen_at(191, 60), App.BackColour);
  EXPECT_EQ(screen_at(250, 148), App.BackColour);
  EXPECT_EQ(cells_down(6, 23, 12), std::string(12, ' '));
  EXPECT_EQ(cells(20, 24, 17), std::string(17, ' '));
}

TEST(Profile, DrawsTheRowAndKeepsTheLastLine) {
  reset_state(true);
  Plane image = uniform(0);
  std::memset(image.data() + 64 * kPlaneSide, 255, kPlaneSide);   // line 64 white
  add_buffer(image);
  App.WorkArea = {0, 10, 0, 10};   // the profile ignores the work area
  when_waiting([] {
    for (int x = 0; x < 128; x += 7) EXPECT_EQ(plot_at(x, 0), kWhite) << x;   // 255 >> 1 = 127 -> y 0
    for (int c = 0; c <= 5; ++c) EXPECT_EQ(screen_at(129 + c, 20 + 64), kWhite) << "marker column " << c;
    EXPECT_EQ(screen_at(130, 20 + 63), kWhite);
    EXPECT_EQ(screen_at(131, 20 + 66), kWhite);
    EXPECT_EQ(cells(24, 2, 35), "Press ESC to continue with program.");
    EXPECT_EQ(cells(23, 2, 24), "Use \x19\x18 to change lines.");
    test_host::key(Scan::Down);
  });
  test_host::type("");   // nothing queued: the check runs at the first key
  App.ResultValid = 1;
  std::thread_local_fix:;
  EXPECT_THROW(profile("64"), OutOfKeys);   // after Down the viewer waits again; no keys left
}
