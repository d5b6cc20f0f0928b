// The operation commands: the destination rule in both result modes, the
// missing-image rules and their messages, the two-image checks, the
// prompted threshold, a shown plot cleared by the next operation, the
// stretch through the histogram.
#include <functional>

#include "ops/neighbour_ops.h"
#include "ops/op_commands.h"
#include "ops/plots.h"
#include "ops/point_ops.h"
#include "ops/regions.h"
#include "ops_fixture.h"

using namespace ops_test;

namespace {

using Algorithm = std::function<int(DisplayWindow, const ImagePlane*, ImagePlane*)>;

// Pairs a command, run on the global state, with the plain algorithm it should lead to. Both
// members are std::function so that the table can mix function names with lambdas that fix extra
// arguments such as a threshold text or a grey range.
struct CommandCase {
  const char* name;
  std::function<int()> command;
  Algorithm algorithm;   // what the command must have run
};

std::vector<CommandCase> command_cases() {
  // The constants in the lambdas, "100" and 40 to 90, repeat what the tests put into
  // App.ThresholdText, App.RangeLow and App.RangeHigh; change one side and the expected planes no
  // longer match. The argument 0 makes threshold, stretch and contour take those stored values
  // instead of asking.
  return {
      {"threshold", [] { return thresholdcmd(0); }, [](auto w, auto s, auto d) { return threshold(w, s, d, "100"); }},
      {"roberts", robertscmd, roberts},
      {"horizgrad", horizgradcmd, horizgrad},
      {"vertgrad", vertgradcmd, vertgrad},
      {"average", averagecmd, average},
      {"enhance", enhancecmd, sharpen},
      {"stretch", [] { return stretchcmd(0); }, [](auto w, auto s, auto d) { return stretch(w, s, d, 40, 90); }},
      {"invert", invertcmd, invert},
      {"sobel", sobelcmd, sobel},
      {"prewitt", prewittcmd, prewitt},
      {"log", logcmd, logimage},
      {"contour", [] { return contourcmd(0); }, [](auto w, auto s, auto d) { return contour(w, s, d, "100"); }},
      {"subtract", subtractcmd, subtractimage},
      {"add", addcmd, addimage},
      {"and", andcmd, andimage},
      {"or", orcmd, orimage},
  };
}

// Drawing off, but two distinct window handles so that the result side is
// known; nothing is ever drawn into them.
void reset_sides(bool left) {
  system_state::reset(false);
  App.LeftWindow = 1;
  App.RightWindow = 2;
  App.ResultWindow = left ? App.LeftWindow : App.RightWindow;
  set_text(App.ThresholdText, "100");
  App.RangeLow = 40;
  App.RangeHigh = 90;
  // Rows 10..56 and columns 21..99, since the end values are exclusive. The area is smaller than
  // the plane, so a command that ignores it writes pixels the comparison expects unchanged.
  App.WorkArea = {10, 57, 21, 100};
}

// The plane the algorithm gives for the current image, run on copies.
Plane expected_of(const Algorithm& algorithm, const Plane& source, const Plane& destination) {
  // The copies keep the real planes untouched. The destination's starting content matters because
  // pixels outside the work area keep it. The algorithm also depends on App, such as its work
  // area, so call this after the setup and before the command.
  Plane src = source, dst = destination;
  algorithm(App.ResultWindow, src.data(), dst.data());
  return dst;
}

}  // namespace

TEST(OpCommands, ResultWindowOnTheRightWritesTheResultImage) {
  for (const CommandCase& c : command_cases()) {
    reset_sides(false);
    add_buffer(random_plane(7), "OTHER");
    ImageBuffer* cur = add_buffer(ramp(), "CUR");
    // Set before both the expected run and the command: the two-image algorithms get one source
    // plane as argument, and the mark names the other. With a mark present the commands need not
    // ask for one.
    App.MarkedImage = Ring.first->plane;
    // The filler 77 shows whether pixels outside the work area were left alone; the expected plane
    // starts from the same filler.
    std::memset(App.ResultImage, 77, kPlaneBytes);
    Plane want = expected_of(c.algorithm, ramp(), uniform(77));

    EXPECT_NE(c.command(), 0) << c.name;
    EXPECT_EQ(copy_of(App.ResultImage), want) << c.name;
    EXPECT_EQ(copy_of(cur->plane), ramp()) << c.name << ": the current image must stay";
    EXPECT_EQ(App.ResultValid, 1) << c.name;
  }
}

