// Point operations: every output pixel against the formula computed here,
// over the fixtures and work areas, into a separate plane and in place;
// the threshold text rules, the stretch's single-precision scale, the log
// table and the marked-image rules of the arithmetic.
#include <cmath>
#include <functional>

#include "ops/byte_simd.h"
#include "ops/point_ops.h"
#include "ops_fixture.h"

using namespace ops_test;

namespace {

using Algorithm = std::function<int(DisplayWindow, const ImagePlane*, ImagePlane*)>;
using Formula = std::function<int(int s, int m)>;   // m: the marked pixel (arithmetic only)

// One row of the pixel test. The formula gives the expected byte for one pixel, and the operations
// with a single operand ignore its second argument.
struct PointCase {
  const char* name;
  Algorithm run;
  Formula formula;
};

int stretch_ref(int v, int low, int high) {
  if (v < low) return 0;
  if (v > high || low == high) return 255;   // low = high: every level from low up
  float scale = 255.0f / static_cast<float>(high - low);
  return static_cast<int>(static_cast<double>(v - low) * scale);
}

// Threshold and stretch sit in lambdas because they take extra arguments; the other operations fit
// Algorithm as they are. The log formula treats 0 apart because log10 of 0 is minus infinity,
// which cannot be cast to an int.
std::vector<PointCase> point_cases() {
  return {
      {"threshold 128", [](auto w, auto s, auto d) { return threshold(w, s, d, "128"); },
       [](int s, int) { return s >= 128 ? 255 : 0; }},
      {"threshold 0", [](auto w, auto s, auto d) { return threshold(w, s, d, "0"); }, [](int, int) { return 255; }},
      {"invert", invert, [](int s, int) { return 255 - s; }},
      {"stretch 50..100", [](auto w, auto s, auto d) { return stretch(w, s, d, 50, 100); },
       [](int s, int) { return stretch_ref(s, 50, 100); }},
      {"log", logimage, [](int s, int) { return s == 0 ? 0 : static_cast<int>(std::log10(s) * (255.0 / 2.41)); }},
      {"subtract", subtractimage, [](int s, int m) { return std::abs(s - m); }},
      {"add", addimage, [](int s, int m) { return std::min(s + m, 255); }},
      {"and", andimage, [](int s, int m) { return s & m; }},
      {"or", orimage, [](int s, int m) { return s | m; }},
  };
}

}  // namespace

namespace {

// One operation over one plane and area, at one vector width, into a
// separate plane or in place: the formula inside the area, every other
// pixel as it was.
void check_point(const PointCase& op, const Plane& plane, const std::string& plane_name, const Plane& marked,
                 const WorkAreaRect& area, bool wide, bool in_place) {
  system_state::reset(false);
  set_ops_wide_vectors(wide);
  add_buffer(marked, "MARKED");
  ImageBuffer* cur = add_buffer(plane, "CUR");
  App.MarkedImage = Ring.first->plane;
  App.WorkArea = area;
  ImagePlane* dst = in_place ? cur->plane : App.ResultImage;
  std::memset(App.ResultImage, 77, kPlaneBytes);
  const Plane before = copy_of(dst);

  ASSERT_EQ(op.run(App.ResultWindow, cur->plane, dst), 1);
  SCOPED_TRACE(std::string(op.name) + ", " + plane_name + ", " + area_name(area) + (in_place ? ", in place" : "") +
               (wide ? ", wide" : ", narrow"));
  EXPECT_EQ(wrong_pixels(dst, [&](int x, int y) {
              int at = y * kPlaneSide + x;
              return inside(area, x, y) ? op.formula(plane[at], marked[at]) : before[at];
            }),
            0);
  if (!in_place) {
    EXPECT_EQ(copy_of(cur->plane), plane) << "the source must stay as it was";
  }
}

}  // namespace

TEST(PointOps, EveryPixelFollowsTheFormulaInsideTheWorkAreaAndNothingOutside) {
  const Plane marked = random_plane(99);
  // Every vector width the machine offers (32- and 16-pixel blocks) must give the same bytes.
  for (bool wide : {true, false})
    for (const PointCase& op : point_cases())
      for (const Fixture& f : fixtures())
        for (const WorkAreaRect& area : work_areas())
          for (bool in_place : {false, true}) check_point(op, f.plane, f.name, marked, area, wide, in_place);
  set_ops_wide_vectors(true);
}

TEST(PointOps, RandomAreasOfRandomPlanesFollowTheFormula) {
  const Plane marked = random_plane(98);
  int round = 0;
  for (const WorkAreaRect& area : random_areas(2028, 40)) {
    const Plane plane = random_plane(static_cast<unsigned>(700 + round++));
    for (bool wide : {true, false})
      for (const PointCase& op : point_cases())
        for (bool in_place : {false, true}) check_point(op, plane, "random plane", marked, area, wide, in_place);
  }
  set_ops_wide_vectors(true);
}

