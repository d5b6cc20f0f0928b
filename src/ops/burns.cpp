// The Burns driver and the gradient step: takes every table from the far
// heap, computes the orientation codes into the ScratchPlane, shows the two
// orientation pictures, labels both partitions, selects the line-support
// regions, draws the fitted segments and keeps them in the segment table
// (core/line_table.h) for `write lines`. Every failure frees all tables and
// shows its one message.
#include "ops/burns.h"

#include <cstdlib>
#include <cstring>

#include "core/app_state.h"
#include "core/line_table.h"
#include "ops/burns_fit.h"
#include "ops/burns_label.h"
#include "platform/heap.h"
#include "tui/messages.h"

namespace {

// Orientation class of a difference pair: bit 0 |A| > |B|, bit 1 B < 0,
// bit 2 A >= 0.
inline int orientation(int a, int b) {
  return (std::abs(a) > std::abs(b) ? 1 : 0) | (b < 0 ? 2 : 0) | (a >= 0 ? 4 : 0);
}

// The far-heap tables of one run; release() frees whatever was taken.
struct Tables {
  uint8_t* magnitude = nullptr;
  int16_t* pixel_list = nullptr;
  int16_t* line_start = nullptr;
  int16_t* line_count = nullptr;
  int16_t* labels[2] = {nullptr, nullptr};
  int16_t* parent = nullptr;
  int16_t* size = nullptr;
  int16_t* votes = nullptr;

  void release_labelling() {
    for (int16_t*& l : labels) { far_free(l); l = nullptr; }
    far_free(parent); parent = nullptr;
    far_free(size); size = nullptr;
    far_free(votes); votes = nullptr;
  }
  void release() {
    release_labelling();
    far_free(magnitude); magnitude = nullptr;
    far_free(pixel_list); pixel_list = nullptr;
    far_free(line_start); line_start = nullptr;
    far_free(line_count); line_count = nullptr;
  }
};

// The tables are zero-filled, as the extraction expects of them.
template <class T>
bool take(T*& table, std::size_t entries) {
  table = static_cast<T*>(far_alloc(entries * sizeof(T)));
  if (table) std::memset(table, 0, entries * sizeof(T));
  return table != nullptr;
}

int fail(Tables& t, const char* message) {
  t.release();
  message_box("%s", message);
  return 1;
}

const char* status_message(BurnsStatus s) {
  return s == BurnsStatus::InternalB2 ? "Internal Error: B2" : "Too much texture in image";
}

// One orientation picture into the destination and the window.
void show_partition(DisplayWindow window, const uint8_t* codes, int shift, ImagePlane* destination) {
  if (App.DisplayOn != 1) return;
  const WorkAreaRect wa = App.WorkArea;  // a copy: table stores could alias it
  std::memset(destination, 0, kPlaneBytes);
  for (int y = wa.first_row; y < wa.end_row; ++y)
    for (int x = wa.first_col; x < wa.end_col; ++x)
      destination[y * kPlaneSide + x] = burns_code_grey((codes[y * kPlaneSide + x] >> shift) & 15);
  showplane(window, destination);
}

}  // namespace

void burns_gradient(const ImagePlane* source, uint8_t* magnitude, uint8_t* codes) {
  const WorkAreaRect wa = App.WorkArea;  // a copy: table stores could alias it
  if (wa.first_row >= wa.end_row || wa.first_col >= wa.end_col) return;
  // The first row and column are never computed; they are cleared to "no
  // orientation" so that the pictures and the labelling do not depend on
  // what an earlier command left in the ScratchPlane.
  std::memset(codes + wa.first_row * kPlaneSide + wa.first_col, 0x88, wa.end_col - wa.first_col);
  for (int y = wa.first_row; y < wa.end_row; ++y) codes[y * kPlaneSide + wa.first_col] = 0x88;

  for (int y = wa.first_row + 1; y < wa.end_row; ++y) {
    const ImagePlane* row = source + y * kPlaneSide;
    const ImagePlane* up = row - kPlaneSide;
    for (int x = wa.first_col + 1; x < wa.end_col; ++x) {
      const int p = row[x], w = row[x - 1], n = up[x], nw = up[x - 1];
      const int a = (p + w) - (n + nw);  // vertical difference
      const int b = (p + n) - (w + nw);  // horizontal difference
      const int aa = std::abs(a), ab = std::abs(b);
      const int mag = (aa > ab ? aa : ab) / 4;
      magnitude[y * kPlaneSide + x] = static_cast<uint8_t>(mag);
      if (mag < kBurnsStrong) {
        codes[y * kPlaneSide + x] = 0x88;
        continue;
      }
      // The differences rotated by about 22.5 degrees: 12/13 and 8/21
      // stand for its cosine and sine.
      const int b2 = 8 * a / 21 + 12 * b / 13;
      const int a2 = 12 * a / 13 + (-8 * b) / 21;
      codes[y * kPlaneSide + x] = static_cast<uint8_t>(orientation(a2, b2) * 16 + orientation(a, b));
    }
  }
}