TEST(OpCommands, ResultWindowOnTheLeftWorksInPlace) {
  for (const CommandCase& c : command_cases()) {
    reset_sides(true);
    add_buffer(random_plane(7), "OTHER");
    ImageBuffer* cur = add_buffer(ramp(), "CUR");
    App.MarkedImage = Ring.first->plane;
    std::memset(App.ResultImage, 77, kPlaneBytes);
    // Outside the work area the current image itself must survive, so the expected destination
    // starts as the ramp, not as 77. The expected run uses two separate planes while the command
    // works on one, so a match also shows that working in place does not feed changed pixels back
    // into the formula.
    Plane want = expected_of(c.algorithm, ramp(), ramp());

    EXPECT_NE(c.command(), 0) << c.name;
    EXPECT_EQ(copy_of(cur->plane), want) << c.name;
    EXPECT_EQ(copy_of(App.ResultImage), uniform(77)) << c.name << ": the result image must stay";
    EXPECT_EQ(App.ResultValid, 0) << c.name;
  }
}

TEST(OpCommands, ResultIsDrawnInTheResultWindowAndNoPopUpStays) {
  for (bool left : {false, true})
    for (const CommandCase& c : command_cases()) {
      system_state::reset(true);
      if (left) toggleresult();
      set_text(App.ThresholdText, "100");
      App.RangeLow = 40;
      App.RangeHigh = 90;
      add_buffer(random_plane(7), "OTHER");
      ImageBuffer* cur = add_buffer(ramp(), "CUR");
      App.MarkedImage = Ring.first->plane;
      EXPECT_NE(c.command(), 0) << c.name;
      SCOPED_TRACE(std::string(c.name) + (left ? ", left" : ", right"));
      EXPECT_EQ(window_depth(), 0) << "a status box was left open";
      const ImagePlane* shown = left ? cur->plane : App.ResultImage;
      // The left image starts at screen column 0, the right one at 192, both at row 20. Grey
      // levels are shown divided by 4, so 255 appears as 63; the loop samples every fifth row and
      // third column.
      int x0 = left ? 0 : 192;
      for (int y = 0; y < 128; y += 5)
        for (int x = 0; x < 128; x += 3) ASSERT_EQ(screen_at(x0 + x, 20 + y), shown[y * kPlaneSide + x] / 4) << x << ", " << y;
      // One pixel near the middle of each 8 x 8 text cell: for col 0 that is x = 11, y = 180. All
      // must be 0, the black that is there when no message is.
      for (int col = 0; col < 38; ++col) ASSERT_EQ(screen_at(8 + col * 8 + 3, 22 * 8 + 4), 0) << "message row, column " << col;
    }
}

TEST(OpCommands, WithoutAnImageNothingChangesAndOnlySobelAndPrewittSaySo) {
  for (bool empty_ring : {true, false}) {
    for (const CommandCase& c : command_cases()) {
      std::string name = c.name;
      if (name == "subtract" || name == "add" || name == "and" || name == "or") continue;   // below
      reset_sides(false);
      if (!empty_ring) {
        add_buffer(ramp());
        Ring.current->state = 0;   // a buffer without an image
      }
      test_host::type(" ");
      EXPECT_EQ(c.command(), 0) << name;
      bool said = test_host::console().find("No Image in Buffer") != std::string::npos;
      EXPECT_EQ(said, name == "sobel" || name == "prewitt") << name;
      EXPECT_EQ(copy_of(App.ResultImage), uniform(0)) << name;
      EXPECT_EQ(App.ResultValid, 0) << name;
    }
  }
}

