// Burns line extraction: the slope table, the fitted directions, the
// labelling against connected components, the votes, and whole runs on
// drawn images checked on the screen (segments in grey 255 on black) and
// in the messages.
#include <cmath>
#include <random>

#include "core/line_table.h"
#include "display/window_table.h"
#include "ops/burns.h"
#include "ops/burns_fit.h"
#include "ops/burns_label.h"
#include "ops_fixture.h"

using namespace ops_test;

namespace {

// Source 200 right of column 64 (inclusive) above row `rows`, 50 elsewhere.
Plane step_edge(int rows) {
  Plane p = uniform(50);
  for (int y = 0; y < rows; ++y)
    for (int x = 64; x < kPlaneSide; ++x) p[y * kPlaneSide + x] = 200;
  return p;
}

// Colour indexes of the RightWindow on the VGA screen (grey / 4).
std::vector<int> right_window() {
  std::vector<int> w(kPlaneBytes);
  for (int y = 0; y < kPlaneSide; ++y)
    for (int x = 0; x < kPlaneSide; ++x) w[y * kPlaneSide + x] = screen_at(192 + x, 20 + y);
  return w;
}

int lit(const std::vector<int>& w) {
  int n = 0;
  for (int v : w) n += v != 0;
  return n;
}

}  // namespace

TEST(BurnsSlopeTable, RowsAreRoundedTangentsOfTwiceTheAngle) {
  EXPECT_EQ(SlopeTable[0], 8);
  EXPECT_EQ(SlopeTable[1], 23);
  EXPECT_EQ(SlopeTable[50], 935);
  EXPECT_EQ(SlopeTable[51], 960);
  EXPECT_EQ(SlopeTable[127], 255499);
  for (int c = 0; c < 128; ++c)
    EXPECT_EQ(SlopeTable[c], std::lround(1000.0 * std::tan(2.0 * std::atan((c + 0.5) / 128.0)))) << c;
}

TEST(BurnsFit, DirectionFollowsTheSignsOfAAndB) {
  struct Case { int32_t a, b; int dx, dy; };
  const Case cases[] = {
      {1000, 1000, 128, 53},   {-1000, 1000, 128, -53}, {1000, -1000, 53, 128}, {-1000, -1000, 53, -128},
      {0, 500, 128, 0},        {0, -500, 0, 128},       {300, 0, 128, 128},     {-300, 0, 128, -128},
      {32767, 1, 128, 128},    {1, 32767, 128, 0},
  };
  for (const Case& c : cases) {
    int dx = -1, dy = -1;
    burns_direction(c.a, c.b, &dx, &dy);
    EXPECT_EQ(dx, c.dx) << c.a << "," << c.b;
    EXPECT_EQ(dy, c.dy) << c.a << "," << c.b;
  }
}

