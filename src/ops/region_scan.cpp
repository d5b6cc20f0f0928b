// The raster scan of the region analysis: walks the work area row by row,
// keeps the region it is in from the edge marks of the traced contours,
// counts areas, fills isolated pixels, and opens and traces a new region at
// the first pixel of each one. Writes the progress text on the message row.
#include "ops/region_scan.h"

#include <bit>
#include <cstring>
#include <new>

#include "core/app_state.h"
#include "core/plane.h"
#include "ops/region_trace.h"
#include "platform/heap.h"
#include "tui/messages.h"

namespace {

constexpr int kRootLabel253 = 253;
constexpr int kLabelLimit = 127;  // creating this label ends the analysis

// The record of a table entry, allocated the first time it is needed and
// reused after that; null when the heap is exhausted.
RegionRecord* table_record(int entry) {
  if (!Regions.RegionTable[entry]) {
    void* block = far_alloc(sizeof(RegionRecord));
    if (!block) return nullptr;
    Regions.RegionTable[entry] = new (block) RegionRecord();
  }
  return Regions.RegionTable[entry];
}

// A pixel is isolated when none of its neighbours (4 for the frame colour,
// else 8) inside the work area holds exactly its value; marks do not count.
bool isolated(const uint8_t* binary, int x, int y, int v) {
  const WorkAreaRect& wa = App.WorkArea;
  static constexpr int8_t step_x[12] = {-1, 0, 1, 1, 1, 0, -1, -1, 0, 1, 0, -1};
  static constexpr int8_t step_y[12] = {-1, -1, -1, 0, 1, 1, 1, 0, -1, 0, 1, 0};
  const int from = v == Regions.FrameColour ? 8 : 0;
  const int to = v == Regions.FrameColour ? 12 : 8;
  const int p = y * kPlaneSide + x;
  for (int i = from; i < to; ++i) {
    const int nx = x + step_x[i], ny = y + step_y[i];
    if (nx < wa.first_col || nx >= wa.end_col || ny < wa.first_row || ny >= wa.end_row) continue;
    if (binary[p + NeighbourOffset[i]] == v) return false;
  }
  return true;
}

// The first column from x on (below end) whose pixel differs from value,
// or end; eight pixels at a time.
inline int skip_equal(const uint8_t* row, int x, int end, uint8_t value) {
  if constexpr (std::endian::native == std::endian::little) {
    const uint64_t pattern = 0x0101010101010101ull * value;
    for (; x + 8 <= end; x += 8) {
      uint64_t word;
      std::memcpy(&word, row + x, 8);
      if (const uint64_t diff = word ^ pattern) return x + (std::countr_zero(diff) >> 3);
    }
  }
  while (x < end && row[x] == value) ++x;
  return x;
}

void append_child(RegionRecord* parent, RegionRecord* child) {
  if (!parent->first_child) {
    parent->first_child = child;
    return;
  }
  RegionRecord* last = parent->first_child;
  while (last->next) last = last->next;
  last->next = child;
}

}  // namespace

int region_scan(DisplayWindow window, uint8_t* binary, uint8_t* label_image) {
  const WorkAreaRect wa = App.WorkArea;
  const bool progress = App.InformFlag == 1 && App.DisplayOn == 1;
  if (progress) print_at(2, 23, "Percent Analyzed = 0%%                ");

  RegionRecord* root = table_record(kRootLabel);
  if (!root) return 0;
  *root = RegionRecord();
  root->label = kRootLabel253;
  root->colour = wa.first_row < wa.end_row && wa.first_col < wa.end_col
                     ? binary[wa.first_row * kPlaneSide + wa.first_col] : Regions.FrameColour;
  root->maxx = static_cast<int16_t>(wa.end_col - 1);
  root->minx = wa.first_col;
  root->maxy = static_cast<int16_t>(wa.end_row - 1);
  root->miny = wa.first_row;
  root->selected = 1;

  RegionRecord* current = root;
  int expected = Regions.FrameColour;
  Regions.RegionCount = kFirstRegionLabel;

  const bool draw = App.DisplayOn == 1;
  for (int y = wa.first_row; y < wa.end_row; ++y) {
    if (progress && y % 2 == 0) {
      const double share = static_cast<double>(y - wa.first_row) / (wa.end_row - wa.first_row);
      print_at(21, 23, "%d%%  ", static_cast<int>(share * 100.0));
    }
    uint8_t* row = binary + y * kPlaneSide;
    int x = wa.first_col;
    for (;;) {
      // Pixels of the expected colour belong to the current region; they
      // are counted a run at a time.
      const int run_end = skip_equal(row, x, wa.end_col, static_cast<uint8_t>(expected));
      current->area = static_cast<int16_t>(current->area + (run_end - x));
      x = run_end;
      if (x >= wa.end_col) break;

      const int v = row[x];
      if (v >= 2) {
        int label = v;
        while (label >= 128) label -= 125;
        RegionRecord* r = Regions.RegionTable[label];
        ++r->area;
        if (v < 128) {  // left edge: the scan enters region L
          current = r;
          expected ^= 1;
        } else if (r == current) {  // right edge of the region we are in
          current = current->parent;
          expected ^= 1;
        }
      } else if (isolated(binary, x, y, v)) {
        row[x] = static_cast<uint8_t>(expected);
        if (draw) showpoint(window, y, x, expected ? 255 : 0);
      } else {
        const int label = Regions.RegionCount;
        RegionRecord* r = table_record(label);
        if (!r) return 0;
        *r = RegionRecord();
        r->parent = current;
        r->colour = static_cast<int16_t>(v);
        r->label = static_cast<int16_t>(label);
        r->selected = 1;
        ++Regions.RegionCount;
        ++current->holes;
        append_child(current, r);
        region_trace(window, binary, label_image, y * kPlaneSide + x, v == Regions.FrameColour ? 4 : 8, r);
        if (row[x] < 128) {
          current = r;
          expected ^= 1;
        }
        ++r->area;
        if (Regions.RegionCount > kLabelLimit) return 0;
      }
      ++x;
    }
  }

  if (App.DisplayOn == 1) print_at(2, 23, "%s", "                         ");
  return 1;
}
