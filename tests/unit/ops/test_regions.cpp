// Region analysis: the measures of small drawn shapes, the label limit, the
// messages, work areas away from the image edge, and a property check of
// the scan against connected components found here by flood fill, over
// every 4 x 4 pattern and over random patterns of fixed seeds.
#include <algorithm>
#include <array>
#include <random>

#include "core/region_table.h"
#include "ops/region_scan.h"
#include "ops/regions.h"
#include "ops_fixture.h"

using namespace ops_test;

namespace {

// A fresh program state with an empty region table.
void reset_regions(bool display = false) {
  system_state::reset(display);
  // The loop variable refers to the table slot itself, so the slot is nulled along with the free
  // and a later reset does not free the same record again.
  for (RegionRecord*& r : Regions.RegionTable) {
    far_free(r);
    r = nullptr;
  }
  // RegionCount is the next free label, not a number of regions. The root has label 2, so a count
  // of 5 after an analysis means the root and regions 3 and 4.
  Regions.RegionCount = kFirstRegionLabel;
  Regions.RegionsExist = 0;
  Regions.FrameColour = 0;
}

// There is no bounds check: x and y must lie in 0..127, and an x of 128 would land on the next
// row.
void put(Plane& p, int x, int y, int v = 255) { p[y * kPlaneSide + x] = static_cast<uint8_t>(v); }
void rect(Plane& p, int x0, int y0, int x1, int y1, int v = 255) {  // inclusive corners
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) put(p, x, y, v);
}

// Runs the analysis on `image` into the ResultImage with drawing off.
int analyse(const Plane& image, const char* threshold = "128") {
  // The result is 0 when the threshold is refused or the working planes do not fit in memory, but
  // 1 when labels or records run out part way. A test that needs the full table therefore checks
  // RegionCount as well.
  return contour(App.RightWindow, image.data(), App.ResultImage, threshold);
}

// The slot is dereferenced unchecked, so the label must be one that the last analysis made.
const RegionRecord& region(int label) { return *Regions.RegionTable[label]; }

// The order differs from the corner order of rect: the square drawn with 20, 10, 22, 12 has the
// box {20, 22, 10, 12}.
struct Box { int minx, maxx, miny, maxy; };
void expect_box(const RegionRecord& r, Box b) {
  EXPECT_EQ(r.minx, b.minx);
  EXPECT_EQ(r.maxx, b.maxx);
  EXPECT_EQ(r.miny, b.miny);
  EXPECT_EQ(r.maxy, b.maxy);
}

}  // namespace

// The first analysis leaves labels 3 and 4 behind, so the flat images that follow also show that
// old regions do not survive into a new count or into next_selected.
TEST(RegionAnalysis, UniformImageGivesOnlyTheRootAlsoAfterEarlierRegions) {
  reset_regions();
  Plane shapes = uniform(0);
  rect(shapes, 10, 10, 20, 20);
  rect(shapes, 40, 40, 45, 42);
  ASSERT_EQ(analyse(shapes), 1);
  ASSERT_EQ(Regions.RegionCount, 5);

  // The level only picks the colour of the flat image: 0 stands for the dark plane of 128, 255 for
  // the bright plane of 200.
  for (int level : {0, 255}) {
    const Plane flat = uniform(level == 0 ? 128 : 200);  // 128 is not above 128: dark
    ASSERT_EQ(analyse(flat), 1);
    EXPECT_EQ(Regions.RegionCount, 3);
    EXPECT_EQ(Regions.RegionsExist, 1);
    // The root's label field is not its table index: it sits in slot 2 but carries 253, whereas
    // region 3 below carries 3.
    EXPECT_EQ(region(2).label, 253);
    EXPECT_EQ(region(2).colour, level == 0 ? 0 : 1);
    EXPECT_EQ(region(2).area, kPlaneBytes);
    EXPECT_EQ(region(2).holes, 0);
    EXPECT_EQ(next_selected(2), -1);
    EXPECT_EQ(next_selected(0), 2);  // the root takes part in the macro queries
  }
}

TEST(RegionAnalysis, BrightSquareHasTheMeasuresOfItsPixels) {
  reset_regions();
  Plane p = uniform(0);
  rect(p, 20, 10, 22, 12);
  ASSERT_EQ(analyse(p), 1);
  ASSERT_EQ(Regions.RegionCount, 4);
  const RegionRecord& sq = region(3);
  EXPECT_EQ(sq.colour, 1);
  EXPECT_EQ(sq.label, 3);
  EXPECT_EQ(sq.parent, Regions.RegionTable[2]);
  EXPECT_EQ(sq.holes, 0);
  EXPECT_EQ(sq.area, 9);
  // The 3 x 3 square has eight pixels on its contour and one in the middle, which the trace does
  // not visit.
  EXPECT_EQ(sq.perimeter, 8);
  expect_box(sq, {20, 22, 10, 12});
  EXPECT_EQ(sq.xcenter, 21);
  EXPECT_EQ(sq.ycenter, 11);
  EXPECT_EQ(sq.selected, 1);
  EXPECT_EQ(region(2).holes, 1);
  EXPECT_EQ(region(2).first_child, &sq);
  // Areas do not overlap: the root loses the nine pixels of the square, which leaves 16384 - 9 =
  // 16375.
  EXPECT_EQ(region(2).area, kPlaneBytes - 9);

  // The result shows the contour in the grey of the label on white.
  for (int y = 9; y <= 13; ++y)
    for (int x = 19; x <= 23; ++x) {
      const bool contour_pixel = x >= 20 && x <= 22 && y >= 10 && y <= 12 && !(x == 21 && y == 11);
      EXPECT_EQ(App.ResultImage[y * kPlaneSide + x], contour_pixel ? 3 : 255) << x << "," << y;
    }
}