// Two pixels share a label exactly when a path of strong pixels of the same
// code, moving up, down, left or right, joins them.
TEST(BurnsLabelling, LabelsAreTheFourConnectedRunsOfEqualCode) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    system_state::reset(false);
    App.WorkArea = {3, 43, 5, 45};
    std::mt19937 gen(seed);
    std::vector<uint8_t> magnitude(kPlaneBytes, 0), codes(kPlaneBytes, 0x88);
    for (int y = 4; y < 43; ++y)
      for (int x = 6; x < 45; ++x) {
        const bool strong = gen() % 5 != 0;
        magnitude[y * 128 + x] = strong ? 40 : 3;
        codes[y * 128 + x] = strong ? static_cast<uint8_t>((gen() % 2) * 16 + gen() % 2 + 2) : 0x88;
      }
    std::vector<int16_t> labels(kPlaneBytes, 0), parent(kBurnsParents, 0);
    for (int shift : {0, 4}) {
      int bound = 0;
      const int first = shift ? 3000 : 1;
      ASSERT_EQ(burns_label(magnitude.data(), codes.data(), shift, first, labels.data(), parent.data(), &bound),
                BurnsStatus::Ok);
      // Components by flood fill.
      std::vector<int> comp(kPlaneBytes, -1);
      int ncomp = 0;
      for (int y = 4; y < 43; ++y)
        for (int x = 6; x < 45; ++x) {
          const int p = y * 128 + x;
          if (magnitude[p] < 6 || comp[p] >= 0) continue;
          std::vector<int> stack{p};
          comp[p] = ncomp;
          while (!stack.empty()) {
            const int q = stack.back();
            stack.pop_back();
            for (int d : {-128, 128, -1, 1}) {
              const int r = q + d, rx = r & 127, ry = r >> 7;
              if (ry < 4 || ry >= 43 || rx < 6 || rx >= 45 || comp[r] >= 0 || magnitude[r] < 6) continue;
              if (((codes[r] >> shift) & 15) != ((codes[q] >> shift) & 15)) continue;
              comp[r] = ncomp;
              stack.push_back(r);
            }
          }
          ++ncomp;
        }
      std::vector<int> label_of_comp(ncomp, -1), comp_of_label(10000, -1);
      for (int y = 4; y < 43; ++y)
        for (int x = 6; x < 45; ++x) {
          const int p = y * 128 + x;
          if (comp[p] < 0) {
            ASSERT_EQ(labels[p], 0);
            continue;
          }
          ASSERT_GE(labels[p], first);
          ASSERT_LE(labels[p], bound);
          if (label_of_comp[comp[p]] < 0) label_of_comp[comp[p]] = labels[p];
          ASSERT_EQ(label_of_comp[comp[p]], labels[p]) << "seed " << seed << " one run, two labels";
          if (comp_of_label[labels[p]] < 0) comp_of_label[labels[p]] = comp[p];
          ASSERT_EQ(comp_of_label[labels[p]], comp[p]) << "seed " << seed << " two runs, one label";
        }
    }
  }
}

TEST(BurnsSelection, SevenPixelRegionNeedsThreeVotes) {
  for (int votes_for_a : {2, 3}) {
    system_state::reset(false);
    App.WorkArea = {0, 2, 0, 21};  // inner pixels: row 1, columns 1..20
    std::vector<int16_t> l1(kPlaneBytes, 0), l2(kPlaneBytes, 0);
    // Region 1 (partition 1) covers columns 1..7, region 2 the rest. In
    // partition 2 the first pixels of region 1 form the small region 3,
    // everything else region 4; each pixel votes for its larger region.
    for (int x = 1; x <= 20; ++x) {
      l1[128 + x] = x <= 7 ? 1 : 2;
      l2[128 + x] = x <= votes_for_a ? 3 : 4;
    }
    std::vector<int16_t> size(5, 0), votes(5, 0), start(kBurnsMaxKept + 1, 0), count(kBurnsMaxKept + 1, 0);
    int kept = 0;
    ASSERT_EQ(burns_select(l1.data(), l2.data(), 4, size.data(), votes.data(), start.data(), count.data(), &kept),
              BurnsStatus::Ok);
    EXPECT_EQ(votes[1], votes_for_a);
    EXPECT_EQ(size[1] > 0, votes_for_a == 3);  // 3 of 7 is enough
    EXPECT_EQ(size[2], 0);                     // no votes
    EXPECT_EQ(size[3], 0);                     // too small
    ASSERT_GT(size[4], 0);
    EXPECT_EQ(kept, votes_for_a == 3 ? 2 : 1);
    EXPECT_EQ(start[1], 1);
  }
}

TEST(Burns, UniformImageLeavesTheWindowBlack) {
  system_state::reset(true);
  fill(App.RightWindow, 40);
  const Plane flat = uniform(90);
  std::memset(App.ScratchPlane, 0x11, kPlaneBytes);  // leftovers of an earlier command
  EXPECT_EQ(burns(App.RightWindow, flat.data(), App.ResultImage), 1);
  EXPECT_EQ(lit(right_window()), 0);
  EXPECT_EQ(copy_of(App.ResultImage), uniform(0));  // the partition-2 picture: no orientation anywhere
}

