// Shared set-up for the operation tests: a fresh program state (drawing off,
// or the VGA display with both image windows), rings of buffers holding
// fixture images, and the fixtures themselves (uniform, one bright pixel,
// ramp, random of a fixed seed).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/buffer_ring.h"
#include "core/hooks.h"
#include "core/name_list.h"
#include "display/adapter.h"
#include "display/windows.h"
#include "images/ring.h"
#include "ops/byte_simd.h"
#include "platform/graph.h"
#include "platform/heap.h"
#include "platform/video.h"
#include "support/test_host.h"
#include "tui/windows.h"

namespace ops_test {

using Plane = std::vector<uint8_t>;

inline ImagePlane* result_plane() { static ImagePlane p[kPlaneBytes]; return p; }
inline ImagePlane* scratch_plane() { static ImagePlane p[kPlaneBytes]; return p; }

inline void free_ring() {
  int16_t on = App.DisplayOn;
  App.DisplayOn = 0;
  while (Ring.count > 0) closebuffer(0);
  App.DisplayOn = on;
}

// Start-up state. With display: VGA and both windows, as after start-up.
inline void reset_state(bool display) {
  test_host::install();
  heap_set_limit(0);
  free_ring();
  Ring = BufferRing{};
  restore_all();
  reset_windows();
  clearlist(&Names);
  gr_setviewport(0, 0, 319, 199);
  Up = UpCalls{};
  set_ops_wide_vectors(true);
  App = AppState{};
  App.ResultImage = result_plane();
  App.ScratchPlane = scratch_plane();
  std::memset(App.ResultImage, 0, kPlaneBytes);
  App.DisplayOn = display ? 1 : 0;
  if (display) {
    Disp = DisplayState{};
    for (WindowSlot& s : WindowTable) s = WindowSlot{};
    App.DisplayCode = kDisplayVga64;
    dinit(kDisplayVga64);
    App.LeftWindow = dopen(20, 0, 128, 128);
    App.RightWindow = dopen(20, 192, 128, 128);
    App.BackColour = 0x40;
    App.HintColour = 0x41;
    App.TitleColour = 0x42;
    App.TextColour = 0x43;
  }
  App.ResultWindow = App.RightWindow;
}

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

// Screen pixel colour of the VGA screen.
inline int screen_at(int x, int y) { return vid_get_pixel(x, y); }

}  // namespace ops_test