// Every range of the stretch, every level, at both vector widths: the
// blocks compute the table's bytes, also where the single-precision scale
// takes a level one short.
TEST(PointOps, StretchGivesTheTableForEveryRange) {
  Plane levels(kPlaneBytes, 0);
  for (int v = 0; v < 256; ++v) levels[v] = static_cast<uint8_t>(v);
  for (bool wide : {true, false}) {
    system_state::reset(false);
    set_ops_wide_vectors(wide);
    ImageBuffer* cur = add_buffer(levels);
    App.WorkArea = {0, 2, 0, 128};
    int wrong = 0;
    for (int low = 0; low < 256; ++low)
      for (int high = low; high < 256; ++high) {
        ASSERT_EQ(stretch(App.ResultWindow, cur->plane, App.ResultImage, low, high), 1);
        for (int v = 0; v < 256; ++v)
          if (App.ResultImage[v] != stretch_ref(v, low, high) && wrong++ < 3)
            ADD_FAILURE() << "stretch " << low << ".." << high << " of " << v << ": " << int{App.ResultImage[v]}
                          << (wide ? ", wide" : ", narrow");
      }
    EXPECT_EQ(wrong, 0);
  }
  set_ops_wide_vectors(true);
}

// A leading blank or plus sign is accepted, text after the digits is ignored, and text without
// digits counts as 0. Numbers outside 0..255 bring the message, even one too large for a 32-bit
// int, while empty text ends quietly.
TEST(PointOps, ThresholdTextRules) {
  struct Case { const char* text; int level; bool message; };   // level -1: nothing done
  const Case cases[] = {
      {"128", 128, false}, {" 7x", 7, false}, {"abc", 0, false}, {"+12", 12, false},
      {"-1", -1, true},    {"256", -1, true}, {"", -1, false},   {"99999999999", -1, true},
  };
  for (const Case& c : cases) {
    system_state::reset(false);
    ImageBuffer* cur = add_buffer(ramp());
    std::memset(App.ResultImage, 77, kPlaneBytes);
    test_host::type(" ");   // answers a message box, if one is shown
    int done = threshold(App.ResultWindow, cur->plane, App.ResultImage, c.text);
    SCOPED_TRACE(std::string("text \"") + c.text + "\"");
    EXPECT_EQ(test_host::console().find("Invalid threshold value (Use 0-255)") != std::string::npos, c.message);
    if (c.level < 0) {
      EXPECT_EQ(done, 0);
      EXPECT_EQ(copy_of(App.ResultImage), uniform(77));
      continue;
    }
    EXPECT_EQ(done, 1);
    // The level and its neighbours pin the comparison: for 128, value 127 must give 0 while 128
    // and 129 give 255. Level 0 has no lower neighbour, so -1 is passed over.
    for (int v : {c.level - 1, c.level, c.level + 1}) {
      if (v < 0 || v > 255) continue;
      // ramp row y, column x holds 2x + y: find a pixel with value v in row 0 or 1
      int at = (v & 1) * kPlaneSide + v / 2;
      // For v = 129 the index is row 1, column 64, where the ramp holds 2 * 64 + 1 = 129.
      EXPECT_EQ(App.ResultImage[at], v >= c.level ? 255 : 0) << "value " << v;
    }
  }
}

TEST(PointOps, StretchUsesTheSinglePrecisionScale) {
  struct Case { int low, high, in, out; };
  // For 50..100, input 75 gives 25 * 5.1 = 127.5, cut to 127. For 0..51 the scale is exactly 5, so
  // the top value reaches 255 without loss.
  const Case cases[] = {
      {50, 100, 50, 0},   {50, 100, 75, 127}, {50, 100, 100, 254}, {50, 100, 101, 255}, {50, 100, 49, 0},
      {0, 51, 51, 255},   {0, 100, 100, 254}, {0, 100, 101, 255},  {0, 100, 99, 252},
      {80, 80, 79, 0},    {80, 80, 80, 255},  {80, 80, 81, 255},   // low = high: from low up 255
  };
  for (const Case& c : cases) {
    system_state::reset(false);
    ImageBuffer* cur = add_buffer(uniform(c.in));
    ASSERT_EQ(stretch(App.ResultWindow, cur->plane, App.ResultImage, c.low, c.high), 1);
    EXPECT_EQ(App.ResultImage[0], c.out) << c.low << ".." << c.high << " of " << c.in;
  }
  // 0..255 is the identity.
  system_state::reset(false);
  // The 128 * 128 pixels hold each byte value 64 times. The scale 255 / 255 is exactly 1, so
  // truncation loses nothing.
  Plane all(kPlaneBytes);
  for (int i = 0; i < kPlaneBytes; ++i) all[i] = static_cast<uint8_t>(i & 255);
  ImageBuffer* cur = add_buffer(all);
  stretch(App.ResultWindow, cur->plane, App.ResultImage, 0, 255);
  EXPECT_EQ(copy_of(App.ResultImage), all);
}

