// End to end: image operations from the Exec menu as a user sees them -
// the threshold through its slider into either window, the histogram and
// its removal by the next operation, and the profile viewer.
#include <gtest/gtest.h>

#include "e2e/runner.h"
#include "support/im_files.h"

namespace {

// A .im file: columns 0..63 hold `left`, columns 64..127 `right`.
im_files::Bytes halves(uint8_t left, uint8_t right) {
  return im_files::of([=](int x, int) { return x < 64 ? left : right; });
}

e2e::Rgb vga_grey(int grey) {
  int v = (grey / 4 * 255 + 31) / 63;
  return {v, v, v};
}

constexpr int kRight = 192, kTop = 20;   // the RightWindow's top left on the screen

struct Ops : ::testing::Test {
  void SetUp() override {
    dir.write("halvoran.cfg", e2e::kConfigVga64);
    dir.write("half.im", halves(100, 200));
  }
  e2e::TempDir dir;
};

}  // namespace

TEST_F(Ops, ThresholdFromTheSliderGoesToTheRightWindow) {
  // Exec, Threshold; Right twice on the slider (128 -> 130), Enter.
  e2e::Run r = e2e::run(dir, R"("et" Right Right Enter)", {"half.im"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.pixel(kRight + 10, kTop + 60), vga_grey(0));
  EXPECT_EQ(r.pixel(kRight + 100, kTop + 60), vga_grey(255));
  EXPECT_EQ(r.pixel(10, kTop + 60), vga_grey(100)) << "the left image stays";
  EXPECT_FALSE(r.screen_has("Enter threshold value")) << r.screen();
}

TEST_F(Ops, WithTheResultOnTheLeftTheImageChangesInPlace) {
  e2e::Run r = e2e::run(dir, R"(Tab "et" Enter)", {"half.im"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.pixel(10, kTop + 60), vga_grey(0));
  EXPECT_EQ(r.pixel(100, kTop + 60), vga_grey(255));
  EXPECT_EQ(r.pixel(kRight + 100, kTop + 60), vga_grey(0)) << "the right window stays empty";
}

TEST_F(Ops, HistogramIsShownAndTheNextOperationClearsIt) {
  e2e::Run plot = e2e::run(dir, R"("eh")", {"half.im"});
  EXPECT_EQ(plot.status, 3);
  EXPECT_TRUE(plot.screen_has("Intensity")) << plot.screen();
  // Two counters of 8192 pixels each (grey 100 and 200, columns 50 and 100) reach the top.
  EXPECT_EQ(plot.pixel(kRight + 50, kTop), vga_grey(255));
  EXPECT_EQ(plot.pixel(kRight + 100, kTop), vga_grey(255));
  EXPECT_EQ(plot.pixel(kRight + 20, kTop + 127), vga_grey(255));
  EXPECT_NE(plot.pixel(191, 80), vga_grey(0)) << "the vertical axis";

  // Roberts after it: the plot goes, the edge between the halves shows.
  e2e::Run r = e2e::run(dir, R"("eh" "er")", {"half.im"});
  EXPECT_FALSE(r.screen_has("Intensity")) << r.screen();
  EXPECT_FALSE(r.screen_has("Num Pixels")) << r.screen();
  EXPECT_EQ(r.pixel(191, 80), vga_grey(0)) << "the axis is gone";
  EXPECT_EQ(r.pixel(kRight + 63, kTop + 60), vga_grey(100));   // (|100 - 200| + |200 - 100|) / 2
  EXPECT_EQ(r.pixel(kRight + 30, kTop + 60), vga_grey(0));
}

TEST_F(Ops, ProfileFollowsTheLineAndEscLeavesThePlot) {
  e2e::Run r = e2e::run(dir, R"("ep" Down Down Esc)", {"half.im"});
  EXPECT_EQ(r.status, 3);
  EXPECT_TRUE(r.screen_has("Column")) << r.screen();
  EXPECT_FALSE(r.screen_has("Press ESC to continue with program.")) << r.screen();
  // Grey 100 -> y 127 - 50, grey 200 -> y 127 - 100.
  EXPECT_EQ(r.pixel(kRight + 20, kTop + 77), vga_grey(255));
  EXPECT_EQ(r.pixel(kRight + 100, kTop + 27), vga_grey(255));
  // The marker is gone after Esc.
  EXPECT_EQ(r.pixel(129, kTop + 66), vga_grey(0));
}
