// Neighbourhood operations. A kernel gets the three source rows around an
// interior row (above, centre, below, each pointing at the first interior
// column) and writes that row's interior. The formulas are the ones of the
// header; every value is non-negative before each division, so the integer
// divisions truncate as the original's did.
#include "ops/neighbour_ops.h"

#include <cstdlib>
#include <cstring>

#include "core/app_state.h"
#include "core/buffer_ring.h"
#include "ops/column_blocks.h"
#include "ops/op_util.h"
#include "platform/heap.h"
#include "tui/dialogue.h"

namespace {

using Row = const uint8_t* __restrict;
using OutRow = uint8_t* __restrict;

inline int absdiff(int a, int b) { return a > b ? a - b : b - a; }

// min(|5p - N - S - E - W|, 255)
void sharpen_row(Row a, Row b, Row c, OutRow d, int n) {
  columns16(n, [=](int x) {
    int v = 5 * b[x] - a[x] - c[x] - b[x + 1] - b[x - 1];
    if (v < 0) v = -v;
    d[x] = static_cast<uint8_t>(v > 255 ? 255 : v);
  });
}

// (p + N + S + E + W + NE + NW + SE + SW) div 9
void average_row(Row a, Row b, Row c, OutRow d, int n) {
  columns16(n, [=](int x) {
    unsigned sum = 0u + a[x - 1] + a[x] + a[x + 1] + b[x - 1] + b[x] + b[x + 1] + c[x - 1] + c[x] + c[x + 1];
    d[x] = static_cast<uint8_t>(sum / 9);
  });
}

// Roberts cross: (|p - SE| + |E - S|) div 2
void roberts_row(Row, Row b, Row c, OutRow d, int n) {
  columns16(n, [=](int x) { d[x] = static_cast<uint8_t>((absdiff(b[x], c[x + 1]) + absdiff(b[x + 1], c[x])) / 2); });
}

// horizgrad: |p - S|
void horizgrad_row(Row, Row b, Row c, OutRow d, int n) {
  columns16(n, [=](int x) { d[x] = static_cast<uint8_t>(absdiff(b[x], c[x])); });
}

// vertgrad: |p - E|
void vertgrad_row(Row, Row b, Row, OutRow d, int n) {
  columns16(n, [=](int x) { d[x] = static_cast<uint8_t>(absdiff(b[x], b[x + 1])); });
}

// Sobel: ((|NE - NW| + 2|E - W| + |SE - SW|) div 4
//       + (|NW - SW| + 2|N - S| + |NE - SE|) div 4) div 2
void sobel_row(Row a, Row b, Row c, OutRow d, int n) {
  columns16(n, [=](int x) {
    int h = (absdiff(a[x + 1], a[x - 1]) + 2 * absdiff(b[x + 1], b[x - 1]) + absdiff(c[x + 1], c[x - 1])) / 4;
    int v = (absdiff(a[x - 1], c[x - 1]) + 2 * absdiff(a[x], c[x]) + absdiff(a[x + 1], c[x + 1])) / 4;
    d[x] = static_cast<uint8_t>((h + v) / 2);
  });
}

// Prewitt: ((|SE - SW| + |E - W| + |NE - NW|) div 3
//         + (|NE - SE| + |N - S| + |NW - SW|) div 3) div 2
void prewitt_row(Row a, Row b, Row c, OutRow d, int n) {
  columns16(n, [=](int x) {
    int h = (absdiff(c[x + 1], c[x - 1]) + absdiff(b[x + 1], b[x - 1]) + absdiff(a[x + 1], a[x - 1])) / 3;
    int v = (absdiff(a[x + 1], c[x + 1]) + absdiff(a[x], c[x]) + absdiff(a[x - 1], c[x - 1])) / 3;
    d[x] = static_cast<uint8_t>((h + v) / 2);
  });
}

using Kernel = void (*)(Row, Row, Row, OutRow, int);

// Applies a kernel to the interior of the work area, from src into out.
// Each row goes through a local row first, so out may be src itself when
// the kernel reads only its own row and the row below (the gradients).
void interior(const ImagePlane* src, ImagePlane* out, Kernel kernel) {
  const WorkAreaRect wa = work_area();
  int x0 = wa.first_col + 1;
  int n = wa.end_col - 1 - x0;
  if (n <= 0) return;
  uint8_t row[kPlaneSide];
  for (int y = wa.first_row + 1; y < wa.end_row - 1; ++y) {
    const uint8_t* b = src + y * kPlaneSide + x0;
    kernel(b - kPlaneSide, b, b + kPlaneSide, row, n);
    std::memcpy(out + y * kPlaneSide + x0, row, static_cast<std::size_t>(n));
  }
}

// The gradients: written straight into the destination, then the border.
int gradient(DisplayWindow w, const ImagePlane* src, ImagePlane* dst, Kernel kernel) {
  status_box("Calculating Gradient...");
  interior(src, dst, kernel);
  close_status();
  set_border(dst, work_area(), 0);
  showplane(w, dst);
  return 1;
}

// Sobel and Prewitt: through a temporary plane from the far heap.
int edge(DisplayWindow w, const ImagePlane* src, ImagePlane* dst, Kernel kernel, const char* status) {
  ImagePlane* temp = static_cast<ImagePlane*>(far_alloc(kPlaneBytes));
  if (!temp) {
    message_box("Not Enough Memory");
    return 0;
  }
  status_box("%s", status);
  interior(src, temp, kernel);
  close_status();
  set_border(temp, work_area(), 0);
  copy_area(dst, temp, work_area());
  showplane(w, dst);
  far_free(temp);
  return 1;
}

}  // namespace