TEST(Burns, VerticalStepEdgeGivesOneSegmentDownColumn64) {
  system_state::reset(true);
  const Plane edge = step_edge(128);
  EXPECT_EQ(burns(App.RightWindow, edge.data(), App.ResultImage), 1);
  const std::vector<int> w = right_window();
  for (int y = 0; y < kPlaneSide; ++y)
    for (int x = 0; x < kPlaneSide; ++x)
      ASSERT_EQ(w[y * 128 + x], x == 64 && y >= 1 ? 63 : 0) << x << "," << y;
  // The destination keeps the partition-2 picture: code 0 (grey 16) on the edge.
  EXPECT_EQ(App.ResultImage[10 * 128 + 64], 16);
  EXPECT_EQ(App.ResultImage[10 * 128 + 30], 0);
}

TEST(Burns, SixPixelRegionIsDroppedAndSevenKept) {
  for (int pixels : {6, 7}) {
    system_state::reset(true);
    const Plane edge = step_edge(pixels + 1);
    burns(App.RightWindow, edge.data(), App.ResultImage);
    const std::vector<int> w = right_window();
    for (int y = 1; y <= pixels; ++y) EXPECT_EQ(w[y * 128 + 64], pixels == 7 ? 63 : 0) << pixels << " row " << y;
    EXPECT_EQ(w[(pixels + 2) * 128 + 64], 0);
    // The horizontal edge of the step survives in both cases.
    EXPECT_EQ(w[(pixels + 1) * 128 + 100], 63);
  }
}

TEST(Burns, EdgeBelowTheFirstRowIsFoundOnRowOne) {
  system_state::reset(true);
  // The first row has no gradient of its own: the edge between rows 0 and
  // 1 shows as a segment along row 1.
  Plane p = uniform(50);
  for (int x = 0; x < kPlaneSide; ++x) p[x] = 200;
  burns(App.RightWindow, p.data(), App.ResultImage);
  const std::vector<int> w = right_window();
  EXPECT_EQ(lit(w), 127);  // row 1, columns 1..127
  for (int x = 1; x < 128; ++x) EXPECT_EQ(w[128 + x], 63);
}

TEST(Burns, HeavyTextureEndsAfterTheOrientationPictures) {
  system_state::reset(true);
  const Plane noise = random_plane(7);
  test_host::type(" ");
  const std::size_t before = heap_in_use();
  EXPECT_EQ(burns(App.RightWindow, noise.data(), App.ResultImage), 1);
  EXPECT_EQ(heap_in_use(), before);
  // The box is gone; the window shows the partition-1 picture.
  const std::vector<int> w = right_window();
  int pictured = 0;
  for (int y = 1; y < 128; ++y)
    for (int x = 1; x < 128; ++x) {
      const int code = App.ScratchPlane[y * 128 + x] & 15;
      pictured += w[y * 128 + x] == burns_code_grey(code) / 4;
    }
  EXPECT_EQ(pictured, 127 * 127);

  system_state::reset(false);
  test_host::type(" ");
  burns(App.RightWindow, noise.data(), App.ResultImage);
  EXPECT_NE(test_host::console().find("Too much texture in image"), std::string::npos);
  EXPECT_EQ(copy_of(App.ResultImage), uniform(0));  // display off: the destination is not written
}

TEST(Burns, MissingMemoryFreesEverythingAndSaysSo) {
  // Failing in the first group of tables, in the labels, in the size table.
  const std::size_t first = kPlaneBytes + 2 * 10000 + 2 * 2 * 2048;
  const std::size_t second = 2 * 2 * kPlaneBytes + 2 * 10000;
  const std::size_t limits[] = {100, first + 100, first + second + 2};
  for (std::size_t extra : limits) {
    system_state::reset(false);
    const Plane edge = step_edge(128);
    const std::size_t before = heap_in_use();
    heap_set_limit(before + extra);
    test_host::type(" ");
    burns(App.RightWindow, edge.data(), App.ResultImage);
    heap_set_limit(0);
    EXPECT_EQ(heap_in_use(), before);
    EXPECT_NE(test_host::console().find("Not Enough Memory for Burns"), std::string::npos) << extra;
  }
}