TEST(OpCommands, TwoImageOperationsNeedTwoImages) {
  struct Case { std::function<int()> command; const char* message; };
  const Case cases[] = {
      {subtractcmd, "Need Two Images For Subtraction"},
      {addcmd, "Need Two Images For Add Operation"},
      {andcmd, "Need Two Images For And Operation"},
      {orcmd, "Need Two Images For Or Operation"},
  };
  for (const Case& c : cases) {
    // Setup 0 has a single buffer, so there is no partner to mark; setup 1 has a partner but no
    // current image. Both must end in the same message.
    for (int setup = 0; setup < 2; ++setup) {
      reset_sides(false);
      add_buffer(ramp(), "B");
      if (setup == 1) {   // two buffers, but the current one holds no image
        add_buffer(ramp(), "A");
        Ring.current->state = 0;
      }
      test_host::type(" ");
      EXPECT_EQ(c.command(), 0);
      EXPECT_NE(test_host::console().find(c.message), std::string::npos) << c.message;
      // A refused command must leave no mark behind, or the next one would use it without asking.
      EXPECT_EQ(App.MarkedImage, nullptr);
      EXPECT_EQ(copy_of(App.ResultImage), uniform(0));
      EXPECT_EQ(App.ResultValid, 0);
    }
  }
}

TEST(OpCommands, AddMarksTheOtherOfTwoBuffersAndKeepsTheMarkForLater) {
  reset_sides(false);
  // Needed because the checks read pixel 0, which lies outside the area that reset_sides sets.
  App.WorkArea = WorkAreaRect{};
  ImageBuffer* b = add_buffer(uniform(100), "B");
  add_buffer(uniform(20), "A");
  EXPECT_EQ(addcmd(), 1);
  EXPECT_EQ(App.MarkedImage, b->plane);
  EXPECT_EQ(App.ResultImage[0], 120);
  add_buffer(uniform(5), "C");   // a third buffer: the mark is used without asking
  EXPECT_EQ(addcmd(), 1);
  // 5 from C plus 100 from the marked B; marking A afresh would give 25.
  EXPECT_EQ(App.ResultImage[0], 105);
  EXPECT_TRUE(test_host::console().empty());
}

TEST(OpCommands, BurnsWithAnEmptyRingDoesNothing) {
  reset_sides(false);
  EXPECT_EQ(burnscmd(), 0);
  EXPECT_TRUE(test_host::console().empty());
  EXPECT_EQ(App.ResultValid, 0);
  EXPECT_EQ(copy_of(App.ResultImage), uniform(0));
}

TEST(OpCommands, BurnsOnTheRightAlwaysCountsAsDone) {
  reset_sides(false);
  add_buffer(ramp());
  EXPECT_EQ(burnscmd(), 1);
  EXPECT_EQ(App.ResultValid, 1);
}

TEST(OpCommands, PromptedThresholdReplacesTheText) {
  struct Case { std::function<void()> keys; const char* text; bool ran; };
  const Case cases[] = {
      {[] { for (int i = 0; i < 3; ++i) test_host::key(Scan::Right); test_host::type("\r"); }, "103", true},
      {[] { test_host::type("\x1b"); }, "", false},   // Esc: the text stays empty, nothing done, no message
  };
  for (const Case& c : cases) {
    system_state::reset(true);
    set_text(App.ThresholdText, "100");
    ImageBuffer* cur = add_buffer(ramp());
    c.keys();
    EXPECT_EQ(thresholdcmd(1), c.ran ? 1 : 0);
    EXPECT_STREQ(App.ThresholdText, c.text);
    EXPECT_EQ(window_depth(), 0);
    if (c.ran) {
      // The ramp holds 102 and 103 at column 51 of rows 0 and 1, the two values either side of the
      // limit: below the threshold gives 0, equal to it gives 255.
      EXPECT_EQ(App.ResultImage[0 * kPlaneSide + 51], 0);     // 102 < 103
      EXPECT_EQ(App.ResultImage[1 * kPlaneSide + 51], 255);   // 103
    } else {
      EXPECT_EQ(copy_of(App.ResultImage), uniform(0));
      EXPECT_EQ(copy_of(cur->plane), ramp());
    }
  }
}

