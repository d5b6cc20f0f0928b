// Contour trace of one region: follows the outer contour of the region's
// pixels clockwise (turning left first), marks the pixels where the raster
// scan enters or leaves the region, writes the label into the label image
// and measures the perimeter and the bounding box.
#include "ops/region_trace.h"

#include "core/app_state.h"
#include "core/plane.h"

// Neighbours clockwise from the north-west (8), then from the north (4).
const int16_t NeighbourOffset[12] = {-129, -128, -127, +1, +129, +128, +127, -1,
                                     -128, +1, +128, -1};
const int8_t TraceTurn[12] = {6, 0, 0, 2, 2, 4, 4, 6, 3, 0, 1, 2};
const int8_t EdgeMark[8][12] = {
    {0, 0, 0, 0, 1, 3, 3, 3, 0, 0, 1, 3},
    {0, 0, 0, 0, 1, 1, 3, 3, 3, 3, 1, 1},
    {0, 0, 0, 0, 1, 1, 1, 3, 1, 3, 1, 1},
    {3, 3, 3, 3, 1, 1, 1, 1, 0, 0, 3, 3},
    {1, 3, 3, 3, 1, 1, 1, 1, 2, 2, 2, 2},
    {1, 1, 3, 3, 1, 1, 1, 1, 2, 2, 2, 2},
    {1, 1, 1, 3, 1, 1, 1, 1, 2, 2, 2, 2},
    {0, 0, 0, 0, 3, 3, 3, 3, 2, 2, 2, 2},
};

namespace {

// Column and row steps of the NeighbourOffset entries, so that a step can
// be checked against the work area before the plane is read.
constexpr int8_t kStepX[12] = {-1, 0, 1, 1, 1, 0, -1, -1, 0, 1, 0, -1};
constexpr int8_t kStepY[12] = {-1, -1, -1, 0, 1, 1, 1, 0, -1, 0, 1, 0};

}  // namespace

void region_trace(DisplayWindow window, uint8_t* binary, uint8_t* label_image,
                  int start, int connectivity, RegionRecord* r) {
  // Local copies: the plane's byte stores would otherwise force reloads.
  const int first_col = App.WorkArea.first_col, end_col = App.WorkArea.end_col;
  const int first_row = App.WorkArea.first_row, end_row = App.WorkArea.end_row;
  const bool draw = App.DisplayOn == 1;
  const int c = connectivity == 4 ? 4 : 8;
  const int b = c == 4 ? 8 : 0;  // offset base
  const int label = r->label;
  const int right_mark = label + 125;
  const int colour0 = binary[start];
  auto in_area = [=](int nx, int ny) {
    return nx >= first_col && nx < end_col && ny >= first_row && ny < end_row;
  };

  int x = start & (kPlaneSide - 1), y = start >> 7;
  int minx = x, maxx = x, miny = y, maxy = y;
  int perimeter = 0;

  int current = start;
  int arriving = c == 4 ? 1 : 3;  // as if the trace had come in eastwards
  int first_step = -1;            // first direction taken from the start pixel
  // Each visit is one (pixel, arriving direction) state, so a closed
  // contour has at most c states per pixel; the guard only bounds a trace
  // of a plane that breaks the scan's invariants.
  long visits_left = static_cast<long>(c) * kPlaneBytes + c;

  for (;;) {
    // Search clockwise from the turn of the arriving direction. Only a
    // pixel on the work area's edge has neighbours outside it.
    const bool on_edge = x <= first_col || x >= end_col - 1 || y <= first_row || y >= end_row - 1;
    int d = TraceTurn[b + arriving];
    const int first_tried = d;
    int next = -1;
    for (;;) {
      if (!on_edge || in_area(x + kStepX[b + d], y + kStepY[b + d])) {
        const int cand = current + NeighbourOffset[b + d];
        const int v = binary[cand];
        if (v == colour0 || v == label || v == right_mark) {
          next = cand;
          break;
        }
      }
      d = d + 1 == c ? 0 : d + 1;
      if (d == first_tried) break;  // an isolated pixel: nothing to follow
    }

    // The contour is closed when the trace stands on its start pixel again
    // and would leave it by its first step: from there on it would repeat
    // itself. (Stopping on the first return beside the start is not enough:
    // a contour can pass the start pixel more than once.) The closing visit
    // marks nothing; a 4-connected trace counts it as a step, as the stop
    // pixel left of the start made it do.
    if (current == start && first_step >= 0 && d == first_step && next >= 0) {
      if (c == 4) ++perimeter;
      break;
    }

    if (draw) showpoint(window, y, x, 128);
    label_image[current] = static_cast<uint8_t>(label);
    if (x < minx) minx = x;
    if (x > maxx) maxx = x;
    if (y < miny) miny = y;
    if (y > maxy) maxy = y;
    ++perimeter;
    if (next < 0 || --visits_left <= 0) break;

    // Mark where the scan crosses the contour; a right-edge mark stays.
    if (binary[current] < 128) {
      const int mark = EdgeMark[arriving][b + d];
      if (mark == 0) binary[current] = static_cast<uint8_t>(label);
      else if (mark == 1) binary[current] = static_cast<uint8_t>(right_mark);
    }
    if (first_step < 0) first_step = d;
    arriving = d;
    current = next;
    x = current & (kPlaneSide - 1);
    y = current >> 7;
  }

  r->maxx = static_cast<int16_t>(maxx);
  r->minx = static_cast<int16_t>(minx);
  r->maxy = static_cast<int16_t>(maxy);
  r->miny = static_cast<int16_t>(miny);
  r->perimeter = static_cast<int16_t>(perimeter);
}
