// Neighbourhood operations: the formula on the work area's interior, 0 on
// its border, nothing outside, into a separate plane and in place, over the
// fixtures and work areas (down to one row, one column and 3 x 3) and over
// random planes and random work areas, at both vector widths; and the
// temporary plane of Sobel and Prewitt.
#include <functional>

#include "ops/neighbour_ops.h"
#include "ops_fixture.h"

using namespace ops_test;

namespace {

using Algorithm = int (*)(DisplayWindow, const ImagePlane*, ImagePlane*);
// The formula at (x, y) with P(dx, dy) the source pixel at (x + dx, y + dy).
using Pixel = std::function<int(int dx, int dy)>;
using Formula = std::function<int(const Pixel&)>;

struct NeighbourCase {
  const char* name;
  Algorithm run;
  Formula formula;
};

int d(int a, int b) { return a > b ? a - b : b - a; }

std::vector<NeighbourCase> neighbour_cases() {
  return {
      {"sharpen", sharpen,
       [](const Pixel& P) { return std::min(std::abs(5 * P(0, 0) - P(0, -1) - P(0, 1) - P(1, 0) - P(-1, 0)), 255); }},
      {"average", average,
       [](const Pixel& P) {
         int sum = 0;
         for (int dy = -1; dy <= 1; ++dy)
           for (int dx = -1; dx <= 1; ++dx) sum += P(dx, dy);
         return sum / 9;
       }},
      {"roberts", roberts, [](const Pixel& P) { return (d(P(0, 0), P(1, 1)) + d(P(1, 0), P(0, 1))) / 2; }},
      {"horizgrad", horizgrad, [](const Pixel& P) { return d(P(0, 0), P(0, 1)); }},
      {"vertgrad", vertgrad, [](const Pixel& P) { return d(P(0, 0), P(1, 0)); }},
      {"sobel", sobel,
       [](const Pixel& P) {
         int NW = P(-1, -1), N = P(0, -1), NE = P(1, -1), W = P(-1, 0), E = P(1, 0), SW = P(-1, 1), S = P(0, 1),
             SE = P(1, 1);
         return ((d(NE, NW) + 2 * d(E, W) + d(SE, SW)) / 4 + (d(NW, SW) + 2 * d(N, S) + d(NE, SE)) / 4) / 2;
       }},
      {"prewitt", prewitt,
       [](const Pixel& P) {
         int NW = P(-1, -1), N = P(0, -1), NE = P(1, -1), W = P(-1, 0), E = P(1, 0), SW = P(-1, 1), S = P(0, 1),
             SE = P(1, 1);
         return ((d(SE, SW) + d(E, W) + d(NE, NW)) / 3 + (d(NE, SE) + d(N, S) + d(NW, SW)) / 3) / 2;
       }},
  };
}

bool interior(const WorkAreaRect& a, int x, int y) {
  return y > a.first_row && y < a.end_row - 1 && x > a.first_col && x < a.end_col - 1;
}

}  // namespace

namespace {

// One operation over one plane and area, at one vector width, into a
// separate plane or in place: the formula on the interior, 0 on the
// border, every other pixel as it was.
void check_neighbour(const NeighbourCase& op, const Plane& plane, const std::string& plane_name,
                     const WorkAreaRect& area, bool wide, bool in_place) {
  system_state::reset(false);
  set_ops_wide_vectors(wide);
  ImageBuffer* cur = add_buffer(plane);
  App.WorkArea = area;
  std::memset(App.ResultImage, 77, kPlaneBytes);
  ImagePlane* dst = in_place ? cur->plane : App.ResultImage;
  const Plane before = copy_of(dst);

  ASSERT_EQ(op.run(App.ResultWindow, cur->plane, dst), 1);
  SCOPED_TRACE(std::string(op.name) + ", " + plane_name + ", " + area_name(area) + (in_place ? ", in place" : "") +
               (wide ? ", wide" : ", narrow"));
  EXPECT_EQ(wrong_pixels(dst, [&](int x, int y) {
              if (interior(area, x, y))
                return op.formula([&](int dx, int dy) { return plane[(y + dy) * kPlaneSide + x + dx]; });
              return inside(area, x, y) ? 0 : int{before[y * kPlaneSide + x]};
            }),
            0);
  if (!in_place) {
    EXPECT_EQ(copy_of(cur->plane), plane) << "the source must stay as it was";
  }
}

}  // namespace