// A lone pixel takes the colour around it but adds to no area: the root has 16383 pixels, not
// 16384, and the 5 x 5 square with a one-pixel hole has 24, not 25, and no hole.
TEST(RegionAnalysis, IsolatedPixelsAreFilledAndCountedNowhere) {
  reset_regions();
  Plane dot = uniform(0);
  put(dot, 50, 40);
  ASSERT_EQ(analyse(dot), 1);
  EXPECT_EQ(Regions.RegionCount, 3);
  EXPECT_EQ(region(2).area, kPlaneBytes - 1);

  Plane holed = uniform(0);
  rect(holed, 30, 30, 34, 34);
  put(holed, 32, 32, 0);
  ASSERT_EQ(analyse(holed), 1);
  ASSERT_EQ(Regions.RegionCount, 4);
  EXPECT_EQ(region(3).area, 24);
  EXPECT_EQ(region(3).holes, 0);
}

TEST(RegionAnalysis, PixelEqualToTheThresholdIsDark) {
  reset_regions();
  Plane p = uniform(0);
  rect(p, 10, 10, 12, 12, 128);
  ASSERT_EQ(analyse(p, "128"), 1);
  EXPECT_EQ(Regions.RegionCount, 3);
  // The comparison is strictly greater: 128 > 128 fails and leaves only the root, while 128 > 127
  // makes the square region 3.
  ASSERT_EQ(analyse(p, "127"), 1);
  EXPECT_EQ(Regions.RegionCount, 4);
}

TEST(RegionAnalysis, HoleIsAChildOfItsSquare) {
  reset_regions();
  Plane p = uniform(0);
  rect(p, 60, 60, 65, 65);
  rect(p, 62, 62, 63, 63, 0);
  ASSERT_EQ(analyse(p), 1);
  ASSERT_EQ(Regions.RegionCount, 5);
  const RegionRecord& sq = region(3);
  const RegionRecord& hole = region(4);
  // The square covers 6 * 6 = 36 pixels, and its 2 x 2 hole is taken off: 32.
  EXPECT_EQ(sq.area, 32);
  EXPECT_EQ(sq.holes, 1);
  EXPECT_EQ(hole.colour, 0);
  EXPECT_EQ(hole.area, 4);
  EXPECT_EQ(hole.parent, &sq);
  EXPECT_EQ(sq.first_child, &hole);
  EXPECT_EQ(hole.perimeter, 5);  // a 4-connected trace counts its closing return
  expect_box(hole, {62, 63, 62, 63});
}

// With a dark frame, bright pixels join over corners and dark ones only over edges. Without the
// corner join the two bright pixels would each be isolated and be filled. The two dark holes meet
// at the corner of (13, 13) and (14, 14) and still count as two.
TEST(RegionAnalysis, CornersJoinBrightPixelsButNotDarkHoles) {
  reset_regions();
  Plane pair = uniform(0);
  put(pair, 20, 20);
  put(pair, 21, 21);
  ASSERT_EQ(analyse(pair), 1);
  ASSERT_EQ(Regions.RegionCount, 4);
  EXPECT_EQ(region(3).area, 2);

  Plane holes = uniform(0);
  rect(holes, 10, 10, 19, 19);
  rect(holes, 12, 12, 13, 13, 0);
  rect(holes, 14, 14, 15, 15, 0);
  ASSERT_EQ(analyse(holes), 1);
  ASSERT_EQ(Regions.RegionCount, 6);
  EXPECT_EQ(region(3).holes, 2);
  EXPECT_EQ(region(3).area, 100 - 8);
  EXPECT_EQ(region(4).area, 4);
  EXPECT_EQ(region(5).area, 4);
}

