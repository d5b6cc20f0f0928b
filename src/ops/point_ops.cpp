// Point operations. Every kernel computes one work-area row into a local row
// and then copies it to the destination, so in-place work (source and
// destination the same plane) is safe and the kernels may take __restrict
// pointers and run in vector blocks.
#include "ops/point_ops.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/app_state.h"
#include "core/buffer_ring.h"
#include "ops/column_blocks.h"
#include "ops/op_util.h"
#include "tui/dialogue.h"

namespace {

// Runs kernel(row of src, local row, width) over the work area and stores
// each finished row into dst.
template <class Kernel>
void each_row(const ImagePlane* src, ImagePlane* dst, Kernel kernel) {
  const WorkAreaRect wa = work_area();
  int n = wa.end_col - wa.first_col;
  if (n <= 0) return;
  uint8_t row[kPlaneSide];
  for (int y = wa.first_row; y < wa.end_row; ++y) {
    int at = y * kPlaneSide + wa.first_col;
    kernel(src + at, row, n);
    std::memcpy(dst + at, row, static_cast<std::size_t>(n));
  }
}

// The same with a second operand at the same place.
template <class Kernel>
void each_row2(const ImagePlane* src, const ImagePlane* other, ImagePlane* dst, Kernel kernel) {
  const WorkAreaRect wa = work_area();
  int n = wa.end_col - wa.first_col;
  if (n <= 0) return;
  uint8_t row[kPlaneSide];
  for (int y = wa.first_row; y < wa.end_row; ++y) {
    int at = y * kPlaneSide + wa.first_col;
    kernel(src + at, other + at, row, n);
    std::memcpy(dst + at, row, static_cast<std::size_t>(n));
  }
}

void threshold_row(const uint8_t* __restrict s, uint8_t* __restrict d, int n, int level) {
  columns16(n, [=](int x) { d[x] = s[x] >= level ? 255 : 0; });
}

void invert_row(const uint8_t* __restrict s, uint8_t* __restrict d, int n) {
  columns16(n, [=](int x) { d[x] = static_cast<uint8_t>(255 - s[x]); });
}

void lookup_row(const uint8_t* __restrict s, uint8_t* __restrict d, int n, const uint8_t* __restrict table) {
  for (int x = 0; x < n; ++x) d[x] = table[s[x]];
}

void subtract_row(const uint8_t* __restrict s, const uint8_t* __restrict m, uint8_t* __restrict d, int n) {
  columns16(n, [=](int x) { d[x] = static_cast<uint8_t>(s[x] > m[x] ? s[x] - m[x] : m[x] - s[x]); });
}

void add_row(const uint8_t* __restrict s, const uint8_t* __restrict m, uint8_t* __restrict d, int n) {
  columns16(n, [=](int x) {
    unsigned sum = static_cast<unsigned>(s[x]) + m[x];
    d[x] = static_cast<uint8_t>(sum > 255 ? 255 : sum);
  });
}

void and_row(const uint8_t* __restrict s, const uint8_t* __restrict m, uint8_t* __restrict d, int n) {
  columns16(n, [=](int x) { d[x] = s[x] & m[x]; });
}

void or_row(const uint8_t* __restrict s, const uint8_t* __restrict m, uint8_t* __restrict d, int n) {
  columns16(n, [=](int x) { d[x] = s[x] | m[x]; });
}

// The log table: table[v] = trunc(log10(v) * 255 / 2.41) for v = 1..255.
// log10 0 is undefined; 0 maps to 0, the darkest level staying darkest.
struct LogTable {
  uint8_t v[256];
  LogTable() {
    const double k = 105.80912863070539;  // 255 / 2.41
    v[0] = 0;
    for (int i = 1; i < 256; ++i) v[i] = static_cast<uint8_t>(std::log10(static_cast<double>(i)) * k);
  }
};

// True when the plane belongs to a buffer of the ring (a mark left on a
// buffer that has since been closed must not be used).
bool plane_in_ring(const ImagePlane* plane) {
  if (Ring.count <= 0 || !Ring.first) return false;
  const ImageBuffer* b = Ring.first;
  for (int i = 0; i < Ring.count && b; ++i, b = b->next)
    if (b->plane == plane) return true;
  return false;
}

}  // namespace

int level_value(const char* text) {
  if (!text) return 0;
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = (*p++ == '-');
  long value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    if (value > 100000) value = 100000;  // far outside 0..255; no overflow
  }
  return static_cast<int>(negative ? -value : value);
}

