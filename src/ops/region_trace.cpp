// Contour trace of one region: follows the outer contour of the region's
// pixels clockwise (turning left first), marks the pixels where the raster
// scan enters or leaves the region, writes the label into the label image
// and measures the perimeter and the bounding box.
//
// The trace ends at the first step whose candidate is the stop pixel (the
// start itself for 8-connectivity, the pixel left of it for 4). That step
// can come before the contour is closed, when the outline passes beside the
// start more than once; the trace then goes on round to its start as a
// whole trace does, but only where going on would mark what it left
// unmarked or change a mark, since otherwise the contour was already
// closed and going on would only count extra steps. Both halves are
// deliberate, so that neither is "mended" back: ending at the stop pixel
// alone leaves a region such as three pixels in an inverted V short of its
// outline, and always going round to the start gives a hole whose outline
// passes below-left of its start a perimeter two steps too long.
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

// One search around a contour pixel: the direction found and the pixel it
// leads to (-1 for none), and the direction of the stop pixel when the
// search came to it first (-1 when it did not).
struct Step {
  int d;
  int next;
  int stop_d;
};

// What one trace of connectivity C works by; the plane's byte stores would
// otherwise force reloads of these.
template <int C>
struct Tracer {
  static constexpr int b = C == 4 ? 8 : 0;   // offset base
  static constexpr unsigned all = (1u << C) - 1;
  const uint8_t* binary;
  int first_col, end_col, first_row, end_row;
  int label, right_mark, colour0;
  int start, stop;

  // Bit d set: the neighbour in direction d lies in the work area. Only a
  // pixel on the area's edge has neighbours outside it.
  unsigned inside(int x, int y) const {
    if (x > first_col && x < end_col - 1 && y > first_row && y < end_row - 1) return all;
    unsigned bits = 0;
    for (int d = 0; d < C; ++d) {
      const int nx = x + kStepX[b + d], ny = y + kStepY[b + d];
      if (nx >= first_col && nx < end_col && ny >= first_row && ny < end_row) bits |= 1u << d;
    }
    return bits;
  }

  // Searches clockwise from the turn of the arriving direction.
  Step search(int current, int arriving) const {
    const unsigned in_area = inside(current & (kPlaneSide - 1), current >> 7);
    Step s{TraceTurn[b + arriving], -1, -1};
    const int first_tried = s.d;
    for (;;) {
      if (in_area >> s.d & 1) {
        const int cand = current + NeighbourOffset[b + s.d];
        if (cand == stop && s.stop_d < 0) s.stop_d = s.d;
        const int v = binary[cand];
        // One branch for the three values, not one a value.
        if ((v == colour0) | (v == label) | (v == right_mark)) {
          s.next = cand;
          return s;
        }
      }
      s.d = (s.d + 1) & (C - 1);
      if (s.d == first_tried) return s;  // an isolated pixel: nothing to follow
    }
  }

  // The contour is closed when the trace stands on its start pixel again
  // and would leave it by its first step: from there on it would repeat
  // itself.
  bool closed(int current, const Step& s, int first_step) const {
    return current == start && first_step >= 0 && s.d == first_step && s.next >= 0;
  }

  // The value a pixel holding v gets from a visit arriving and leaving in
  // these directions; a right-edge mark stays.
  int marked(int v, int arriving, int leaving) const {
    if (v >= 128) return v;
    const int mark = EdgeMark[arriving][b + leaving];
    return mark == 0 ? label : mark == 1 ? right_mark : v;
  }

  // Whether going on from the step at `current` (arriving, searched as s)
  // round to the start would leave other marks than ending there by the
  // stop pixel does. Marks only grow (unmarked, left edge, right edge): a
  // pixel the step did not stand on differs once a visit would change it;
  // the step's own pixel is followed to the end and compared, since ending
  // marks it by the stop pixel's direction instead of the direction taken.
  bool going_on_changes_marks(int current, int arriving, const Step& s, int first_step,
                              long visits_left) const {
    const int before = binary[current];
    int whole = marked(before, arriving, s.d);
    int at = s.next, arr = s.d;
    for (;;) {
      const Step t = search(at, arr);
      if (closed(at, t, first_step) || t.next < 0 || --visits_left <= 0) break;
      if (at == current) whole = marked(whole, arr, t.d);
      else if (marked(binary[at], arr, t.d) != binary[at]) return true;
      arr = t.d;
      at = t.next;
    }
    return whole != marked(before, arriving, s.stop_d);
  }
};

// Drawing is a parameter too: without the call to showpoint in its loop, the
// trace keeps all it works by in registers.
template <int C, bool Draw>
void trace(DisplayWindow window, uint8_t* binary, uint8_t* label_image, int start, RegionRecord* r) {
  const WorkAreaRect& wa = App.WorkArea;
  const Tracer<C> t{binary, wa.first_col, wa.end_col, wa.first_row, wa.end_row,
                    r->label, r->label + 125, binary[start], start, C == 4 ? start - 1 : start};
  int minx = start & (kPlaneSide - 1), maxx = minx, miny = start >> 7, maxy = miny;
  int perimeter = 0;
  int current = start;
  int arriving = C == 4 ? 1 : 3;  // as if the trace had come in eastwards
  int first_step = -1;            // first direction taken from the start pixel
  bool going_on = false;          // past the step that met the stop pixel
  // Each visit is one (pixel, arriving direction) state, so a closed
  // contour has at most C states per pixel; the guard only bounds a trace
  // of a plane that breaks the scan's invariants.
  long visits_left = static_cast<long>(C) * kPlaneBytes + C;

  for (;;) {
    const Step s = t.search(current, arriving);
    // Back on the start to leave it as at first: a 4-connected trace counts
    // this as a step, as the stop pixel left of the start makes it do.
    if (t.closed(current, s, first_step)) {
      if (C == 4) ++perimeter;
      break;
    }

    const int x = current & (kPlaneSide - 1), y = current >> 7;
    if constexpr (Draw) showpoint(window, y, x, 128);
    label_image[current] = static_cast<uint8_t>(t.label);
    if (x < minx) minx = x;
    if (x > maxx) maxx = x;
    if (y < miny) miny = y;
    if (y > maxy) maxy = y;
    ++perimeter;
    if (s.next < 0 || --visits_left <= 0) break;

    if (s.stop_d >= 0 && !going_on) {
      if (!t.going_on_changes_marks(current, arriving, s, first_step, visits_left)) {
        binary[current] = static_cast<uint8_t>(t.marked(binary[current], arriving, s.stop_d));
        break;
      }
      going_on = true;
    }
    binary[current] = static_cast<uint8_t>(t.marked(binary[current], arriving, s.d));
    if (first_step < 0) first_step = s.d;
    arriving = s.d;
    current = s.next;
  }

  r->maxx = static_cast<int16_t>(maxx);
  r->minx = static_cast<int16_t>(minx);
  r->maxy = static_cast<int16_t>(maxy);
  r->miny = static_cast<int16_t>(miny);
  r->perimeter = static_cast<int16_t>(perimeter);
}

}  // namespace

void region_trace(DisplayWindow window, uint8_t* binary, uint8_t* label_image,
                  int start, int connectivity, RegionRecord* r) {
  const bool draw = App.DisplayOn == 1;
  if (connectivity == 4) (draw ? trace<4, true> : trace<4, false>)(window, binary, label_image, start, r);
  else (draw ? trace<8, true> : trace<8, false>)(window, binary, label_image, start, r);
}
