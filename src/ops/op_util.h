// A helper shared by the operation modules: the work area made safe to
// index with.
#pragma once
#include "core/app_state.h"

// The area limited to the plane (0..128, ends not before starts), so that a
// bad rectangle from a macro or a test can never index outside a plane.
inline WorkAreaRect clamp_area(const WorkAreaRect& a) {
  auto lim = [](int v) { return static_cast<int16_t>(v < 0 ? 0 : v > kPlaneSide ? kPlaneSide : v); };
  WorkAreaRect r;
  r.first_row = lim(a.first_row);
  r.end_row = lim(a.end_row);
  r.first_col = lim(a.first_col);
  r.end_col = lim(a.end_col);
  if (r.end_row < r.first_row) r.end_row = r.first_row;
  if (r.end_col < r.first_col) r.end_col = r.first_col;
  return r;
}
inline WorkAreaRect work_area() { return clamp_area(App.WorkArea); }
