// Shared pieces of the operation tests (the program state itself comes from
// system_state::reset): buffers holding fixture images, the fixtures (uniform,
// one bright pixel, ramp, random of a fixed seed), the work areas they run
// over, and a pixel-by-pixel comparison against a formula.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/video.h"
#include "support/system_state.h"

namespace ops_test {

using Plane = std::vector<uint8_t>;

// Fixtures, by name.
inline Plane uniform(int v) { return Plane(kPlaneBytes, static_cast<uint8_t>(v)); }
inline Plane bright_pixel() {
  Plane p(kPlaneBytes, 0);
  p[40 * kPlaneSide + 50] = 255;
  return p;
}
inline Plane ramp() {   // rises by 2 a column, 1 a row
  Plane p(kPlaneBytes);
  for (int y = 0; y < kPlaneSide; ++y)
    for (int x = 0; x < kPlaneSide; ++x) p[y * kPlaneSide + x] = static_cast<uint8_t>((2 * x + y) & 255);
  return p;
}
inline Plane random_plane(unsigned seed) {
  std::mt19937 gen(seed);
  Plane p(kPlaneBytes);
  for (auto& v : p) v = static_cast<uint8_t>(gen() & 255);
  return p;
}

struct Fixture { const char* name; Plane plane; };
inline std::vector<Fixture> fixtures() {
  return {{"uniform 90", uniform(90)}, {"bright pixel", bright_pixel()}, {"ramp", ramp()},
          {"random", random_plane(1234)}};
}

// Work areas: whole image, smaller than the image (79 and 21 wide), one
// row, one column, 3 x 3.
inline std::vector<WorkAreaRect> work_areas() {
  return {{0, 128, 0, 128}, {10, 57, 21, 100}, {40, 70, 100, 121}, {30, 31, 0, 128}, {0, 128, 64, 65}, {5, 8, 9, 12}};
}
// Work areas with edges anywhere in the plane (down to empty ones), so the
// vector blocks meet every row length and every place in memory.
inline std::vector<WorkAreaRect> random_areas(unsigned seed, int count) {
  std::mt19937 gen(seed);
  std::vector<WorkAreaRect> areas;
  for (int i = 0; i < count; ++i) {
    int r0 = static_cast<int>(gen() % 129), r1 = static_cast<int>(gen() % 129);
    int c0 = static_cast<int>(gen() % 129), c1 = static_cast<int>(gen() % 129);
    areas.push_back({static_cast<int16_t>(std::min(r0, r1)), static_cast<int16_t>(std::max(r0, r1)),
                     static_cast<int16_t>(std::min(c0, c1)), static_cast<int16_t>(std::max(c0, c1))});
  }
  return areas;
}
inline std::string area_name(const WorkAreaRect& a) {
  return "rows " + std::to_string(a.first_row) + ".." + std::to_string(a.end_row) + " cols " +
         std::to_string(a.first_col) + ".." + std::to_string(a.end_col);
}
inline bool inside(const WorkAreaRect& a, int x, int y) {
  return y >= a.first_row && y < a.end_row && x >= a.first_col && x < a.end_col;
}

// Adds a buffer named `name` holding `image`; it becomes current.
inline ImageBuffer* add_buffer(const Plane& image, const char* name = "IMG") {
  EXPECT_EQ(newbuffer(), 1);
  std::memcpy(Ring.current->plane, image.data(), kPlaneBytes);
  Ring.current->state = 1;
  namebuffer(name);
  return Ring.current;
}

inline Plane copy_of(const ImagePlane* p) { return Plane(p, p + kPlaneBytes); }

// Checks every pixel of `got` against want(x, y), reporting the first three
// that differ (more would bury the trace); the number that differ.
inline int wrong_pixels(const ImagePlane* got, const std::function<int(int x, int y)>& want) {
  int wrong = 0;
  for (int y = 0; y < kPlaneSide; ++y)
    for (int x = 0; x < kPlaneSide; ++x) {
      int at = y * kPlaneSide + x, w = want(x, y);
      if (got[at] != w && wrong++ < 3)
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") " << int(got[at]) << " want " << w;
    }
  return wrong;
}

// Screen pixel colour of the VGA screen.
inline int screen_at(int x, int y) { return vid_get_pixel(x, y); }

}  // namespace ops_test