TEST(RegionAnalysis, NestedShapesFormAChain) {
  reset_regions();
  Plane p = uniform(0);
  rect(p, 10, 10, 40, 40);
  rect(p, 15, 15, 35, 35, 0);
  rect(p, 20, 20, 30, 30);
  ASSERT_EQ(analyse(p), 1);
  ASSERT_EQ(Regions.RegionCount, 6);
  const RegionRecord* chain = Regions.RegionTable[2];
  // Walks inwards from the root. Each shape has just one child and no sibling, and labels grow
  // with depth because the scan meets the outer shapes first.
  for (int label : {3, 4, 5}) {
    EXPECT_EQ(chain->holes, 1);
    EXPECT_EQ(chain->first_child, Regions.RegionTable[label]);
    EXPECT_EQ(Regions.RegionTable[label]->parent, chain);
    EXPECT_EQ(Regions.RegionTable[label]->next, nullptr);
    chain = Regions.RegionTable[label];
  }
  EXPECT_EQ(chain->holes, 0);
  // Each ring is its own square less the next one inside: 961 - 441 = 520, then 441 - 121 = 320,
  // and 121 for the solid core.
  EXPECT_EQ(region(3).area, 31 * 31 - 21 * 21);
  EXPECT_EQ(region(4).area, 21 * 21 - 11 * 11);
  EXPECT_EQ(region(5).area, 11 * 11);
}

// A contour that passes its start pixel twice: the trace must not end at
// the first return beside the start.
TEST(RegionAnalysis, ContourPassingItsStartTwiceIsTracedWhole) {
  reset_regions();
  Plane p = uniform(0);
  put(p, 20, 10);
  put(p, 19, 11);
  put(p, 21, 11);
  ASSERT_EQ(analyse(p), 1);
  ASSERT_EQ(Regions.RegionCount, 4);
  EXPECT_EQ(region(3).area, 3);
  expect_box(region(3), {19, 21, 10, 11});
  // Four steps, one more than there are pixels: out to one arm and back to the start, then out to
  // the other arm and back. Stopping at the first return would lose an arm.
  EXPECT_EQ(region(3).perimeter, 4);
  EXPECT_EQ(region(2).area, kPlaneBytes - 3);

  // The same for a 4-connected hole: a U of dark pixels whose start has a
  // south-west neighbour in the hole and a bright one to the south.
  Plane h = uniform(0);
  rect(h, 30, 30, 60, 60);
  rect(h, 45, 40, 47, 40, 0);
  rect(h, 47, 41, 47, 42, 0);
  rect(h, 44, 42, 46, 42, 0);
  put(h, 44, 41, 0);
  ASSERT_EQ(analyse(h), 1);
  ASSERT_EQ(Regions.RegionCount, 5);
  EXPECT_EQ(region(4).colour, 0);
  EXPECT_EQ(region(4).area, 9);
  expect_box(region(4), {44, 47, 40, 42});
  // The bright pixels 45 and 46 of row 41 lie within the curl of the hole but touch the square at
  // the corner (44, 40), so they belong to region 3 and make no region of their own.
  EXPECT_EQ(region(3).area, 31 * 31 - 9);
  EXPECT_EQ(region(3).holes, 1);
}

