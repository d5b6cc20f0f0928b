// Neighbourhood operations. A kernel gets the three source rows around an
// interior row and writes that row's interior: sixteen pixels at a time
// where the machine has vectors (32 for the gradients where the processor
// has AVX2), exactly the bytes of the scalar formula, and one by one in
// rows too short for a block. Every value is non-negative before each
// division, so the integer divisions truncate as the formulas mean.
#include "ops/neighbour_ops.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "core/app_state.h"
#include "core/buffer_ring.h"
#include "ops/byte_simd.h"
#include "ops/op_util.h"
#include "platform/heap.h"
#include "tui/messages.h"

namespace {

using Row = const uint8_t*;

inline int absdiff(int a, int b) { return a > b ? a - b : b - a; }

#ifdef HALVORAN_SSE2
using simd::V;
using simd::absdiff;
using simd::lo16;
using simd::hi16;
inline V at(Row r, int dx) { return simd::load(r + dx); }
#endif

// A kernel gets the rows above (a), at (b) and below (c) an interior row,
// each pointing at the first interior column, and writes n pixels to d:
// vec 16 at a time where the machine has vectors, one for rows shorter
// than 16. A row whose length is no multiple of 16 ends with a block that
// overlaps the one before; it is computed first and stored last. Blocks
// load everything before they store and read only columns at and right of
// the ones they write in row b, so d may be b (the gradients).
template <class K>
void kernel_row(Row a, Row b, Row c, uint8_t* d, int n) {
  int x = 0;
#ifdef HALVORAN_SSE2
  if (n >= 16) {
    const V last = K::vec(a + n - 16, b + n - 16, c + n - 16);
    for (; x + 32 <= n; x += 32) {
      V v0 = K::vec(a + x, b + x, c + x), v1 = K::vec(a + x + 16, b + x + 16, c + x + 16);
      simd::store(d + x, v0);
      simd::store(d + x + 16, v1);
    }
    if (x + 16 <= n) simd::store(d + x, K::vec(a + x, b + x, c + x));
    simd::store(d + n - 16, last);
    return;
  }
#endif
  for (; x < n; ++x) d[x] = K::one(a + x, b + x, c + x);
}

#ifdef HALVORAN_AVX2
// The same with 32-pixel blocks, for the kernels that have a wide form.
template <class K>
HALVORAN_WIDE void kernel_row_wide(Row a, Row b, Row c, uint8_t* d, int n) {
  if (n < 32) return kernel_row<K>(a, b, c, d, n);
  const wide::W last = K::vec32(a + n - 32, b + n - 32, c + n - 32);
  int x = 0;
  for (; x + 64 <= n; x += 64) {
    wide::W v0 = K::vec32(a + x, b + x, c + x), v1 = K::vec32(a + x + 32, b + x + 32, c + x + 32);
    wide::store(d + x, v0);
    wide::store(d + x + 32, v1);
  }
  if (x + 32 <= n) wide::store(d + x, K::vec32(a + x, b + x, c + x));
  wide::store(d + n - 32, last);
}
#endif

// Sharpen: min(|5p - N - S - E - W|, 255).
struct Sharpen {
  static uint8_t one(Row a, Row b, Row c) {
    int v = 5 * b[0] - a[0] - c[0] - b[1] - b[-1];
    if (v < 0) v = -v;
    return static_cast<uint8_t>(v > 255 ? 255 : v);
  }
#ifdef HALVORAN_SSE2
  static V half(V p, V n, V s, V e, V w) {
    V v = _mm_sub_epi16(_mm_add_epi16(_mm_slli_epi16(p, 2), p),
                        _mm_add_epi16(_mm_add_epi16(n, s), _mm_add_epi16(e, w)));
    return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v));   // |v|; the pack limits to 255
  }
  static V vec(Row a, Row b, Row c) {
    V p = at(b, 0), n = at(a, 0), s = at(c, 0), e = at(b, 1), w = at(b, -1);
    return simd::pack(half(lo16(p), lo16(n), lo16(s), lo16(e), lo16(w)),
                      half(hi16(p), hi16(n), hi16(s), hi16(e), hi16(w)));
  }
#endif
};