TEST(OpCommands, HistogramIsClearedByTheNextOperation) {
  system_state::reset(true);
  add_buffer(uniform(100));
  EXPECT_EQ(histogramcmd(), 1);
  EXPECT_EQ(App.PlotShown, 1);
  EXPECT_EQ(App.ResultValid, 0);
  EXPECT_EQ(screen_at(192 + 50, 20), 255 / 4);   // the histogram's peak
  EXPECT_EQ(invertcmd(), 1);
  EXPECT_EQ(App.PlotShown, 0);
  EXPECT_EQ(App.ResultValid, 1);
  for (int x = 192; x < 320; x += 9) EXPECT_EQ(screen_at(x, 20), 155 / 4) << "x " << x;   // the inverted image
  // Column 191 is just left of the right image, so redrawing the image cannot cover the old axis;
  // it has to be erased on its own.
  EXPECT_EQ(screen_at(191, 60), 0x40) << "the axis goes";
}

TEST(OpCommands, ContrastThroughTheHistogramStretchesOverTheChosenRange) {
  // Enter at once: the markers at columns 1 and 126 give grey levels 2..253.
  system_state::reset(true);
  ImageBuffer* cur = add_buffer(ramp());
  test_host::type("\r");
  EXPECT_EQ(stretchcmd(1), 1);
  // Column c of the plot stands for grey levels 2c and 2c + 1; the low marker gives the lower one,
  // 2 x 1 = 2, the high marker the upper one, 2 x 126 + 1 = 253.
  EXPECT_EQ(App.RangeLow, 2);
  EXPECT_EQ(App.RangeHigh, 253);
  EXPECT_EQ(App.PlotShown, 0);
  EXPECT_EQ(App.ResultValid, 1);
  Plane want = expected_of([](auto w, auto s, auto d) { return stretch(w, s, d, 2, 253); }, ramp(), uniform(0));
  EXPECT_EQ(copy_of(App.ResultImage), want);
  EXPECT_EQ(copy_of(cur->plane), ramp());

  // Result on the left: the image is stretched in place and ResultValid,
  // like the ResultImage, is left as it was.
  system_state::reset(true);
  toggleresult();
  cur = add_buffer(ramp());
  App.ResultValid = 1;
  std::memset(App.ResultImage, 77, kPlaneBytes);
  test_host::type("\r");
  EXPECT_EQ(stretchcmd(1), 1);
  EXPECT_EQ(App.ResultValid, 1);
  EXPECT_EQ(App.PlotShown, 0);
  // The expected plane was computed over a plane of zeros, yet it serves for the in-place result
  // too, because after the reset the work area covers the whole plane and no old pixel shows
  // through.
  EXPECT_EQ(copy_of(cur->plane), want);
  EXPECT_EQ(copy_of(App.ResultImage), uniform(77));

  // Esc: the histogram stays, nothing is stretched, ResultValid is 0.
  system_state::reset(true);
  add_buffer(ramp());
  App.ResultValid = 1;
  test_host::type("\x1b");
  EXPECT_EQ(stretchcmd(1), 0);
  EXPECT_EQ(App.PlotShown, 1);
  EXPECT_EQ(App.ResultValid, 0);
  EXPECT_EQ(copy_of(App.ResultImage), uniform(0));

  // No screen to choose on: nothing at all.
  reset_sides(false);
  add_buffer(ramp());
  App.ResultValid = 1;
  // Range selection needs the display, so the command gives up before touching ResultValid, in
  // contrast to Esc above.
  EXPECT_EQ(stretchcmd(1), 0);
  EXPECT_EQ(App.ResultValid, 1);
  EXPECT_EQ(copy_of(App.ResultImage), uniform(0));
}