void set_border(ImagePlane* plane, const WorkAreaRect& given, uint8_t value) {
  const WorkAreaRect area = clamp_area(given);
  int r0 = area.first_row, r1 = area.end_row, c0 = area.first_col, c1 = area.end_col;
  if (r1 <= r0 || c1 <= c0) return;
  std::size_t width = static_cast<std::size_t>(c1 - c0);
  std::memset(plane + r0 * kPlaneSide + c0, value, width);
  std::memset(plane + (r1 - 1) * kPlaneSide + c0, value, width);
  for (int y = r0; y < r1; ++y) {
    plane[y * kPlaneSide + c0] = value;
    plane[y * kPlaneSide + c1 - 1] = value;
  }
}

void copy_area(ImagePlane* dst, const ImagePlane* src, const WorkAreaRect& given) {
  const WorkAreaRect area = clamp_area(given);
  if (dst == src || area.end_col <= area.first_col) return;
  std::size_t width = static_cast<std::size_t>(area.end_col - area.first_col);
  for (int y = area.first_row; y < area.end_row; ++y) {
    int at = y * kPlaneSide + area.first_col;
    std::memcpy(dst + at, src + at, width);
  }
}

int sharpen(DisplayWindow, const ImagePlane* src, ImagePlane* dst) {
  ImagePlane* scratch = App.ScratchPlane;
  set_border(scratch, work_area(), 0);
  interior(src, scratch, sharpen_row);
  copy_area(dst, scratch, work_area());
  return 1;
}

int average(DisplayWindow w, const ImagePlane* src, ImagePlane* dst) {
  ImagePlane* scratch = App.ScratchPlane;
  status_box(" Averaging Image...");
  interior(src, scratch, average_row);
  set_border(scratch, work_area(), 0);
  copy_area(dst, scratch, work_area());
  close_status();
  showplane(w, dst);
  return 1;
}

int roberts(DisplayWindow w, const ImagePlane* src, ImagePlane* dst) { return gradient(w, src, dst, roberts_row); }
int horizgrad(DisplayWindow w, const ImagePlane* src, ImagePlane* dst) { return gradient(w, src, dst, horizgrad_row); }
int vertgrad(DisplayWindow w, const ImagePlane* src, ImagePlane* dst) { return gradient(w, src, dst, vertgrad_row); }

int sobel(DisplayWindow w, const ImagePlane* src, ImagePlane* dst) {
  return edge(w, src, dst, sobel_row, "Calculating Sobel...");
}

int prewitt(DisplayWindow w, const ImagePlane* src, ImagePlane* dst) {
  return edge(w, src, dst, prewitt_row, "Calculating Prewitt...");
}