TEST(PointOps, InvalidStretchRangeSaysSoAndChangesNothing) {
  struct Case { int low, high; };
  // One case each for low above high, low under 0 and high over 255. The result plane is zero
  // after a reset and the ramp is not, so a stray copy would show.
  for (const Case& c : {Case{101, 100}, Case{-1, 100}, Case{0, 256}}) {
    system_state::reset(false);
    ImageBuffer* cur = add_buffer(ramp());
    test_host::type(" ");
    EXPECT_EQ(stretch(App.ResultWindow, cur->plane, App.ResultImage, c.low, c.high), 0);
    EXPECT_NE(test_host::console().find("Invalid stretch values"), std::string::npos);
    EXPECT_EQ(copy_of(App.ResultImage), uniform(0));
  }
}

TEST(PointOps, LogTableHoldsTheScaledLogarithm) {
  const uint8_t* t = log_table();
  EXPECT_EQ(t[0], 0);   // our choice for log10 0
  EXPECT_EQ(t[1], 0);
  // 255 / 2.41 is about 105.81, so 10 gives 105, 100 gives 211.6 cut to 211, and 255 gives 254.6
  // cut to 254: even the brightest pixel stays one below full white.
  EXPECT_EQ(t[10], 105);
  EXPECT_EQ(t[100], 211);
  EXPECT_EQ(t[255], 254);
}

TEST(PointOps, AddSaturatesAndSubtractOfTheSameImageIsZero) {
  system_state::reset(false);
  add_buffer(uniform(100), "B");
  ImageBuffer* cur = add_buffer(uniform(200), "A");
  ASSERT_EQ(addimage(App.ResultWindow, cur->plane, App.ResultImage), 1);
  EXPECT_EQ(copy_of(App.ResultImage), uniform(255));
  // The first buffer, B, became the marked operand in the addition, so giving it A's pixels makes
  // both operands 200.
  std::memcpy(Ring.first->plane, cur->plane, kPlaneBytes);
  ASSERT_EQ(subtractimage(App.ResultWindow, cur->plane, App.ResultImage), 1);
  EXPECT_EQ(copy_of(App.ResultImage), uniform(0));
}

TEST(PointOps, ArithmeticChoosesItsSecondOperand) {
  // Two buffers and no mark: the other buffer is marked and stays marked.
  system_state::reset(false);
  ImageBuffer* other = add_buffer(uniform(3), "B");
  ImageBuffer* cur = add_buffer(uniform(4), "A");
  ASSERT_EQ(orimage(App.ResultWindow, cur->plane, App.ResultImage), 1);
  EXPECT_EQ(App.MarkedImage, other->plane);
  EXPECT_EQ(App.ResultImage[0], 7);

  // Three buffers and no mark: "No Image Marked", nothing done.
  system_state::reset(false);
  add_buffer(uniform(1), "B");
  add_buffer(uniform(2), "C");
  cur = add_buffer(uniform(4), "A");
  test_host::type(" ");
  EXPECT_EQ(addimage(App.ResultWindow, cur->plane, App.ResultImage), 0);
  EXPECT_NE(test_host::console().find("No Image Marked"), std::string::npos);
  EXPECT_EQ(App.MarkedImage, nullptr);
  EXPECT_EQ(copy_of(App.ResultImage), uniform(0));

  // The marked image is the current one.
  system_state::reset(false);
  add_buffer(uniform(1), "B");
  cur = add_buffer(uniform(4), "A");
  App.MarkedImage = cur->plane;
  test_host::type(" ");
  EXPECT_EQ(andimage(App.ResultWindow, cur->plane, App.ResultImage), 0);
  EXPECT_NE(test_host::console().find("Put unmarked image in current buffer"), std::string::npos);
  EXPECT_EQ(copy_of(App.ResultImage), uniform(0));
}

TEST(PointOps, AMarkOnNoBufferOfTheRingIsNotUsed) {
  system_state::reset(false);
  ImageBuffer* other = add_buffer(uniform(1), "B");
  ImageBuffer* cur = add_buffer(uniform(8), "A");
  static ImagePlane stray[kPlaneBytes];
  App.MarkedImage = stray;   // no buffer's plane: counts as nothing marked
  // The stray plane is static and therefore zero: using it would give 8 + 0 = 8, while the
  // expected 9 is 8 plus the 1 of buffer B.
  ASSERT_EQ(addimage(App.ResultWindow, cur->plane, App.ResultImage), 1);
  EXPECT_EQ(App.MarkedImage, other->plane);
  EXPECT_EQ(App.ResultImage[0], 9);
}

TEST(PointOps, NothingHappensWithAnEmptyRing) {
  system_state::reset(false);
  Plane src = ramp();
  EXPECT_EQ(invert(App.ResultWindow, src.data(), App.ResultImage), 0);
  EXPECT_EQ(threshold(App.ResultWindow, src.data(), App.ResultImage, "5"), 0);
  EXPECT_EQ(copy_of(App.ResultImage), uniform(0));
}

// The wide blocks are on exactly where the processor and the system allow
// them (the compiler's own check as the judge).
TEST(PointOps, WideBlocksAreOnWhereTheProcessorHasThem) {
  set_ops_wide_vectors(true);
#if defined(HALVORAN_AVX2)
  __builtin_cpu_init();
  EXPECT_EQ(ops_wide_vectors(), __builtin_cpu_supports("avx2") != 0);
#else
  EXPECT_FALSE(ops_wide_vectors());
#endif
}
