// Region analysis, the region browser and Burns lines through the whole
// program: Exec > Contour shows the contours in dark label greys on white,
// Alt-D browses the regions, Exec > Burns draws white segments on black,
// and a textured image ends with its message.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "e2e/runner.h"
#include "support/im_files.h"

namespace {

using Plane = std::vector<uint8_t>;

void rect(Plane& p, int x0, int y0, int x1, int y1, uint8_t v) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) p[y * 128 + x] = v;
}

// A pixel of the right window (x 192..319, y 20..147) in plane coordinates.
e2e::Rgb right(const e2e::Run& r, int x, int y) { return r.pixel(192 + x, 20 + y); }
bool white(e2e::Rgb c) { return c.r == 255 && c.g == 255 && c.b == 255; }
bool dark(e2e::Rgb c) { return c.r < 100 && c.g == c.r && c.b == c.r; }
bool black(e2e::Rgb c) { return c.r == 0 && c.g == 0 && c.b == 0; }

class RegionCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("halvoran.cfg", e2e::kConfigVga64);
    Plane p(128 * 128, 0);
    rect(p, 20, 10, 22, 12, 255);   // a 3 x 3 square: region 3
    rect(p, 60, 60, 65, 65, 255);   // a 6 x 6 square (region 4) with a 2 x 2 hole (region 5)
    rect(p, 62, 62, 63, 63, 0);
    dir.write("squares.im", im_files::file(p));
  }
  e2e::TempDir dir;
};

TEST_F(RegionCommands, ContourShowsEachContourInItsLabelGreyOnWhite) {
  e2e::Run r = e2e::run(dir, "A-E \"c\" Enter A-X", {"squares.im"});
  ASSERT_EQ(r.status, 0) << r.screen();
  EXPECT_TRUE(white(right(r, 5, 5))) << right(r, 5, 5);
  EXPECT_TRUE(white(right(r, 21, 11))) << "inside the 3 x 3 square";
  for (auto [x, y] : {std::pair{20, 10}, {22, 12}, {60, 60}, {65, 62}, {62, 62}, {63, 63}})
    EXPECT_TRUE(dark(right(r, x, y))) << x << "," << y << " " << right(r, x, y);
  EXPECT_TRUE(white(right(r, 61, 61))) << "inside the 6 x 6 square, off both contours";
}

TEST_F(RegionCommands, AltDBrowsesTheRegionsAndEscLeavesNoTrace) {
  e2e::Run first = e2e::run(dir, "A-E \"c\" Enter A-D", {"squares.im"});
  EXPECT_TRUE(first.screen_has("White")) << first.screen();
  EXPECT_TRUE(first.screen_has("Cent = (21,11)")) << first.screen();
  EXPECT_TRUE(first.screen_has("Area = 9")) << first.screen();
  EXPECT_TRUE(first.screen_has("Perim = 8")) << first.screen();
  // The 3 x 3 square covers columns 20..22 and rows 10..12.
  for (const char* field : {"Holes = 0", "Minx = 20", "Maxx = 22", "Miny = 10", "Maxy = 12"})
    EXPECT_TRUE(first.screen_has(field)) << field << "\n" << first.screen();
  EXPECT_TRUE(first.screen_has("Use keypad/ESC")) << first.screen();

  e2e::Run hole = e2e::run(dir, "A-E \"c\" Enter A-D End", {"squares.im"});
  EXPECT_TRUE(hole.screen_has("Black")) << hole.screen();
  EXPECT_TRUE(hole.screen_has("Area = 4")) << hole.screen();

  e2e::Run done = e2e::run(dir, "A-E \"c\" Enter A-D Down Esc A-X", {"squares.im"});
  EXPECT_EQ(done.status, 0);
  EXPECT_FALSE(done.screen_has("Use keypad/ESC")) << done.screen();
  e2e::Run plain = e2e::run(dir, "A-E \"c\" Enter A-X", {"squares.im"});
  EXPECT_EQ(done.shot.rgb, plain.shot.rgb);  // no box, no cross left over
}

