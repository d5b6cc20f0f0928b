// Neighbourhood operations, a block of 16 pixels at a time (32 where the
// processor has AVX2), exactly the bytes of the scalar formula, and one by
// one where the area is too narrow for a block. The kernels that write
// another plane run down strips of the area's interior, each source row
// taken once for the output rows around it; the gradients in place run
// along the rows. Each kernel is written once over Lanes<N>: bytes where
// the formula stays in 0..255 (the differences and their halved sums),
// else the even and the odd pixels in 16-bit lanes. Every value is
// non-negative before each division, so the integer divisions truncate as
// the formulas mean.
#include "ops/neighbour_ops.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/app_state.h"
#include "core/buffer_ring.h"
#include "ops/byte_simd.h"
#include "ops/op_util.h"
#include "platform/heap.h"
#include "tui/messages.h"

namespace {

using Row = const uint8_t*;

inline int absdiff(int a, int b) { return a > b ? a - b : b - a; }

// Along the rows: a kernel gets the rows above (a), at (b) and below (c)
// an interior row, each pointing at the first interior column, and writes
// n pixels to d,
// whose first pixel lies in column col (taken modulo the row).
// The first block goes where d starts, the next ones where the
// destination's memory holds whole blocks (a store across them costs
// twice), and the last ends at n; the blocks that overlap another are
// computed first and stored later, so every block still reads an untouched
// source. A block reads row b only at and right of the columns it writes,
// so d may be b for the kernels that read no row above (the gradients).
// A span across the row ends leaves the pixels on a plane's first and last
// columns set to 0 (a row inside the plane has none): the 32-pixel blocks
// mask them in each block they store, the 16-pixel ones (where a mask per
// block costs more than the two stores a row) set them after the blocks.
struct BorderColumns {
  uint8_t keep[kPlaneSide + 32];   // 0 on the first and last column, a row and a block long
  constexpr BorderColumns() : keep() {
    for (int i = 0; i < kPlaneSide + 32; ++i) keep[i] = i % kPlaneSide == 0 || i % kPlaneSide == kPlaneSide - 1 ? 0 : 0xFF;
  }
};
constexpr BorderColumns kBorderColumns;

template <class T>
HALVORAN_INLINE typename T::B inside(typename T::B v, int col) {
  if constexpr (T::width == Lanes16::width) return v;
  return v & T::load(kBorderColumns.keep + (col & (kPlaneSide - 1)));
}

template <class K, class T>
HALVORAN_INLINE void blocks(Row a, Row b, Row c, uint8_t* d, int n, int col) {
  constexpr int w = T::width;
  const typename T::B last = inside<T>(K::template vec<T>(a + n - w, b + n - w, c + n - w), col + n - w);
  typename T::B pending = inside<T>(K::template vec<T>(a, b, c), col);
  int at = 0;
  const int skew = static_cast<int>(-reinterpret_cast<std::uintptr_t>(d) & (w - 1));
  for (int x = skew ? skew : w; x + w <= n; x += w) {
    const typename T::B v = inside<T>(K::template vec<T>(a + x, b + x, c + x), col + x);
    T::store(d + at, pending);
    pending = v;
    at = x;
  }
  T::store(d + at, pending);
  T::store(d + n - w, last);
}

// Rows too short for a block lie inside the plane's border columns.
template <class K>
void kernel_row(Row a, Row b, Row c, uint8_t* d, int n, int col) {
  if (n < Lanes16::width) {
    for (int x = 0; x < n; ++x) d[x] = K::one(a + x, b + x, c + x);
    return;
  }
  blocks<K, Lanes16>(a, b, c, d, n, col);
  for (int x = kPlaneSide - 1 - (col & (kPlaneSide - 1)); x + 1 < n; x += kPlaneSide) d[x] = d[x + 1] = 0;
}

#ifdef HALVORAN_AVX2
template <class K>
HALVORAN_WIDE void kernel_row_wide(Row a, Row b, Row c, uint8_t* d, int n, int col) {
  if (n >= Lanes32::width) return blocks<K, Lanes32>(a, b, c, d, n, col);
  kernel_row<K>(a, b, c, d, n, col);
}
#endif

// The kernels that read the rows above and below run down strips of the
// area's interior, a block wide, instead: a strip's source rows are taken
// once each into a line (the block at a row, whatever the kernel keeps of
// it), and each output block comes from the lines of the three rows
// around it. The last strip of an interior that is no whole number of
// blocks wide overlaps the one before it; these kernels never write the
// plane they read, so the columns written twice get the same bytes.
// Output rows in twos from the lines of four source rows (a kernel whose
// two rows share work says so with a two()), four rows a step so that the
// lines take turns and none is copied from one variable to another.
template <class T>
struct TwoBlocks {
  typename T::B upper, lower;
};

template <class K, class T, class L>
HALVORAN_INLINE void put_two(uint8_t* d, const L& a, const L& b, const L& c, const L& e) {
  if constexpr (requires { K::template two<T>(a, b, c, e); }) {
    const TwoBlocks<T> out = K::template two<T>(a, b, c, e);
    T::store(d, out.upper);
    T::store(d + kPlaneSide, out.lower);
  } else {
    T::store(d, K::template out<T>(a, b, c));
    T::store(d + kPlaneSide, K::template out<T>(b, c, e));
  }
}

template <class K, class T>
HALVORAN_INLINE void strip(Row top, uint8_t* d, int rows) {
  using L = typename K::template Line<T>;
  constexpr int r = kPlaneSide;
  L a = K::template line<T>(top), b = K::template line<T>(top + r);
  int y = 0;
  if constexpr (T::width == Lanes32::width)
  for (; y + 4 <= rows; y += 4) {
    const L c = K::template line<T>(top + (y + 2) * r), e = K::template line<T>(top + (y + 3) * r);
    put_two<K, T>(d + y * r, a, b, c, e);
    a = K::template line<T>(top + (y + 4) * r);
    b = K::template line<T>(top + (y + 5) * r);
    put_two<K, T>(d + (y + 2) * r, c, e, a, b);
  }
  for (; y < rows; ++y) {
    const L c = K::template line<T>(top + (y + 2) * r);
    T::store(d + y * r, K::template out<T>(a, b, c));
    a = b;
    b = c;
  }
}

// top: the first interior column of the row above the interior; d: the
// first interior pixel; n columns, rows rows. The first strip starts at d,
// the next ones where the destination's memory holds whole blocks (a store
// across them costs twice), the last ends at n. Interiors narrower than a
// block are done pixel by pixel.
template <class K, class T>
HALVORAN_INLINE void strips(Row top, uint8_t* d, int n, int rows) {
  constexpr int w = T::width;
  const int skew = static_cast<int>(-reinterpret_cast<std::uintptr_t>(d) & (w - 1));
  for (int x = 0; x < n; x = x == 0 && skew ? skew : x + w) {
    const int at = x + w <= n ? x : n - w;
    strip<K, T>(top + at, d + at, rows);
  }
}

#ifdef HALVORAN_AVX2
template <class K>
HALVORAN_WIDE void strips_wide(Row top, uint8_t* d, int n, int rows) {
  strips<K, Lanes32>(top, d, n, rows);
}
#endif

// In the widest blocks the processor has and the area allows.
template <class K>
void area_strips(Row top, uint8_t* d, int n, int rows) {
#ifdef HALVORAN_AVX2
  if (n >= Lanes32::width && ops_wide_vectors()) return strips_wide<K>(top, d, n, rows);
#endif
  if (n >= Lanes16::width) return strips<K, Lanes16>(top, d, n, rows);
  for (int y = 0; y < rows; ++y) {
    const Row b = top + (y + 1) * kPlaneSide;
    for (int x = 0; x < n; ++x) d[y * kPlaneSide + x] = K::one(b - kPlaneSide + x, b + x, b + kPlaneSide + x);
  }
}

// floor((x + y) / 2) of bytes is the complement of the rounded-up mean of
// the complements; a kernel that halves sums of halved sums keeps its
// values complemented between the steps.
template <class T>
HALVORAN_INLINE typename T::B not_absdiff(typename T::B a, typename T::B b) {
  return ~T::absdiff(a, b);
}

// Sharpen: min(|5p - N - S - E - W|, 255), in 16-bit lanes. An even
// pixel and its west neighbour are a pair of the block one to the left
// (5p - W in one weighted pair sum), its east neighbour the odd pixel of
// its own pair; an odd pixel and its west neighbour are a pair of the
// block itself, its east neighbour the odd pixel of the block one to the
// right. A row's line holds its pixels as the row above or below (even and
// odd) and its 5p - W - E as the middle row.
struct Sharpen {
  static uint8_t one(Row a, Row b, Row c) {
    int v = 5 * b[0] - a[0] - c[0] - b[1] - b[-1];
    if (v < 0) v = -v;
    return static_cast<uint8_t>(v > 255 ? 255 : v);
  }
  template <class T>
  struct Line {
    typename T::S even, odd, mid_even, mid_odd;
  };
  template <class T>
  HALVORAN_INLINE static Line<T> line(Row r) {
    const typename T::B z = T::load(r);
    const typename T::S odd = T::odd(z);
    return {T::even(z), odd, weighted_pairs<-1, 5>(T::load(r - 1)) - odd,
            weighted_pairs<-1, 5>(z) - T::odd(T::load(r + 1))};
  }
  template <class T>
  HALVORAN_INLINE static typename T::B out(const Line<T>& a, const Line<T>& b, const Line<T>& c) {
    using S = typename T::S;
    S ve = b.mid_even - (a.even + c.even), vo = b.mid_odd - (a.odd + c.odd);
    ve = ve < 0 ? -ve : ve;
    vo = vo < 0 ? -vo : vo;
    return join_saturated(ve, vo);
  }
};

// Average: (p + N + S + E + W + NE + NW + SE + SW) div 9, from each row's
// sums of three neighbours in 16-bit lanes: an even pixel's are the even
// one of the block at -1 and the pair at 0, an odd pixel's the pair at 0
// and the odd one at +1.
struct Average {
  static uint8_t one(Row a, Row b, Row c) {
    unsigned sum = 0u + a[-1] + a[0] + a[1] + b[-1] + b[0] + b[1] + c[-1] + c[0] + c[1];
    return static_cast<uint8_t>(sum / 9);
  }
  template <class T>
  struct Line {
    typename T::S even, odd;
  };
  template <class T>
  HALVORAN_INLINE static Line<T> line(Row r) {
    const typename T::S pairs = pair_sum(T::load(r));
    return {T::even(T::load(r - 1)) + pairs, pairs + T::odd(T::load(r + 1))};
  }
  // Sums reach 9 x 255 = 2295, where (sum x 7282) >> 16 equals sum div 9.
  template <class T>
  HALVORAN_INLINE static typename T::B ninth(typename T::S even, typename T::S odd) {
    return T::join(mul_high(even, 7282), mul_high(odd, 7282));
  }
  template <class T>
  HALVORAN_INLINE static typename T::B out(const Line<T>& a, const Line<T>& b, const Line<T>& c) {
    return ninth<T>(a.even + b.even + c.even, a.odd + b.odd + c.odd);
  }
  // Two rows share the sums of the two rows between them.
  template <class T>
  HALVORAN_INLINE static TwoBlocks<T> two(const Line<T>& a, const Line<T>& b, const Line<T>& c, const Line<T>& e) {
    const typename T::S even = b.even + c.even, odd = b.odd + c.odd;
    return {ninth<T>(a.even + even, a.odd + odd), ninth<T>(even + e.even, odd + e.odd)};
  }
};

// Roberts cross: (|p - SE| + |E - S|) div 2.
struct Roberts {
  static uint8_t one(Row, Row b, Row c) { return static_cast<uint8_t>((absdiff(b[0], c[1]) + absdiff(b[1], c[0])) / 2); }
  template <class T>
  HALVORAN_INLINE static typename T::B vec(Row, Row b, Row c) {
    return ~mean_up(not_absdiff<T>(T::fetch(b), T::fetch(c + 1)), not_absdiff<T>(T::fetch(b + 1), T::fetch(c)));
  }
  // Down strips (into another plane): a row's pixels at 0 and +1 serve it
  // and the row above.
  template <class T>
  struct Line {
    typename T::B mid, east;
  };
  template <class T>
  HALVORAN_INLINE static Line<T> line(Row r) { return {T::load(r), T::load(r + 1)}; }
  template <class T>
  HALVORAN_INLINE static typename T::B out(const Line<T>&, const Line<T>& b, const Line<T>& c) {
    return ~mean_up(not_absdiff<T>(b.mid, c.east), not_absdiff<T>(b.east, c.mid));
  }
};

// horizgrad: |p - S|.
struct HorizGrad {
  static uint8_t one(Row, Row b, Row c) { return static_cast<uint8_t>(absdiff(b[0], c[0])); }
  template <class T>
  HALVORAN_INLINE static typename T::B vec(Row, Row b, Row c) { return T::absdiff(T::fetch(b), T::fetch(c)); }
};

// vertgrad: |p - E|.
struct VertGrad {
  static uint8_t one(Row, Row b, Row) { return static_cast<uint8_t>(absdiff(b[0], b[1])); }
  template <class T>
  HALVORAN_INLINE static typename T::B vec(Row, Row b, Row) { return T::absdiff(T::fetch(b), T::fetch(b + 1)); }
};

// Sobel: ((|NE - NW| + 2|E - W| + |SE - SW|) div 4
//       + (|NW - SW| + 2|N - S| + |NE - SE|) div 4) div 2,
// in bytes: (x + 2y + z) div 4 is ((x + z) div 2 + y) div 2.
struct Sobel {
  static uint8_t one(Row a, Row b, Row c) {
    int h = (absdiff(a[1], a[-1]) + 2 * absdiff(b[1], b[-1]) + absdiff(c[1], c[-1])) / 4;
    int v = (absdiff(a[-1], c[-1]) + 2 * absdiff(a[0], c[0]) + absdiff(a[1], c[1])) / 4;
    return static_cast<uint8_t>((h + v) / 2);
  }
  // A row's pixels at -1, 0 and +1 and the complement of its horizontal
  // difference, which three output rows share.
  template <class T>
  struct Line {
    typename T::B west, mid, east, across;
  };
  template <class T>
  HALVORAN_INLINE static Line<T> line(Row r) {
    const typename T::B west = T::load(r - 1), east = T::load(r + 1);
    return {west, T::load(r), east, not_absdiff<T>(east, west)};
  }
  template <class T>
  HALVORAN_INLINE static typename T::B out(const Line<T>& a, const Line<T>& b, const Line<T>& c) {
    const typename T::B h = mean_up(mean_up(a.across, c.across), b.across);
    const typename T::B v =
        mean_up(mean_up(not_absdiff<T>(a.west, c.west), not_absdiff<T>(a.east, c.east)), not_absdiff<T>(a.mid, c.mid));
    return ~mean_up(h, v);
  }
};

// Prewitt: ((|SE - SW| + |E - W| + |NE - NW|) div 3
//         + (|NE - SE| + |N - S| + |NW - SW|) div 3) div 2,
// the sums of the byte differences in 16-bit lanes; the vertical
// differences' columns are taken as Average takes its columns.
struct Prewitt {
  static uint8_t one(Row a, Row b, Row c) {
    int h = (absdiff(c[1], c[-1]) + absdiff(b[1], b[-1]) + absdiff(a[1], a[-1])) / 3;
    int v = (absdiff(a[1], c[1]) + absdiff(a[0], c[0]) + absdiff(a[-1], c[-1])) / 3;
    return static_cast<uint8_t>((h + v) / 2);
  }
  // Sums reach 3 x 255 = 765, where (sum x 21846) >> 16 equals sum div 3
  // (21846 x 3 passes 2^16 by 2, and 765 x 2 stays below 2^16).
  template <class S>
  HALVORAN_INLINE static S third(S sum) { return mul_high(sum, 21846); }
  // A row's pixels at -1, 0 and +1 and its horizontal difference as even
  // and odd pixels, which three output rows share.
  template <class T>
  struct Line {
    typename T::B west, mid, east;
    typename T::S even, odd;
  };
  template <class T>
  HALVORAN_INLINE static Line<T> line(Row r) {
    const typename T::B west = T::load(r - 1), east = T::load(r + 1), d = T::absdiff(east, west);
    return {west, T::load(r), east, T::even(d), T::odd(d)};
  }
  template <class T>
  HALVORAN_INLINE static typename T::B finish(const Line<T>& a, const Line<T>& c, typename T::S he, typename T::S ho) {
    using S = typename T::S;
    const S both = pair_sum(T::absdiff(a.mid, c.mid));
    const S ve = T::even(T::absdiff(a.west, c.west)) + both;
    const S vo = both + T::odd(T::absdiff(a.east, c.east));
    return T::join((third(he) + third(ve)) >> 1, (third(ho) + third(vo)) >> 1);
  }
  template <class T>
  HALVORAN_INLINE static typename T::B out(const Line<T>& a, const Line<T>& b, const Line<T>& c) {
    return finish<T>(a, c, a.even + b.even + c.even, a.odd + b.odd + c.odd);
  }
  // Two rows share the horizontal sums of the two rows between them.
  template <class T>
  HALVORAN_INLINE static TwoBlocks<T> two(const Line<T>& a, const Line<T>& b, const Line<T>& c, const Line<T>& e) {
    const typename T::S even = b.even + c.even, odd = b.odd + c.odd;
    return {finish<T>(a, c, a.even + even, a.odd + odd), finish<T>(b, e, even + e.even, odd + e.odd)};
  }
};

using Kernel = void (*)(Row, Row, Row, uint8_t*, int, int);

// Applies a kernel to the interior of the work area, from src into out,
// from the top row down, and then sets the area's border to 0; out may be
// src itself when the kernel reads only its own row and the row below
// (the gradients). When the area spans full rows, its interior rows lie
// end to end and run as one span from column 1 of the first to column 126
// of the last; the pixels that span computes across the row ends fall on
// the border columns, which the kernel sets to 0, and what is left of the
// border is the first and last rows and two pixels.
void interior(const ImagePlane* src, ImagePlane* out, Kernel kernel) {
  const WorkAreaRect wa = work_area();
  int rows = wa.end_row - wa.first_row - 2;
  if (rows > 0 && wa.first_col == 0 && wa.end_col == kPlaneSide) {
    int start = (wa.first_row + 1) * kPlaneSide + 1, n = rows * kPlaneSide - 2;
    kernel(src + start - kPlaneSide, src + start, src + start + kPlaneSide, out + start, n, 1);
    std::memset(out + start - kPlaneSide - 1, 0, kPlaneSide + 1);
    std::memset(out + start + n, 0, kPlaneSide + 1);
    return;
  }
  int x0 = wa.first_col + 1;
  int n = wa.end_col - 1 - x0;
  for (int y = wa.first_row + 1; y < wa.end_row - 1 && n > 0; ++y) {
    const uint8_t* b = src + y * kPlaneSide + x0;
    kernel(b - kPlaneSide, b, b + kPlaneSide, out + y * kPlaneSide + x0, n, x0);
  }
  set_border(out, wa, 0);   // after the interior, which the gradients read in place
}

using AreaKernel = void (*)(Row, uint8_t*, int, int);

// The same for the kernels that run down strips: out is never src (a
// strip that overlaps the one before it would read what that one wrote).
void interior_strips(const ImagePlane* src, ImagePlane* out, AreaKernel kernel) {
  const WorkAreaRect wa = work_area();
  const int rows = wa.end_row - wa.first_row - 2, x0 = wa.first_col + 1, n = wa.end_col - 1 - x0;
  if (rows > 0 && n > 0) kernel(src + wa.first_row * kPlaneSide + x0, out + (wa.first_row + 1) * kPlaneSide + x0, n, rows);
  set_border(out, wa, 0);
}

// The row loop of a kernel in the widest blocks the processor has.
template <class K>
Kernel row_loop() {
#ifdef HALVORAN_AVX2
  if (ops_wide_vectors()) return kernel_row_wide<K>;
#endif
  return kernel_row<K>;
}

// Roberts (a gradient with lines) into another plane in wide blocks: down
// strips; at 16 pixels its rows cost less code on the page and little more
// time. False where it is not done so.
template <class K>
bool gradient_strips([[maybe_unused]] const ImagePlane* src, [[maybe_unused]] ImagePlane* dst) {
#ifdef HALVORAN_AVX2
  if constexpr (requires { typename K::template Line<Lanes16>; }) {
    if (dst == src || !ops_wide_vectors()) return false;
    interior_strips(src, dst, area_strips<K>);
    return true;
  }
#endif
  return false;
}

// The gradients: written straight into the destination, then the border.
template <class K>
int gradient(DisplayWindow w, const ImagePlane* src, ImagePlane* dst) {
  status_box("Calculating Gradient...");
  if (!gradient_strips<K>(src, dst)) interior(src, dst, row_loop<K>());
  close_status();
  showplane(w, dst);
  return 1;
}

// A kernel that reads the row above: straight into the destination, or,
// when that is the source itself (whose rows must stay as they were until
// read), into the spare plane and from there into the area.
template <class K>
void through(const ImagePlane* src, ImagePlane* dst, ImagePlane* spare) {
  ImagePlane* out = dst == src ? spare : dst;
  interior_strips(src, out, area_strips<K>);
  copy_area(dst, out, work_area());
}

// Sobel and Prewitt: the temporary plane from the far heap is the spare.
template <class K>
int edge(DisplayWindow w, const ImagePlane* src, ImagePlane* dst, const char* status) {
  ImagePlane* temp = static_cast<ImagePlane*>(far_alloc(kPlaneBytes));
  if (!temp) {
    message_box("Not Enough Memory");
    return 0;
  }
  status_box("%s", status);
  through<K>(src, dst, temp);
  close_status();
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
  through<Sharpen>(src, dst, App.ScratchPlane);
  return 1;
}

int average(DisplayWindow w, const ImagePlane* src, ImagePlane* dst) {
  status_box(" Averaging Image...");
  through<Average>(src, dst, App.ScratchPlane);
  close_status();
  showplane(w, dst);
  return 1;
}

int roberts(DisplayWindow w, const ImagePlane* src, ImagePlane* dst) { return gradient<Roberts>(w, src, dst); }
int horizgrad(DisplayWindow w, const ImagePlane* src, ImagePlane* dst) { return gradient<HorizGrad>(w, src, dst); }
int vertgrad(DisplayWindow w, const ImagePlane* src, ImagePlane* dst) { return gradient<VertGrad>(w, src, dst); }

int sobel(DisplayWindow w, const ImagePlane* src, ImagePlane* dst) { return edge<Sobel>(w, src, dst, "Calculating Sobel..."); }

int prewitt(DisplayWindow w, const ImagePlane* src, ImagePlane* dst) {
  return edge<Prewitt>(w, src, dst, "Calculating Prewitt...");
}