TEST(NeighbourOps, FormulaOnTheInteriorZeroOnTheBorderNothingOutside) {
  // Every vector width the machine offers (32- and 16-pixel blocks) must give the same bytes.
  for (bool wide : {true, false})
    for (const NeighbourCase& op : neighbour_cases())
      for (const Fixture& f : fixtures())
        for (const WorkAreaRect& area : work_areas())
          for (bool in_place : {false, true}) check_neighbour(op, f.plane, f.name, area, wide, in_place);
  set_ops_wide_vectors(true);
}

TEST(NeighbourOps, RandomAreasOfRandomPlanesFollowTheFormula) {
  int round = 0;
  for (const WorkAreaRect& area : random_areas(2027, 40)) {
    const Plane plane = random_plane(static_cast<unsigned>(500 + round++));
    for (bool wide : {true, false})
      for (const NeighbourCase& op : neighbour_cases())
        for (bool in_place : {false, true}) check_neighbour(op, plane, "random plane", area, wide, in_place);
  }
  set_ops_wide_vectors(true);
}

TEST(NeighbourOps, WorkedExamples) {
  // An isolated 255 on 0: sharpen gives 255 there and at its four neighbours.
  system_state::reset(false);
  ImageBuffer* cur = add_buffer(bright_pixel());
  sharpen(App.ResultWindow, cur->plane, App.ResultImage);
  for (auto [x, y] : {std::pair{50, 40}, {49, 40}, {51, 40}, {50, 39}, {50, 41}})
    EXPECT_EQ(App.ResultImage[y * kPlaneSide + x], 255) << x << ", " << y;
  EXPECT_EQ(App.ResultImage[39 * kPlaneSide + 49], 0);

  // A ramp rising 3 a column: Sobel (8d div 4 + 0) div 2 = d, Prewitt (6d div 3) div 2 = d.
  Plane ramp3(kPlaneBytes);
  for (int i = 0; i < kPlaneBytes; ++i) ramp3[i] = static_cast<uint8_t>(3 * (i % kPlaneSide) % 256);
  std::memcpy(cur->plane, ramp3.data(), kPlaneBytes);
  sobel(App.ResultWindow, cur->plane, App.ResultImage);
  EXPECT_EQ(App.ResultImage[60 * kPlaneSide + 30], 3);
  prewitt(App.ResultWindow, cur->plane, App.ResultImage);
  EXPECT_EQ(App.ResultImage[60 * kPlaneSide + 30], 3);
}

TEST(NeighbourOps, SobelAndPrewittWithoutMemorySayNotEnoughMemoryAndChangeNothing) {
  for (Algorithm op : {sobel, prewitt}) {
    system_state::reset(false);
    ImageBuffer* cur = add_buffer(random_plane(5));
    std::memset(App.ResultImage, 77, kPlaneBytes);
    heap_set_limit(heap_in_use() + 100);
    test_host::type(" ");
    EXPECT_EQ(op(App.ResultWindow, cur->plane, App.ResultImage), 0);
    heap_set_limit(0);
    EXPECT_NE(test_host::console().find("Not Enough Memory"), std::string::npos);
    EXPECT_EQ(copy_of(App.ResultImage), uniform(77));
  }
}

TEST(NeighbourOps, TemporaryPlaneIsGivenBack) {
  system_state::reset(false);
  ImageBuffer* cur = add_buffer(random_plane(6));
  std::size_t in_use = heap_in_use();
  sobel(App.ResultWindow, cur->plane, App.ResultImage);
  prewitt(App.ResultWindow, cur->plane, App.ResultImage);
  EXPECT_EQ(heap_in_use(), in_use);
}

TEST(NeighbourOps, ABadWorkAreaIsKeptInsideThePlane) {
  system_state::reset(false);
  ImageBuffer* cur = add_buffer(uniform(50));
  App.WorkArea = {-5, 200, 120, 300};   // rows -5..200, columns 120..300: only 0..128 x 120..128 exists
  ASSERT_EQ(average(App.ResultWindow, cur->plane, App.ResultImage), 1);
  EXPECT_EQ(App.ResultImage[64 * kPlaneSide + 125], 50);
  EXPECT_EQ(App.ResultImage[64 * kPlaneSide + 127], 0);
  EXPECT_EQ(App.ResultImage[64 * kPlaneSide + 100], 0);   // outside: as it was
}