TEST(Burns, AnyImageAndWorkAreaEndsCleanly) {
  const std::vector<WorkAreaRect> areas = {{5, 6, 5, 6}, {0, 1, 0, 128}, {0, 128, 64, 66}, {10, 12, 10, 12},
                                           {0, 128, 0, 128}, {1, 127, 3, 125}, {100, 128, 0, 20}};
  for (unsigned seed = 1; seed <= 12; ++seed)
    for (const WorkAreaRect& wa : areas) {
      system_state::reset(true);
      std::mt19937 gen(seed);
      Plane p(kPlaneBytes);
      const int block = 1 << (gen() % 5);  // noise, or blocks of 2 to 16 pixels
      for (int y = 0; y < kPlaneSide; ++y)
        for (int x = 0; x < kPlaneSide; ++x)
          p[y * 128 + x] = (x % block || y % block) ? p[(y - y % block) * 128 + x - x % block]
                                                    : static_cast<uint8_t>(gen() & 255);
      App.WorkArea = wa;
      test_host::type(" ");
      const std::size_t before = heap_in_use();
      EXPECT_EQ(burns(App.RightWindow, p.data(), App.ResultImage), 1) << area_name(wa);
      EXPECT_EQ(heap_in_use(), before);
    }
}

// The segment table holds exactly what is drawn: the segments drawn again
// from it on a black window give the window the extraction left, and a run
// with the display off keeps the same segments.
TEST(Burns, SegmentTableHoldsTheDrawnSegments) {
  int segments = 0;
  for (unsigned seed = 1; seed <= 8; ++seed) {
    std::mt19937 gen(seed);
    Plane p(kPlaneBytes);
    const int block = 8 << (seed % 2);   // blocks of 8 or 16 pixels: many straight edges
    for (int y = 0; y < kPlaneSide; ++y)
      for (int x = 0; x < kPlaneSide; ++x)
        p[y * 128 + x] = (x % block || y % block) ? p[(y - y % block) * 128 + x - x % block]
                                                  : static_cast<uint8_t>(gen() & 255);
    system_state::reset(true);
    ASSERT_EQ(burns(App.RightWindow, p.data(), App.ResultImage), 1);
    const std::vector<int> drawn = right_window();
    ASSERT_GT(Lines.count, 0) << "seed " << seed;
    const std::vector<LineSegment> kept(Lines.lines, Lines.lines + Lines.count);
    fill(App.RightWindow, 0);
    for (const LineSegment& l : kept) dline(App.RightWindow, l.y1, l.x1, l.y2, l.x2, 255);
    EXPECT_EQ(right_window(), drawn) << "seed " << seed;
    segments += Lines.count;

    system_state::reset(false);
    ASSERT_EQ(burns(App.RightWindow, p.data(), App.ResultImage), 1);
    ASSERT_EQ(Lines.count, static_cast<int>(kept.size())) << "seed " << seed;
    for (std::size_t i = 0; i < kept.size(); ++i) {
      const LineSegment& l = Lines.lines[i];
      EXPECT_TRUE(l.x1 == kept[i].x1 && l.y1 == kept[i].y1 && l.x2 == kept[i].x2 && l.y2 == kept[i].y2) << i;
    }
  }
  EXPECT_GT(segments, 40);
}

// A new extraction starts an empty table: a flat image leaves no segment.
TEST(Burns, EachExtractionReplacesTheSegments) {
  system_state::reset(false);
  const Plane edge = step_edge(128);
  burns(App.RightWindow, edge.data(), App.ResultImage);
  ASSERT_EQ(Lines.count, 1);
  EXPECT_TRUE(Lines.lines[0].x1 == 64 && Lines.lines[0].x2 == 64) << Lines.lines[0].x1 << " " << Lines.lines[0].x2;
  const Plane flat = uniform(90);
  burns(App.RightWindow, flat.data(), App.ResultImage);
  EXPECT_EQ(Lines.count, 0);
  EXPECT_EQ(Lines.LinesExist, 1);
}
