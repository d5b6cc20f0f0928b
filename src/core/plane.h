// Image planes: 128 rows of 128 unsigned 8-bit pixels, row-major, one
// far-heap block each. Pixel (x, y) lives at offset y * 128 + x.
#pragma once
#include <cstdint>

constexpr int kPlaneSide = 128;
constexpr int kPlaneBytes = kPlaneSide * kPlaneSide;

// A plane is handled through a pointer to its first pixel.
using ImagePlane = uint8_t;

// The rectangle every operation is confined to: rows first_row..end_row-1,
// columns first_col..end_col-1 (ends exclusive), inside 0..128.
struct WorkAreaRect {
  int16_t first_row = 0;
  int16_t end_row = kPlaneSide;
  int16_t first_col = 0;
  int16_t end_col = kPlaneSide;
};