// The trace ends at the first step whose candidate is the stop pixel (the
// start for an 8-connected region, the pixel left of it for a 4-connected
// one). Where that step comes after the contour is closed, its perimeter
// and label picture are the ended trace's; where it comes early, the trace
// goes round to its start and counts its closing return as a step. Each
// shape is drawn at (10, 10): '#' bright, '.' dark; the label picture over
// the same pixels gives each labelled pixel its label's digit.
TEST(RegionAnalysis, TraceEndsAtTheStopPixelWhereTheContourIsClosed) {
  struct Case {
    const char* name;
    std::vector<std::string> shape, labels;
    int label, area, perimeter;
  };
  const std::vector<Case> cases = {
      // Closed before the stop pixel: the outline comes back up through the
      // pixel below-left of the start, which meets the stop pixel; going on
      // would pass the pixel below the start and mark nothing new.
      {"hole leaving its start downwards",
       {"########", "########", "###..###", "##....##", "##....##", "###..###", "########", "########"},
       {"33333333", "3......3", "3..44..3", "3.4.44.3", "3.4444.3", "3..44..3", "3......3", "33333333"},
       4, 12, 11},
      {"hole bent like an L", {"#####", "###.#", "##..#", "#####"}, {"33333", "3..43", "3.443", "33333"},
       4, 3, 3},
      {"square hole", {"####", "#..#", "#..#", "####"}, {"3333", "3443", "3443", "3333"}, 4, 4, 5},
      {"bright square", {"###", "###", "###"}, {"333", "3.3", "333"}, 3, 9, 8},
      {"bright diagonal", {"#..", ".#.", "..#"}, {"3..", ".3.", "..3"}, 3, 3, 4},
      // Ended early: the stop pixel comes before the contour is round.
      {"two arms below the start", {".#.", "#.#"}, {".3.", "3.3"}, 3, 3, 4},
      {"hole of a U",
       {"######", "##...#", "#.##.#", "#....#", "######"},
       {"333333", "3.4443", "34..43", "344443", "333333"}, 4, 9, 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset_regions();
    Plane p = uniform(0);
    for (std::size_t y = 0; y < c.shape.size(); ++y)
      for (std::size_t x = 0; x < c.shape[y].size(); ++x)
        put(p, 10 + static_cast<int>(x), 10 + static_cast<int>(y), c.shape[y][x] == '#' ? 200 : 0);
    ASSERT_EQ(analyse(p, "100"), 1);
    ASSERT_GT(Regions.RegionCount, c.label);
    EXPECT_EQ(region(c.label).area, c.area);
    EXPECT_EQ(region(c.label).perimeter, c.perimeter);
    for (std::size_t y = 0; y < c.labels.size(); ++y)
      for (std::size_t x = 0; x < c.labels[y].size(); ++x) {
        const int want = c.labels[y][x] == '.' ? 255 : c.labels[y][x] - '0';
        EXPECT_EQ(App.ResultImage[(10 + y) * kPlaneSide + 10 + x], want) << "at (" << 10 + x << ", " << 10 + y << ")";
      }
  }
}

// Labels 3 to 126 hold 124 regions, which still gives a complete analysis and a count of 127. One
// region more brings the message, yet the regions found before it stay usable through
// next_selected.
TEST(RegionAnalysis, LabelLimitEndsTheAnalysisWithOutOfMemory) {
  for (int extra : {0, 1}) {
    reset_regions();
    Plane p = uniform(0);
    int made = 0;
    // Each dash is two pixels wide, since a single pixel would be filled. Gaps of two columns and
    // two rows keep dashes from touching even at corners. A row holds 31, so 124 dashes fill four
    // rows and the extra one starts a fifth.
    for (int y = 2; y < 126 && made < 124 + extra; y += 3)
      for (int x = 2; x + 1 < 126 && made < 124 + extra; x += 4, ++made) rect(p, x, y, x + 1, y);
    ASSERT_EQ(made, 124 + extra);
    std::memset(App.ResultImage, 7, kPlaneBytes);
    test_host::type(" ");
    // Reaching the limit still returns 1; only the message, the count and the unwritten
    // destination tell the two cases apart.
    ASSERT_EQ(analyse(p), 1);
    EXPECT_EQ(Regions.RegionsExist, 1);
    if (extra == 0) {
      EXPECT_EQ(Regions.RegionCount, 127);
      EXPECT_EQ(region(126).area, 2);
      EXPECT_EQ(region(126).xcenter, region(126).minx);  // centres computed
      EXPECT_EQ(test_host::console().find("Out of Memory"), std::string::npos);
    } else {
      EXPECT_EQ(Regions.RegionCount, 128);
      EXPECT_NE(test_host::console().find("Out of Memory"), std::string::npos);
      EXPECT_EQ(App.ResultImage[0], 7);  // destination not written
      EXPECT_EQ(next_selected(125), 126);
    }
  }
}

// With the display on, the trace draws each contour pixel it passes in
// grey 128 over the binary picture; an analysis cut short by the label
// limit leaves that picture in the window (a whole one replaces it with
// the contour picture). Tiny regions, so that every pixel is on a contour.
TEST(RegionAnalysis, CutShortWithTheDisplayOnTheWindowShowsTheTracedContours) {
  reset_regions(true);
  Plane p = uniform(0);
  int made = 0;
  for (int y = 2; y < 126 && made < 125; y += 3)
    for (int x = 2; x + 1 < 126 && made < 125; x += 4, ++made) rect(p, x, y, x + 1, y);
  test_host::type(" ");
  ASSERT_EQ(analyse(p), 1);
  ASSERT_EQ(Regions.RegionCount, 128);   // the limit reached
  for (int y = 0; y < kPlaneSide; ++y)
    for (int x = 0; x < kPlaneSide; ++x)
      ASSERT_EQ(screen_at(192 + x, 20 + y), p[y * kPlaneSide + x] ? 128 / 4 : 0) << x << ", " << y;
}

TEST(RegionAnalysis, WorkAreaAwayFromTheEdgeHasItsBorderForced) {
  reset_regions();
  Plane p = uniform(0);
  rect(p, 30, 30, 49, 45);     // bright block crossing the work area's left border
  rect(p, 70, 50, 72, 52);     // a square inside it
  // The order is first row, end row, first column, end column, with the ends exclusive: rows 25 to
  // 79 and columns 40 to 99.
  App.WorkArea = {25, 80, 40, 100};
  ASSERT_EQ(analyse(p), 1);
  EXPECT_EQ(Regions.FrameColour, 0);
  ASSERT_EQ(Regions.RegionCount, 5);
  // The block's part in the area, less the forced column 40.
  EXPECT_EQ(region(3).area, 9 * 16);
  expect_box(region(3), {41, 49, 30, 45});
  EXPECT_EQ(region(4).area, 9);
  const RegionRecord& root = region(2);
  expect_box(root, {40, 99, 25, 79});
  // The forced border belongs to the root, so the sum starts from the whole area: 55 rows * 60
  // columns = 3300, less 144 and 9, is 3147.
  EXPECT_EQ(root.area, 55 * 60 - 144 - 9);

  // A work area whose top-left pixel is bright makes the frame bright.
  reset_regions();
  App.WorkArea = {32, 40, 35, 45};
  ASSERT_EQ(analyse(p), 1);
  EXPECT_EQ(Regions.FrameColour, 1);
  EXPECT_EQ(region(2).colour, 1);
}

// In place or not, the result and the ScratchPlane (the binary picture)
// are 0 outside the work area whatever they held, also for areas one row or
// column short of the whole plane on each side.
TEST(RegionAnalysis, InPlaceResultIsZeroOutsideTheWorkArea) {
  const WorkAreaRect areas[] = {{30, 60, 30, 60}, {1, 128, 0, 128}, {0, 127, 0, 128},
                                {0, 128, 1, 128}, {0, 128, 0, 127}, {0, 128, 0, 128}};
  for (const WorkAreaRect& wa : areas) {
    SCOPED_TRACE(area_name(wa));
    reset_regions();
    Plane p = uniform(200);
    rect(p, 40, 40, 44, 44, 0);
    std::memset(App.ScratchPlane, 9, kPlaneBytes);
    App.WorkArea = wa;
    ASSERT_EQ(contour(App.LeftWindow, p.data(), p.data(), "128"), 1);
    for (int y = 0; y < kPlaneSide; ++y)
      for (int x = 0; x < kPlaneSide; ++x) {
        const int v = p[y * kPlaneSide + x], shown = App.ScratchPlane[y * kPlaneSide + x];
        const bool square = x >= 40 && x <= 44 && y >= 40 && y <= 44;
        if (!inside(wa, x, y)) {
          ASSERT_EQ(v, 0) << x << "," << y;
          ASSERT_EQ(shown, 0) << x << "," << y;
          continue;
        }
        ASSERT_EQ(shown, square ? 0 : 255) << x << "," << y;
        if (square && (x == 40 || x == 44 || y == 40 || y == 44)) ASSERT_EQ(v, 3);
        else ASSERT_EQ(v, 255) << x << "," << y;
      }
  }
}

// The two kinds of failure treat the earlier result differently. A bad threshold is refused before
// the table is touched, so the old regions stay valid; missing working memory leaves RegionsExist
// at 0 and next_selected finds nothing.
TEST(RegionAnalysis, BadThresholdAndMissingMemoryChangeNothing) {
  reset_regions();
  Plane p = uniform(0);
  rect(p, 5, 5, 8, 8);
  ASSERT_EQ(analyse(p), 1);
  EXPECT_EQ(analyse(p, ""), 0);
  EXPECT_EQ(Regions.RegionsExist, 1);
  test_host::type(" ");
  EXPECT_EQ(analyse(p, "256"), 0);
  EXPECT_NE(test_host::console().find("Invalid threshold value (Use 0-255)"), std::string::npos);
  EXPECT_EQ(Regions.RegionsExist, 1);
  EXPECT_EQ(Regions.RegionCount, 4);

  test_host::console().clear();
  heap_set_limit(heap_in_use() + kPlaneBytes + 100);  // one plane, not two
  test_host::type(" ");
  EXPECT_EQ(analyse(p), 0);
  EXPECT_NE(test_host::console().find("Not Enough Memory"), std::string::npos);
  EXPECT_EQ(Regions.RegionsExist, 0);
  EXPECT_EQ(next_selected(0), -1);
  heap_set_limit(0);
}

TEST(RegionAnalysis, NoMemoryForARecordEndsWithOutOfMemory) {
  reset_regions();
  Plane p = uniform(0);
  rect(p, 5, 5, 8, 8);
  // Both shapes start on row 5, so the scan reaches the second one when it has passed just the top
  // row of the first.
  rect(p, 20, 5, 28, 8);
  // Enough for the two working planes and two records, the root and the first square. The few
  // spare bytes are too small for a third record.
  heap_set_limit(heap_in_use() + 2 * kPlaneBytes + 2 * sizeof(RegionRecord) + 16);
  test_host::type(" ");
  EXPECT_EQ(analyse(p), 1);
  heap_set_limit(0);
  EXPECT_NE(test_host::console().find("Out of Memory"), std::string::npos);
  EXPECT_EQ(Regions.RegionsExist, 1);
  EXPECT_EQ(Regions.RegionCount, 4);  // the root and the first square
  EXPECT_EQ(region(3).perimeter, 12);  // traced whole; its area only as far as the scan came
}

TEST(RegionAnalysis, NextSelectedSkipsClearedRegions) {
  reset_regions();
  Plane p = uniform(0);
  for (int i = 0; i < 4; ++i) rect(p, 10 + 10 * i, 10, 13 + 10 * i, 13);
  ASSERT_EQ(analyse(p), 1);
  ASSERT_EQ(Regions.RegionCount, 7);
  Regions.RegionTable[4]->selected = 0;
  Regions.RegionTable[5]->selected = 0;
  EXPECT_EQ(next_selected(2), 3);
  // Labels 4 and 5 are cleared, so the search from 3 goes on to 6. The search starts after the
  // given label, which is why 6 itself gives -1.
  EXPECT_EQ(next_selected(3), 6);
  EXPECT_EQ(next_selected(6), -1);
  // A new analysis selects every region again.
  ASSERT_EQ(analyse(p), 1);
  EXPECT_EQ(next_selected(3), 4);
}

// ---- Property check against flood-filled components ----

namespace {

// The start values of the box lie outside the plane, so the first pixel sets all four sides. size
// includes the pixels that were flipped and filled counts them, so their difference is the area
// that the scan should report. Only the frame's component keeps parent -1.
struct Component { int colour = 0, size = 0, filled = 0, minx = 999, maxx = -1, miny = 999, maxy = -1; int parent = -1, children = 0; };

// Calls f(offset) for every pixel of the work area.
template <class F>
void each_pixel(const WorkAreaRect& wa, F f) {
  // Row by row from the top-left corner. components relies on this order: its first component is
  // the one that holds the corner pixel, so index 0 is the frame's.
  for (int y = wa.first_row; y < wa.end_row; ++y)
    for (int x = wa.first_col; x < wa.end_col; ++x) f(y * 128 + x);
}

// Components of a binary plane inside the work area: 8-connected for the
// colour other than `frame`, 4-connected for `frame`. id gets each pixel's
// component (only work-area pixels are written).
void components(const std::vector<uint8_t>& bin, const WorkAreaRect& wa, int frame,
                std::vector<int>& id, std::vector<Component>& out) {
  // The four edge neighbours come first and the diagonals after them, so stopping at 4 gives
  // 4-connectivity with the same table.
  static constexpr int dx[8] = {0, 1, 0, -1, -1, 1, 1, -1}, dy[8] = {-1, 0, 1, 0, -1, -1, 1, 1};
  id.resize(kPlaneBytes);
  // -1 means not yet visited. The vectors are reused between calls, so pixels outside the work
  // area may hold ids of an earlier pattern and must not be read.
  each_pixel(wa, [&](int p) { id[p] = -1; });
  std::vector<int> stack;
  each_pixel(wa, [&](int start) {
    if (id[start] >= 0) return;
    const int c = bin[start];
    const int n = static_cast<int>(out.size());
    out.push_back({});
    out.back().colour = c;
    stack.assign(1, start);
    // Pixels get their id when they are pushed, not when they are popped, so none enters the stack
    // twice.
    id[start] = n;
    while (!stack.empty()) {
      const int q = stack.back();
      stack.pop_back();
      const int qx = q & 127, qy = q >> 7;
      Component& k = out[n];
      ++k.size;
      k.minx = std::min(k.minx, qx); k.maxx = std::max(k.maxx, qx);
      k.miny = std::min(k.miny, qy); k.maxy = std::max(k.maxy, qy);
      for (int i = 0; i < (c == frame ? 4 : 8); ++i) {
        const int nx = qx + dx[i], ny = qy + dy[i];
        // The bounds test has to come first: it keeps the lookups from running off the plane or
        // meeting stale ids.
        if (!inside(wa, nx, ny) || id[ny * 128 + nx] >= 0 || bin[ny * 128 + nx] != c) continue;
        id[ny * 128 + nx] = n;
        stack.push_back(ny * 128 + nx);
      }
    }
  });
}

// Analyses one binary pattern (work area border already forced, zero
// outside) and checks every region against the components of the pattern
// after the isolated pixels are filled.
void check_pattern(const std::vector<uint8_t>& pattern, const WorkAreaRect& wa, const std::string& what) {
  SCOPED_TRACE(what);
  const int frame = pattern[wa.first_row * 128 + wa.first_col];
  // region_scan is called directly below, without contour, so the frame colour must be set here.
  Regions.FrameColour = static_cast<int16_t>(frame);
  App.WorkArea = wa;

  // Single-pixel components other than the frame's are what the scan fills.
  static std::vector<int> first_id, id;
  std::vector<Component> first, comp;
  components(pattern, wa, frame, first_id, first);
  static std::vector<uint8_t> expect, filled, binary, labels;
  expect = pattern;
  filled.assign(kPlaneBytes, 0);
  each_pixel(wa, [&](int p) {
    // Index 0 is left out because the frame's component is not filled. The flips are all decided
    // from the untouched pattern, so one fill cannot bring about another.
    if (first_id[p] > 0 && first[first_id[p]].size == 1) {
      expect[p] ^= 1;
      filled[p] = 1;
    }
  });
  // Found again after the fills, because a flipped pixel joins the components around it: a
  // one-pixel hole becomes part of its square.
  components(expect, wa, frame, id, comp);
  each_pixel(wa, [&](int p) { if (filled[p]) ++comp[id[p]].filled; });
  // Containment: neighbouring components of the other colour form a tree
  // rooted at the frame's component; walk it breadth first.
  std::vector<std::vector<int>> adj(comp.size());
  // Looking right and down is enough to meet each pair of edge neighbours once, and both
  // directions are entered. Edge neighbours of equal colour share a component, so different ids
  // mean different colours. Repeated entries do no harm, as seen lets each component into the walk
  // once.
  each_pixel(wa, [&](int p) {
    const int x = p & 127, y = p >> 7, a = id[p];
    if (x + 1 < wa.end_col && id[p + 1] != a) { adj[a].push_back(id[p + 1]); adj[id[p + 1]].push_back(a); }
    if (y + 1 < wa.end_row && id[p + 128] != a) { adj[a].push_back(id[p + 128]); adj[id[p + 128]].push_back(a); }
  });
  std::vector<int> order{0};
  std::vector<bool> seen(comp.size(), false);
  seen[0] = true;
  // order grows while it is walked, so the loop uses an index and reads the size again on each
  // round.
  for (std::size_t i = 0; i < order.size(); ++i)
    for (int nb : adj[order[i]])
      if (!seen[nb]) {
        seen[nb] = true;
        comp[nb].parent = order[i];
        ++comp[order[i]].children;
        order.push_back(nb);
      }
  ASSERT_EQ(order.size(), comp.size());

  // The scan writes into both planes: binary receives its marks, and labels keeps 255 wherever no
  // contour passes.
  binary = pattern;
  labels.assign(kPlaneBytes, 255);
  const int ok = region_scan(0, binary.data(), labels.data());
  // comp[0] is the root, which takes none of the 124 labels. Beyond that limit the scan must fail,
  // and the unfinished table is not compared.
  const int regions = static_cast<int>(comp.size()) - 1;
  if (regions > 124) {
    EXPECT_EQ(ok, 0);
    return;
  }
  ASSERT_EQ(ok, 1);
  ASSERT_EQ(Regions.RegionCount, 3 + regions);

  // Each component carries the label of exactly one region on its contour,
  // and the scan leaves the plane with the final colours, marks resolved.
  std::vector<int> label_of(comp.size(), -1);
  bool same = true, one_label = true;
  each_pixel(wa, [&](int p) {
    if (labels[p] != 255) {
      if (label_of[id[p]] < 0) label_of[id[p]] = labels[p];
      one_label = one_label && label_of[id[p]] == labels[p];
    }
    int v = binary[p];
    // 0 and 1 are plain colours; larger values lead to a region, whose colour then counts. Values
    // from 128 up are first lowered by 125 until they fit the table: 128 becomes 3.
    if (v >= 2) {
      while (v >= 128) v -= 125;
      v = Regions.RegionTable[v]->colour;
    }
    same = same && v == expect[p];
  });
  ASSERT_TRUE(one_label) << "two labels in one component";
  ASSERT_TRUE(same) << "the scan's plane differs from the filled pattern";
  // The frame's component is matched with the root by rule, as no contour label is needed for it.
  label_of[0] = 2;
  std::vector<bool> used(128, false);
  for (std::size_t k = 0; k < comp.size(); ++k) {
    ASSERT_GE(label_of[k], 2) << "component " << k << " has no region";
    // Together with the single label per component above, this makes the match one to one.
    ASSERT_FALSE(used[label_of[k]]);
    used[label_of[k]] = true;
    const RegionRecord& r = *Regions.RegionTable[label_of[k]];
    const Component& c = comp[k];
    EXPECT_EQ(r.colour, c.colour);
    EXPECT_EQ(r.area, c.size - c.filled) << "label " << label_of[k];
    EXPECT_EQ(r.holes, c.children) << "label " << label_of[k];
    if (k > 0) {
      EXPECT_EQ(r.parent, Regions.RegionTable[label_of[c.parent]]);
      EXPECT_EQ(r.minx, c.minx); EXPECT_EQ(r.maxx, c.maxx);
      EXPECT_EQ(r.miny, c.miny); EXPECT_EQ(r.maxy, c.maxy);
    }
  }
}

std::vector<uint8_t> framed(const WorkAreaRect& wa, int frame) {
  std::vector<uint8_t> p(kPlaneBytes, 0);
  for (int y = wa.first_row; y < wa.end_row; ++y)
    for (int x = wa.first_col; x < wa.end_col; ++x) p[y * 128 + x] = static_cast<uint8_t>(frame);
  return p;
}

}  // namespace

TEST(RegionAnalysisProperty, EveryFourByFourPatternMatchesItsComponents) {
  reset_regions();
  const WorkAreaRect wa{3, 9, 5, 11};  // 6 x 6: a 4 x 4 inside the forced border
  for (int frame : {0, 1})
    for (int bits = 0; bits < (1 << 16); ++bits) {
      std::vector<uint8_t> p = framed(wa, frame);
      // Bit i goes to row 4 + i / 4 and column 6 + i % 4, so bit 5 is row 5, column 7. The ring
      // around these sixteen pixels keeps the frame colour that check_pattern reads from the
      // corner.
      for (int i = 0; i < 16; ++i) p[(4 + i / 4) * 128 + 6 + i % 4] = static_cast<uint8_t>((bits >> i) & 1);
      check_pattern(p, wa, "frame " + std::to_string(frame) + " bits " + std::to_string(bits));
      // An assertion in check_pattern leaves only that function, so this stops the 131072 patterns
      // at the first one that fails.
      if (::testing::Test::HasFailure()) return;
    }
}

TEST(RegionAnalysisProperty, RandomPatternsMatchTheirComponents) {
  reset_regions();
  // density is the chance of a 1 for each pixel, and smooth is the number of majority passes over
  // the noise.
  struct Kind { WorkAreaRect wa; double density; int smooth; };
  const std::vector<Kind> kinds = {
      {{0, 12, 0, 12}, 0.5, 0},  {{10, 22, 40, 54}, 0.3, 0}, {{60, 72, 100, 112}, 0.7, 0},
      {{0, 40, 0, 40}, 0.5, 2},  {{0, 128, 0, 128}, 0.5, 5}, {{20, 90, 7, 121}, 0.45, 3},
  };
  for (std::size_t k = 0; k < kinds.size(); ++k)
    for (unsigned seed = 1; seed <= 150; ++seed) {
      const Kind& kind = kinds[k];
      // The factor 977 exceeds the number of kinds, so each pair of seed and kind starts a
      // generator of its own.
      std::mt19937 gen(seed * 977 + static_cast<unsigned>(k));
      std::bernoulli_distribution bit(kind.density);
      std::vector<uint8_t> p(kPlaneBytes, 0);
      for (int y = kind.wa.first_row; y < kind.wa.end_row; ++y)
        for (int x = kind.wa.first_col; x < kind.wa.end_col; ++x) p[y * 128 + x] = bit(gen) ? 1 : 0;
      // Majority smoothing grows blobs with holes and thin necks.
      for (int s = 0; s < kind.smooth; ++s) {
        // The counts read the old plane while the results go to a copy; writing in place would let
        // pixels already smoothed sway their neighbours.
        std::vector<uint8_t> q = p;
        for (int y = kind.wa.first_row + 1; y + 1 < kind.wa.end_row; ++y)
          for (int x = kind.wa.first_col + 1; x + 1 < kind.wa.end_col; ++x) {
            int n = 0;
            for (int dy = -1; dy <= 1; ++dy)
              for (int dx = -1; dx <= 1; ++dx) n += p[(y + dy) * 128 + x + dx];
            // Five of the nine pixels, the middle one included, are a majority.
            q[y * 128 + x] = n >= 5 ? 1 : 0;
          }
        p = q;
      }
      // The border is forced after the smoothing, because check_pattern needs it in one colour.
      // The corner is read before the loops overwrite the edges.
      const int frame = p[kind.wa.first_row * 128 + kind.wa.first_col];
      for (int x = kind.wa.first_col; x < kind.wa.end_col; ++x) {
        p[kind.wa.first_row * 128 + x] = static_cast<uint8_t>(frame);
        p[(kind.wa.end_row - 1) * 128 + x] = static_cast<uint8_t>(frame);
      }
      for (int y = kind.wa.first_row; y < kind.wa.end_row; ++y) {
        p[y * 128 + kind.wa.first_col] = static_cast<uint8_t>(frame);
        p[y * 128 + kind.wa.end_col - 1] = static_cast<uint8_t>(frame);
      }
      check_pattern(p, kind.wa, "kind " + std::to_string(k) + " seed " + std::to_string(seed));
      if (::testing::Test::HasFailure()) return;
    }
}

TEST(RegionAnalysis, AnyImageAndWorkAreaEndsWithATableInsideTheArea) {
  // These include a single pixel, one row, one column and a 2 x 2 area, which have no interior
  // within the forced border.
  const std::vector<WorkAreaRect> areas = {{5, 6, 5, 6},   {0, 1, 0, 128},  {0, 128, 64, 65}, {10, 12, 10, 12},
                                           {10, 13, 7, 10}, {0, 128, 0, 128}, {1, 127, 3, 125}, {100, 128, 0, 9}};
  for (unsigned seed = 1; seed <= 30; ++seed)
    for (const WorkAreaRect& wa : areas) {
      reset_regions();
      std::mt19937 gen(seed);
      Plane p(kPlaneBytes);
      const int spread = 1 + static_cast<int>(gen() % 4);  // from fine noise to coarse blocks
      for (int y = 0; y < kPlaneSide; ++y)
        for (int x = 0; x < kPlaneSide; ++x)
          p[y * 128 + x] = (x / spread + y / spread) % 3 == 0 ? static_cast<uint8_t>(gen() & 255) : p[0];
      App.WorkArea = wa;
      test_host::type(" ");  // for "Out of Memory" when the label limit is reached
      ASSERT_EQ(analyse(p, std::to_string(gen() % 256).c_str()), 1) << area_name(wa);
      ASSERT_GE(Regions.RegionCount, 3);
      // A count of 128 is allowed: it is what an analysis stopped by the label limit leaves, as
      // the test of that limit shows.
      ASSERT_LE(Regions.RegionCount, 128);
      for (int label = 3; label < Regions.RegionCount; ++label) {
        const RegionRecord& r = region(label);
        EXPECT_TRUE(inside(wa, r.minx, r.miny) && inside(wa, r.maxx, r.maxy)) << area_name(wa) << " label " << label;
        EXPECT_GT(r.perimeter, 0);
      }
    }
}