// The trace of a hole in shapes.im comes back up beside its start and
// closes there: the browser shows the ended trace's perimeter.
TEST_F(RegionCommands, BrowserShowsThePerimeterOfTheTraceAsItEnds) {
  dir.copy_in(std::string(HALVORAN_SOURCE_DIR) + "/data/images/shapes.im");
  e2e::Run r = e2e::run(dir, "A-E \"c\" Enter A-D Down Down Down", {"shapes.im"});
  EXPECT_TRUE(r.screen_has("Area = 80")) << r.screen();
  EXPECT_TRUE(r.screen_has("Perim = 35")) << r.screen();
}

// The browser's box over either window: its longest line (the 16-character
// wipe of the centre line) stays inside the border, so the outermost column
// the box changed is the border itself, whole from top to bottom, and Esc
// gives back exactly the screen that was there.
TEST_F(RegionCommands, BrowserBoxHoldsItsTextsOverEitherWindow) {
  for (const char* side : {"RIGHT", "LEFT"}) {
    SCOPED_TRACE(side);
    dir.write("halvoran.cfg", std::string(e2e::kConfigVga64) + "RESULT_WINDOW = " + side + "\n");
    const bool results_right = std::string(side) == "RIGHT";
    e2e::Run plain = e2e::run(dir, "A-E \"c\" Enter A-X", {"squares.im"});
    e2e::Run open = e2e::run(dir, "A-E \"c\" Enter A-D", {"squares.im"});
    e2e::Run closed = e2e::run(dir, "A-E \"c\" Enter A-D Esc A-X", {"squares.im"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(closed.shot.rgb, plain.shot.rgb);
    // Changed pixels outside the result window: the box.
    const int skip_from = results_right ? 192 : 0, skip_to = results_right ? 319 : 127;
    int x_min = 320, x_max = -1, y_min = 200, y_max = -1;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) {
        if (x >= skip_from && x <= skip_to) continue;
        if (open.pixel(x, y) == plain.pixel(x, y)) continue;
        x_min = std::min(x_min, x), x_max = std::max(x_max, x);
        y_min = std::min(y_min, y), y_max = std::max(y_max, y);
      }
    ASSERT_GE(x_max, 0) << "no box drawn";
    EXPECT_EQ(results_right, x_max < 192) << "the box covers the window without results";
    for (int border : {x_min, x_max})
      for (int y = y_min; y <= y_max; ++y)
        ASSERT_EQ(open.pixel(border, y), open.pixel(border, y_min)) << "border broken at " << border << "," << y;
  }
}

TEST_F(RegionCommands, BrowserBeforeAnyAnalysisSaysSo) {
  e2e::Run r = e2e::run(dir, "A-D", {"squares.im"});
  EXPECT_TRUE(r.screen_has("No regions exist")) << r.screen();
}

TEST_F(RegionCommands, BurnsDrawsTheStepEdgeAsOneWhiteSegment) {
  Plane p(128 * 128, 50);
  for (int y = 0; y < 128; ++y) rect(p, 64, y, 127, y, 200);
  dir.write("step.im", im_files::file(p));
  e2e::Run r = e2e::run(dir, "A-E \"b\" A-X", {"step.im"});
  ASSERT_EQ(r.status, 0) << r.screen();
  int lit = 0;
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) lit += !black(right(r, x, y));
  EXPECT_EQ(lit, 127);
  for (int y = 1; y < 128; ++y) EXPECT_TRUE(white(right(r, 64, y))) << y;
}

TEST_F(RegionCommands, BurnsOnHeavyTextureSaysSo) {
  Plane p(128 * 128);
  std::mt19937 gen(7);
  for (auto& v : p) v = static_cast<uint8_t>(gen() & 255);
  dir.write("noise.im", im_files::file(p));
  e2e::Run r = e2e::run(dir, "A-E \"b\"", {"noise.im"});
  EXPECT_TRUE(r.screen_has("Too much texture in image")) << r.screen();
}

}  // namespace