// Average: (p + N + S + E + W + NE + NW + SE + SW) div 9.
struct Average {
  static uint8_t one(Row a, Row b, Row c) {
    unsigned sum = 0u + a[-1] + a[0] + a[1] + b[-1] + b[0] + b[1] + c[-1] + c[0] + c[1];
    return static_cast<uint8_t>(sum / 9);
  }
#ifdef HALVORAN_SSE2
  // Sums reach 9 x 255 = 2295, where (sum x 7282) >> 16 equals sum div 9.
  static V ninth(V sum) { return _mm_mulhi_epu16(sum, _mm_set1_epi16(7282)); }
  static V vec(Row a, Row b, Row c) {
    V lo = _mm_setzero_si128(), hi = _mm_setzero_si128();
    for (Row r : {a, b, c})
      for (int dx = -1; dx <= 1; ++dx) {
        V v = at(r, dx);
        lo = _mm_add_epi16(lo, lo16(v));
        hi = _mm_add_epi16(hi, hi16(v));
      }
    return simd::pack(ninth(lo), ninth(hi));
  }
#endif
};

// Roberts cross: (|p - SE| + |E - S|) div 2.
struct Roberts {
  static uint8_t one(Row, Row b, Row c) { return static_cast<uint8_t>((absdiff(b[0], c[1]) + absdiff(b[1], c[0])) / 2); }
#ifdef HALVORAN_SSE2
  static V vec(Row, Row b, Row c) { return simd::half_sum(absdiff(at(b, 0), at(c, 1)), absdiff(at(b, 1), at(c, 0))); }
#endif
#ifdef HALVORAN_AVX2
  HALVORAN_WIDE static wide::W vec32(Row, Row b, Row c) {
    return wide::half_sum(wide::absdiff(wide::load(b), wide::load(c + 1)), wide::absdiff(wide::load(b + 1), wide::load(c)));
  }
#endif
};

// horizgrad: |p - S|.
struct HorizGrad {
  static uint8_t one(Row, Row b, Row c) { return static_cast<uint8_t>(absdiff(b[0], c[0])); }
#ifdef HALVORAN_SSE2
  static V vec(Row, Row b, Row c) { return absdiff(at(b, 0), at(c, 0)); }
#endif
#ifdef HALVORAN_AVX2
  HALVORAN_WIDE static wide::W vec32(Row, Row b, Row c) { return wide::absdiff(wide::load(b), wide::load(c)); }
#endif
};

// vertgrad: |p - E|.
struct VertGrad {
  static uint8_t one(Row, Row b, Row) { return static_cast<uint8_t>(absdiff(b[0], b[1])); }
#ifdef HALVORAN_SSE2
  static V vec(Row, Row b, Row) { return absdiff(at(b, 0), at(b, 1)); }
#endif
#ifdef HALVORAN_AVX2
  HALVORAN_WIDE static wide::W vec32(Row, Row b, Row) { return wide::absdiff(wide::load(b), wide::load(b + 1)); }
#endif
};

// Sobel: ((|NE - NW| + 2|E - W| + |SE - SW|) div 4
//       + (|NW - SW| + 2|N - S| + |NE - SE|) div 4) div 2
struct Sobel {
  static uint8_t one(Row a, Row b, Row c) {
    int h = (absdiff(a[1], a[-1]) + 2 * absdiff(b[1], b[-1]) + absdiff(c[1], c[-1])) / 4;
    int v = (absdiff(a[-1], c[-1]) + 2 * absdiff(a[0], c[0]) + absdiff(a[1], c[1])) / 4;
    return static_cast<uint8_t>((h + v) / 2);
  }
#ifdef HALVORAN_SSE2
  // One half of the lanes from the six pair differences (bytes, exact).
  template <V (*Half)(V)>
  static V half(V h1, V h2, V h3, V v1, V v2, V v3) {
    V h = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(Half(h1), Half(h3)), _mm_slli_epi16(Half(h2), 1)), 2);
    V v = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(Half(v1), Half(v3)), _mm_slli_epi16(Half(v2), 1)), 2);
    return _mm_srli_epi16(_mm_add_epi16(h, v), 1);
  }
  static V vec(Row a, Row b, Row c) {
    V nw = at(a, -1), n = at(a, 0), ne = at(a, 1), w = at(b, -1), e = at(b, 1), sw = at(c, -1), s = at(c, 0),
      se = at(c, 1);
    V h1 = absdiff(ne, nw), h2 = absdiff(e, w), h3 = absdiff(se, sw);
    V v1 = absdiff(nw, sw), v2 = absdiff(n, s), v3 = absdiff(ne, se);
    return simd::pack(half<lo16>(h1, h2, h3, v1, v2, v3), half<hi16>(h1, h2, h3, v1, v2, v3));
  }
#endif
};

