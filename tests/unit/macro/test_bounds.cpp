// The numeric bounds of the macro statements and of the find condition, each
// at the bound and one past it on both sides: one table per statement.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/region_table.h"
#include "macro_fixture.h"

using namespace macro_test;

namespace {

class Bounds : public MacroTest {
 protected:
  // One buffer holding `plane`, results into the right window.
  void load(const std::vector<uint8_t>& plane) {
    free_ring();
    ASSERT_EQ(newbuffer(), 1);
    std::memcpy(Ring.current->plane, plane.data(), kPlaneBytes);
    Ring.current->state = 1;
    namebuffer("SRC.IM");
    std::memset(App.ResultImage, 7, kPlaneBytes);
  }
  int result_count(int value) const { return static_cast<int>(std::count(App.ResultImage, App.ResultImage + kPlaneBytes, value)); }
};

// Dark ground, a 10 x 10 block of 255 and a 10 x 10 block of 1: the
// levels that tell 0, 1, 254 and 255 apart.
std::vector<uint8_t> two_blocks() {
  std::vector<uint8_t> p(kPlaneBytes, 0);
  for (int y = 10; y < 20; ++y)
    for (int x = 10; x < 20; ++x) {
      p[y * kPlaneSide + x] = 255;
      p[(y + 30) * kPlaneSide + x + 30] = 1;
    }
  return p;
}

const char* const kBadLevel = "Invalid threshold value (Use 0-255)";

TEST_F(Bounds, SetWindowTakesStartsFromZeroAndEndsUpTo128) {
  struct Case {
    const char* numbers;
    bool accepted;
  } cases[] = {
      {"0 0 128 128", true},     {"-1 0 128 128", false},   {"0 -1 128 128", false},  {"1 1 128 128", true},
      {"0 0 129 128", false},    {"0 0 128 129", false},    {"0 0 127 127", true},    {"127 127 128 128", true},
      {"128 0 128 128", false},  {"0 128 128 128", false},  {"5 6 6 7", true},        {"5 6 5 7", false},
      {"5 6 6 6", false},        {"6 6 5 7", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.numbers);
    reset_state();
    App.WorkArea = WorkAreaRect{20, 30, 40, 50};
    const Messages shown = run(std::string("set window to ") + c.numbers + " message \"B\"\n");
    EXPECT_EQ(shown, (c.accepted ? Messages{"B"} : Messages{"Error at message", "B"}));
    int v[4] = {0, 0, 0, 0};
    std::sscanf(c.numbers, "%d %d %d %d", &v[0], &v[1], &v[2], &v[3]);
    const WorkAreaRect want = c.accepted ? WorkAreaRect{static_cast<int16_t>(v[1]), static_cast<int16_t>(v[3]),
                                                        static_cast<int16_t>(v[0]), static_cast<int16_t>(v[2])}
                                         : WorkAreaRect{20, 30, 40, 50};
    EXPECT_EQ(App.WorkArea.first_row, want.first_row);
    EXPECT_EQ(App.WorkArea.end_row, want.end_row);
    EXPECT_EQ(App.WorkArea.first_col, want.first_col);
    EXPECT_EQ(App.WorkArea.end_col, want.end_col);
  }
}

// A region of area 150 beside the root (area 10000) against each comparison
// with the value one below, on and one above its area.
TEST_F(Bounds, FindConditionsAtTheAreaOfARegion) {
  struct Case {
    const char* condition;
    std::vector<int> selected;
  } cases[] = {
      {"area > 149", {2, 3}}, {"area > 150", {2}},    {"area > 151", {2}},
      {"area < 149", {}},     {"area < 150", {}},     {"area < 151", {3}},
      {"area = 149", {}},     {"area = 150", {3}},    {"area = 151", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.condition);
    reset_state();
    regions.make({150});
    EXPECT_EQ(run(std::string("find regions where ( ") + c.condition + " )\n"), Messages{});
    EXPECT_EQ(regions.selected(), c.selected);
  }
}

// Threshold makes white the pixels at or above the level.
TEST_F(Bounds, ThresholdLevelsFromZeroTo255) {
  struct Case {
    const char* level;
    int white;   // -1: refused, the result untouched
  } cases[] = {
      {"-1", -1}, {"0", kPlaneBytes}, {"1", 200}, {"254", 100}, {"255", 100}, {"256", -1},
      {"000000255", 100},   // nine characters: the longest level text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    reset_state();
    load(two_blocks());
    const Messages shown = run(std::string("threshold at ") + c.level + "\n");
    if (c.white < 0) {
      EXPECT_EQ(shown, Messages{kBadLevel});
      EXPECT_EQ(result_count(7), kPlaneBytes);
    } else {
      EXPECT_EQ(shown, Messages{});
      EXPECT_EQ(result_count(255), c.white);
      EXPECT_EQ(result_count(0), kPlaneBytes - c.white);
    }
  }
}

// Region analysis counts as bright the pixels above the level.
TEST_F(Bounds, ContourLevelsFromZeroTo255) {
  struct Case {
    const char* level;
    int regions;   // besides the root; -1: refused
  } cases[] = {{"-1", -1}, {"0", 2}, {"1", 1}, {"254", 1}, {"255", 0}, {"256", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    reset_state();
    regions.make({10, 20, 30, 40});   // an earlier analysis
    load(two_blocks());
    const Messages shown = run(std::string("contour at ") + c.level + "\n");
    if (c.regions < 0) {
      EXPECT_EQ(shown, Messages{kBadLevel});
      EXPECT_EQ(Regions.RegionCount, 7);
    } else {
      EXPECT_EQ(shown, Messages{});
      EXPECT_EQ(Regions.RegionCount, 3 + c.regions);
    }
  }
}

// The stretch takes 0 <= low <= high <= 255; over the whole range it
// changes nothing, and low = high splits the grey levels there.
TEST_F(Bounds, StretchRangesWithin0To255) {
  std::vector<uint8_t> ramp(kPlaneBytes);
  for (int i = 0; i < kPlaneBytes; ++i) ramp[static_cast<std::size_t>(i)] = static_cast<uint8_t>(i & 255);
  struct Case {
    const char* range;
    bool accepted;
    int at_0 = -1, at_1 = -1, at_254 = -1, at_255 = -1;   // what the levels 0, 1, 254, 255 become
  } cases[] = {
      {"0 to 255", true, 0, 1, 254, 255},
      {"-1 to 255", false},
      {"0 to 256", false},
      {"256 to 256", false},
      {"0 to 0", true, -1, 255, 255, 255},    // the level itself is the implementer's choice
      {"255 to 255", true, 0, 0, 0, -1},
      {"1 to 0", false},
      {"255 to 254", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    reset_state();
    load(ramp);
    const Messages shown = run(std::string("stretch from ") + c.range + "\n");
    if (!c.accepted) {
      EXPECT_EQ(shown, Messages{"Invalid stretch values"});
      EXPECT_EQ(result_count(7), kPlaneBytes);
      continue;
    }
    EXPECT_EQ(shown, Messages{});
    const int got[4] = {App.ResultImage[0], App.ResultImage[1], App.ResultImage[254], App.ResultImage[255]};
    const int want[4] = {c.at_0, c.at_1, c.at_254, c.at_255};
    for (int k = 0; k < 4; ++k)
      if (want[k] >= 0) {
        EXPECT_EQ(got[k], want[k]) << "level index " << k;
      }
  }
}

}  // namespace