int burns(DisplayWindow window, const ImagePlane* source, ImagePlane* destination) {
  Tables t;
  if (!take(t.magnitude, kPlaneBytes) || !take(t.pixel_list, kBurnsListSize) ||
      !take(t.line_start, kBurnsMaxKept + 1) || !take(t.line_count, kBurnsMaxKept + 1))
    return fail(t, "Not Enough Memory for Burns");
  if (!take(t.labels[0], kPlaneBytes) || !take(t.labels[1], kPlaneBytes) ||
      !take(t.parent, kBurnsParents))
    return fail(t, "Not Enough Memory for Burns");
  uint8_t* codes = App.ScratchPlane;

  burns_gradient(source, t.magnitude, codes);
  show_partition(window, codes, 0, destination);
  int bound1 = 0, bound = 0;
  BurnsStatus s = burns_label(t.magnitude, codes, 0, 1, t.labels[0], t.parent, &bound1);
  if (s != BurnsStatus::Ok) return fail(t, status_message(s));
  show_partition(window, codes, 4, destination);
  s = burns_label(t.magnitude, codes, 4, bound1 + 1, t.labels[1], t.parent, &bound);
  if (s != BurnsStatus::Ok) return fail(t, status_message(s));

  if (!take(t.size, static_cast<std::size_t>(bound) + 1) || !take(t.votes, static_cast<std::size_t>(bound) + 1))
    return fail(t, "Not Enough Memory for Burns");
  int kept = 0;
  s = burns_select(t.labels[0], t.labels[1], bound, t.size, t.votes, t.line_start, t.line_count, &kept);
  if (s == BurnsStatus::Ok)
    s = burns_lists(t.labels[0], t.labels[1], t.size, t.line_start, t.line_count, t.pixel_list);
  if (s != BurnsStatus::Ok) return fail(t, status_message(s));
  t.release_labelling();

  if (App.DisplayOn == 1) fill(window, 0);
  Lines.count = 0;
  Lines.LinesExist = 1;
  for (int k = 1; k <= kept; ++k) {
    const BurnsSegment seg = burns_fit(t.pixel_list + t.line_start[k], t.line_count[k], t.magnitude, codes);
    if (!seg.valid) continue;
    // A segment touching row 0 or column 0 is not drawn.
    if (seg.x1 < 1 || seg.x1 > 127 || seg.y1 < 1 || seg.y1 > 127 || seg.x2 < 1 || seg.x2 > 127 ||
        seg.y2 < 1 || seg.y2 > 127)
      continue;
    // Kept for `write lines` also while nothing is drawn (a batch run).
    if (Lines.count < kLineTableSize) {
      LineSegment& line = Lines.lines[Lines.count++];
      line.x1 = static_cast<int16_t>(seg.x1);
      line.y1 = static_cast<int16_t>(seg.y1);
      line.x2 = static_cast<int16_t>(seg.x2);
      line.y2 = static_cast<int16_t>(seg.y2);
    }
    if (App.DisplayOn == 1) dline(window, seg.y1, seg.x1, seg.y2, seg.x2, 255);
  }
  t.release();
  return 1;
}