// Prewitt: ((|SE - SW| + |E - W| + |NE - NW|) div 3
//         + (|NE - SE| + |N - S| + |NW - SW|) div 3) div 2
struct Prewitt {
  static uint8_t one(Row a, Row b, Row c) {
    int h = (absdiff(c[1], c[-1]) + absdiff(b[1], b[-1]) + absdiff(a[1], a[-1])) / 3;
    int v = (absdiff(a[1], c[1]) + absdiff(a[0], c[0]) + absdiff(a[-1], c[-1])) / 3;
    return static_cast<uint8_t>((h + v) / 2);
  }
#ifdef HALVORAN_SSE2
  // Sums reach 3 x 255 = 765, where (sum x 43691) >> 17 equals sum div 3.
  static V third(V sum) { return _mm_srli_epi16(_mm_mulhi_epu16(sum, _mm_set1_epi16(static_cast<short>(43691))), 1); }
  template <V (*Half)(V)>
  static V half(V h1, V h2, V h3, V v1, V v2, V v3) {
    V h = third(_mm_add_epi16(_mm_add_epi16(Half(h1), Half(h2)), Half(h3)));
    V v = third(_mm_add_epi16(_mm_add_epi16(Half(v1), Half(v2)), Half(v3)));
    return _mm_srli_epi16(_mm_add_epi16(h, v), 1);
  }
  static V vec(Row a, Row b, Row c) {
    V nw = at(a, -1), n = at(a, 0), ne = at(a, 1), w = at(b, -1), e = at(b, 1), sw = at(c, -1), s = at(c, 0),
      se = at(c, 1);
    V h1 = absdiff(se, sw), h2 = absdiff(e, w), h3 = absdiff(ne, nw);
    V v1 = absdiff(ne, se), v2 = absdiff(n, s), v3 = absdiff(nw, sw);
    return simd::pack(half<lo16>(h1, h2, h3, v1, v2, v3), half<hi16>(h1, h2, h3, v1, v2, v3));
  }
#endif
};

using Kernel = void (*)(Row, Row, Row, uint8_t*, int);

// Applies a kernel to the interior of the work area, from src into out,
// from the top row down; out may be src itself when the kernel reads only
// its own row and the row below (the gradients). When the area spans full
// rows, its interior rows lie end to end and run as one span from column 1
// of the first to column 126 of the last; the pixels computed across the
// row ends fall on the border columns, which every caller then sets to 0.
void interior(const ImagePlane* src, ImagePlane* out, Kernel kernel) {
  const WorkAreaRect wa = work_area();
  int rows = wa.end_row - wa.first_row - 2;
  if (rows <= 0) return;
  if (wa.first_col == 0 && wa.end_col == kPlaneSide) {
    int start = (wa.first_row + 1) * kPlaneSide + 1;
    kernel(src + start - kPlaneSide, src + start, src + start + kPlaneSide, out + start, rows * kPlaneSide - 2);
    return;
  }
  int x0 = wa.first_col + 1;
  int n = wa.end_col - 1 - x0;
  if (n <= 0) return;
  for (int y = wa.first_row + 1; y < wa.end_row - 1; ++y) {
    const uint8_t* b = src + y * kPlaneSide + x0;
    kernel(b - kPlaneSide, b, b + kPlaneSide, out + y * kPlaneSide + x0, n);
  }
}

// The gradients: written straight into the destination, then the border.
template <class K>
int gradient(DisplayWindow w, const ImagePlane* src, ImagePlane* dst) {
  Kernel kernel = kernel_row<K>;
#ifdef HALVORAN_AVX2
  if (ops_wide_vectors()) kernel = kernel_row_wide<K>;
#endif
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
  interior(src, scratch, kernel_row<Sharpen>);
  set_border(scratch, work_area(), 0);   // after the interior, which may run across the border columns
  copy_area(dst, scratch, work_area());
  return 1;
}

int average(DisplayWindow w, const ImagePlane* src, ImagePlane* dst) {
  ImagePlane* scratch = App.ScratchPlane;
  status_box(" Averaging Image...");
  interior(src, scratch, kernel_row<Average>);
  set_border(scratch, work_area(), 0);
  copy_area(dst, scratch, work_area());
  close_status();
  showplane(w, dst);
  return 1;
}

int roberts(DisplayWindow w, const ImagePlane* src, ImagePlane* dst) { return gradient<Roberts>(w, src, dst); }
int horizgrad(DisplayWindow w, const ImagePlane* src, ImagePlane* dst) { return gradient<HorizGrad>(w, src, dst); }
int vertgrad(DisplayWindow w, const ImagePlane* src, ImagePlane* dst) { return gradient<VertGrad>(w, src, dst); }

int sobel(DisplayWindow w, const ImagePlane* src, ImagePlane* dst) {
  return edge(w, src, dst, kernel_row<Sobel>, "Calculating Sobel...");
}

int prewitt(DisplayWindow w, const ImagePlane* src, ImagePlane* dst) {
  return edge(w, src, dst, kernel_row<Prewitt>, "Calculating Prewitt...");
}