int threshold(DisplayWindow w, const ImagePlane* src, ImagePlane* dst, const char* text) {
  if (Ring.count == 0) return 0;
  if (!text || text[0] == '\0') return 0;
  int level = level_value(text);
  if (level < 0 || level > 255) {
    message_box("Invalid threshold value (Use 0-255)");
    return 0;
  }
  each_row(src, dst, [level](const uint8_t* s, uint8_t* d, int n) { threshold_row(s, d, n, level); });
  showplane(w, dst);
  return 1;
}

int invert(DisplayWindow w, const ImagePlane* src, ImagePlane* dst) {
  if (Ring.count == 0) return 0;
  each_row(src, dst, invert_row);
  showplane(w, dst);
  return 1;
}

int stretch(DisplayWindow w, const ImagePlane* src, ImagePlane* dst, int low, int high) {
  if (Ring.count == 0) return 0;
  if (low > high || low < 0 || high > 255) {
    message_box("Invalid stretch values");
    return 0;
  }
  status_box(" Stretching Image...");
  bool progress = App.InformFlag == 1 && App.DisplayOn == 1;
  if (progress) print_at(2, 23, "Percent Analyzed = 0%%                ");

  // Contrast stretch table: below low 0, above high 255, else
  // (v - low) * scale truncated, the scale held in single precision as
  // the original kept it (so 0..100 takes 100 to 254, not 255). The
  // product itself is formed in double, as the float scale promoted.
  // With low = high every level from low up becomes 255 (our choice for
  // the level equal to low, whose scale would be infinite).
  uint8_t table[256];
  const float scale = low < high ? 255.0f / static_cast<float>(high - low) : 0.0f;
  for (int v = 0; v < 256; ++v) {
    if (v < low) table[v] = 0;
    else if (v > high || low == high) table[v] = 255;
    else table[v] = static_cast<uint8_t>(static_cast<double>(v - low) * static_cast<double>(scale));
  }

  const WorkAreaRect wa = work_area();
  int n = wa.end_col - wa.first_col;
  for (int y = wa.first_row; y < wa.end_row && n > 0; ++y) {
    if (progress) {
      int percent = static_cast<int>(static_cast<double>(y - wa.first_row) /
                                     static_cast<double>(wa.end_row - wa.first_row) * 100.0);
      print_at(21, 23, "%d%%  ", percent);
    }
    uint8_t row[kPlaneSide];
    int at = y * kPlaneSide + wa.first_col;
    lookup_row(src + at, row, n, table);
    std::memcpy(dst + at, row, static_cast<std::size_t>(n));
  }
  if (progress) print_at(2, 23, "%s", "                                     ");
  close_status();
  showplane(w, dst);
  return 1;
}

const uint8_t* log_table() {
  static const LogTable table;
  return table.v;
}

int logimage(DisplayWindow w, const ImagePlane* src, ImagePlane* dst) {
  if (Ring.count == 0) return 0;
  status_box("Calculating Image Log...");
  const uint8_t* table = log_table();
  each_row(src, dst, [table](const uint8_t* s, uint8_t* d, int n) { lookup_row(s, d, n, table); });
  close_status();
  showplane(w, dst);
  return 1;
}

const ImagePlane* arith_operand() {
  if (Ring.count == 0 || !Ring.current) return nullptr;
  if (App.MarkedImage && !plane_in_ring(App.MarkedImage)) App.MarkedImage = nullptr;
  if (!App.MarkedImage) {
    if (Ring.count != 2) {
      message_box("No Image Marked");
      return nullptr;
    }
    App.MarkedImage = Ring.current->next->plane;  // the other buffer; the mark stays
  }
  if (App.MarkedImage == Ring.current->plane) {
    message_box("Put unmarked image in current buffer");
    return nullptr;
  }
  return App.MarkedImage;
}

namespace {
template <class Kernel>
int arith(DisplayWindow w, const ImagePlane* src, ImagePlane* dst, Kernel kernel) {
  if (Ring.count == 0) return 0;
  const ImagePlane* marked = arith_operand();
  if (!marked) return 0;
  each_row2(src, marked, dst, kernel);
  showplane(w, dst);
  return 1;
}
}  // namespace

int subtractimage(DisplayWindow w, const ImagePlane* src, ImagePlane* dst) { return arith(w, src, dst, subtract_row); }
int addimage(DisplayWindow w, const ImagePlane* src, ImagePlane* dst) { return arith(w, src, dst, add_row); }
int andimage(DisplayWindow w, const ImagePlane* src, ImagePlane* dst) { return arith(w, src, dst, and_row); }
int orimage(DisplayWindow w, const ImagePlane* src, ImagePlane* dst) { return arith(w, src, dst, or_row); }
