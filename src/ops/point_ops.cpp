// Point operations. Each kernel runs over the work area in spans (the
// whole area at once when it covers full rows), sixteen pixels at a time
// where the machine allows and one by one for the rest. A pixel depends only
// on the pixels at its own place, so source and destination may be one plane.
#include "ops/point_ops.h"

#include <cmath>
#include <cstring>

#include "core/app_state.h"
#include "core/buffer_ring.h"
#include "ops/byte_simd.h"
#include "ops/op_util.h"
#include "tui/messages.h"

namespace {

// Calls span(offset, count) for the work area: once for the whole block
// when the area spans full rows (they lie end to end), else row by row.
template <class Span>
void each_span(const WorkAreaRect& wa, Span span) {
  int n = wa.end_col - wa.first_col;
  if (n <= 0 || wa.end_row <= wa.first_row) return;
  if (n == kPlaneSide) {
    span(wa.first_row * kPlaneSide, (wa.end_row - wa.first_row) * kPlaneSide);
    return;
  }
  for (int y = wa.first_row; y < wa.end_row; ++y) span(y * kPlaneSide + wa.first_col, n);
}

// A kernel is a small record with one(s) (or one(s, m)) giving an output
// pixel and, where the machine has 16-byte vectors, vec doing the same for
// 16 pixels. A span of 16 or more whose length is no multiple of 16 ends
// with a block that overlaps the one before it; that last block is
// computed first, from the untouched source, and stored last, so d may be
// s (in-place work) and every pixel still comes from the untouched source.
template <class K>
inline void map1(const uint8_t* s, uint8_t* d, int n, K k) {
  int x = 0;
#ifdef HALVORAN_SSE2
  if (n >= 16) {
    const simd::V last = k.vec(simd::load(s + n - 16));
    for (; x + 64 <= n; x += 64) {
      simd::V v0 = k.vec(simd::load(s + x)), v1 = k.vec(simd::load(s + x + 16));
      simd::V v2 = k.vec(simd::load(s + x + 32)), v3 = k.vec(simd::load(s + x + 48));
      simd::store(d + x, v0);
      simd::store(d + x + 16, v1);
      simd::store(d + x + 32, v2);
      simd::store(d + x + 48, v3);
    }
    for (; x + 16 <= n; x += 16) simd::store(d + x, k.vec(simd::load(s + x)));
    simd::store(d + n - 16, last);
    return;
  }
#endif
  for (; x < n; ++x) d[x] = k.one(s[x]);
}

// Two operands at the same place; d may be s (never m).
template <class K>
inline void map2(const uint8_t* s, const uint8_t* m, uint8_t* d, int n, K k) {
  int x = 0;
#ifdef HALVORAN_SSE2
  if (n >= 16) {
    const simd::V last = k.vec(simd::load(s + n - 16), simd::load(m + n - 16));
    for (; x + 64 <= n; x += 64) {
      simd::V v0 = k.vec(simd::load(s + x), simd::load(m + x));
      simd::V v1 = k.vec(simd::load(s + x + 16), simd::load(m + x + 16));
      simd::V v2 = k.vec(simd::load(s + x + 32), simd::load(m + x + 32));
      simd::V v3 = k.vec(simd::load(s + x + 48), simd::load(m + x + 48));
      simd::store(d + x, v0);
      simd::store(d + x + 16, v1);
      simd::store(d + x + 32, v2);
      simd::store(d + x + 48, v3);
    }
    for (; x + 16 <= n; x += 16) simd::store(d + x, k.vec(simd::load(s + x), simd::load(m + x)));
    simd::store(d + n - 16, last);
    return;
  }
#endif
  for (; x < n; ++x) d[x] = k.one(s[x], m[x]);
}

#ifdef HALVORAN_AVX2
// The same with 32-pixel blocks, for kernels that have a wide form.
template <class K>
HALVORAN_WIDE void map1_wide(const uint8_t* s, uint8_t* d, int n, K k) {
  if (n < 32) return map1(s, d, n, k);
  const wide::W last = k.vec32(wide::load(s + n - 32));
  int x = 0;
  for (; x + 64 <= n; x += 64) {
    wide::W v0 = k.vec32(wide::load(s + x)), v1 = k.vec32(wide::load(s + x + 32));
    wide::store(d + x, v0);
    wide::store(d + x + 32, v1);
  }
  if (x + 32 <= n) wide::store(d + x, k.vec32(wide::load(s + x)));
  wide::store(d + n - 32, last);
}

template <class K>
HALVORAN_WIDE void map2_wide(const uint8_t* s, const uint8_t* m, uint8_t* d, int n, K k) {
  if (n < 32) return map2(s, m, d, n, k);
  const wide::W last = k.vec32(wide::load(s + n - 32), wide::load(m + n - 32));
  int x = 0;
  for (; x + 64 <= n; x += 64) {
    wide::W v0 = k.vec32(wide::load(s + x), wide::load(m + x));
    wide::W v1 = k.vec32(wide::load(s + x + 32), wide::load(m + x + 32));
    wide::store(d + x, v0);
    wide::store(d + x + 32, v1);
  }
  if (x + 32 <= n) wide::store(d + x, k.vec32(wide::load(s + x), wide::load(m + x)));
  wide::store(d + n - 32, last);
}
#endif

template <class K>
void apply1(const ImagePlane* src, ImagePlane* dst, const K& k) {
#ifdef HALVORAN_AVX2
  if (ops_wide_vectors()) {
    each_span(work_area(), [=](int at, int n) { map1_wide(src + at, dst + at, n, k); });
    return;
  }
#endif
  each_span(work_area(), [=](int at, int n) { map1(src + at, dst + at, n, k); });
}

template <class K>
void apply2(const ImagePlane* src, const ImagePlane* other, ImagePlane* dst, const K& k) {
#ifdef HALVORAN_AVX2
  if (ops_wide_vectors()) {
    each_span(work_area(), [=](int at, int n) { map2_wide(src + at, other + at, dst + at, n, k); });
    return;
  }
#endif
  each_span(work_area(), [=](int at, int n) { map2(src + at, other + at, dst + at, n, k); });
}

// Table lookup; in place is safe, each pixel is read before it is written.
void lookup_bytes(const uint8_t* s, uint8_t* d, int n, const uint8_t* table) {
  int x = 0;
  for (; x + 4 <= n; x += 4) {
    uint8_t v0 = table[s[x]], v1 = table[s[x + 1]], v2 = table[s[x + 2]], v3 = table[s[x + 3]];
    d[x] = v0;
    d[x + 1] = v1;
    d[x + 2] = v2;
    d[x + 3] = v3;
  }
  for (; x < n; ++x) d[x] = table[s[x]];
}

#ifdef HALVORAN_AVX2
// The lookup in 32-pixel blocks with the byte shuffle, which looks up 16
// entries at once by the index's low nibble: each sixteen of the table
// looked up so, and the one of pixel v chosen by v's bits 4 to 7 in a tree
// of byte blends (each takes a byte's top bit, so bit 4 is moved there
// first, by doubling bytes: the shuffles' pipes have no room for shifts).
struct WideTable {
  wide::W rows[16];
  explicit HALVORAN_WIDE WideTable(const uint8_t* table) {
    for (int i = 0; i < 16; ++i)
      rows[i] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table + 16 * i)));
  }
  HALVORAN_WIDE HALVORAN_INLINE wide::W vec32(wide::W v) const {
    const wide::W low = _mm256_and_si256(v, wide::splat(15));
    wide::W level[8];
    const wide::W bit6 = _mm256_add_epi8(v, v), bit5 = _mm256_add_epi8(bit6, bit6), bit4 = _mm256_add_epi8(bit5, bit5);
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i)
      level[i] = _mm256_blendv_epi8(_mm256_shuffle_epi8(rows[2 * i], low), _mm256_shuffle_epi8(rows[2 * i + 1], low), bit4);
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) level[i] = _mm256_blendv_epi8(level[2 * i], level[2 * i + 1], bit5);
    level[0] = _mm256_blendv_epi8(level[0], level[1], bit6);
    level[1] = _mm256_blendv_epi8(level[2], level[3], bit6);
    return _mm256_blendv_epi8(level[0], level[1], v);
  }
};

HALVORAN_WIDE void lookup_wide(const uint8_t* s, uint8_t* d, int n, const uint8_t* table) {
  if (n < 32) return lookup_bytes(s, d, n, table);
  const WideTable k(table);
  const wide::W last = k.vec32(wide::load(s + n - 32));
  for (int x = 0; x + 32 <= n; x += 32) wide::store(d + x, k.vec32(wide::load(s + x)));
  wide::store(d + n - 32, last);
}
#endif

void lookup(const uint8_t* s, uint8_t* d, int n, const uint8_t* table) {
#ifdef HALVORAN_AVX2
  if (ops_wide_vectors()) return lookup_wide(s, d, n, table);
#endif
  lookup_bytes(s, d, n, table);
}

// Contrast stretch by arithmetic, byte for byte the table of stretch():
// with d = v - low and D = high - low > 0, the table holds floor(d s) for
// the single-precision scale s, which is 255 d div D, except that where
// s falls below 255 / D (c = 1, read off the table's last entry) every d
// whose 255 d is a multiple of D gives one less. A 16-bit lane holding
// 256 d + B gives floor(a d + b) after the high half of its product with
// M and a shift by k, a = M / 2^(8 + k), b = a B / 256, with k the largest
// that keeps M below 2^16 (so a is 255 / D to within 2^-(8 + k), at most
// 2 x 255 / (2^16 D)). From M0 = ceil(255 2^(8 + k) / D): for c = 0,
// either a = M0 / 2^(8 + k) lies above 255 / D by at most half that step,
// or one step lower lies below by at most half, and b = a / 256 (B = 1)
// lifts every multiple back to its whole number; for c = 1, one step below
// 255 / D takes the multiples one short. Each error times D stays below
// the 1 / D that parts 255 d / D from the next whole number, which the
// test of every range and level confirms. Above high d is held at D + 1,
// which gives 255 or more (to 510, inside the lanes' signed range, where
// the final packing takes it to 255).
struct StretchByArithmetic {
  const uint8_t* table;
  uint8_t low, top_d, bias;   // top_d: D + 1, or 255; bias: B
  uint16_t magic;             // M
  int shift;                  // k

  StretchByArithmetic(const uint8_t* t, int lo, int hi) : table(t), low(static_cast<uint8_t>(lo)) {
    const unsigned d = static_cast<unsigned>(hi - lo), c = 255u - t[hi];
    int k = 0;
    while ((255u << (9 + k)) / d < 65536u) ++k;
    const unsigned whole = 255u << (8 + k), up = (whole + d - 1) / d, excess = up * d - whole;
    const bool below = c == 1 || 2 * excess > d;
    top_d = static_cast<uint8_t>(d < 255 ? d + 1 : 255);
    bias = static_cast<uint8_t>(below && c == 0 ? 1 : 0);
    magic = static_cast<uint16_t>(below ? up - 1 : up);
    shift = k;
  }
  uint8_t one(uint8_t v) const { return table[v]; }
#ifdef HALVORAN_SSE2
  simd::V lanes(simd::V x) const {
    return _mm_srl_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<short>(magic))), _mm_cvtsi32_si128(shift));
  }
  simd::V vec(simd::V v) const {
    const simd::V d = _mm_min_epu8(_mm_subs_epu8(v, simd::splat(low)), simd::splat(top_d)), b = simd::splat(bias);
    return _mm_packus_epi16(lanes(_mm_unpacklo_epi8(b, d)), lanes(_mm_unpackhi_epi8(b, d)));
  }
#endif
#ifdef HALVORAN_AVX2
  HALVORAN_WIDE wide::W lanes32(wide::W x) const {
    return _mm256_srl_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(static_cast<short>(magic))), _mm_cvtsi32_si128(shift));
  }
  HALVORAN_WIDE wide::W vec32(wide::W v) const {
    const wide::W d = _mm256_min_epu8(_mm256_subs_epu8(v, wide::splat(low)), wide::splat(top_d)), b = wide::splat(bias);
    return _mm256_packus_epi16(lanes32(_mm256_unpacklo_epi8(b, d)), lanes32(_mm256_unpackhi_epi8(b, d)));
  }
#endif
};

// Threshold: 255 where s >= level (where max(s, level) is s), else 0.
struct Threshold {
  uint8_t level;
  uint8_t one(uint8_t v) const { return v >= level ? 255 : 0; }
#ifdef HALVORAN_SSE2
  simd::V vec(simd::V v) const { return _mm_cmpeq_epi8(_mm_max_epu8(v, simd::splat(level)), v); }
#endif
#ifdef HALVORAN_AVX2
  HALVORAN_WIDE wide::W vec32(wide::W v) const { return _mm256_cmpeq_epi8(_mm256_max_epu8(v, wide::splat(level)), v); }
#endif
};

// Invert: 255 - s, the complement.
struct Invert {
  uint8_t one(uint8_t v) const { return static_cast<uint8_t>(255 - v); }
#ifdef HALVORAN_SSE2
  simd::V vec(simd::V v) const { return _mm_xor_si128(v, simd::splat(255)); }
#endif
#ifdef HALVORAN_AVX2
  HALVORAN_WIDE wide::W vec32(wide::W v) const { return _mm256_xor_si256(v, wide::splat(255)); }
#endif
};

// Subtract: |s - m|.
struct Subtract {
  uint8_t one(uint8_t s, uint8_t m) const { return static_cast<uint8_t>(s > m ? s - m : m - s); }
#ifdef HALVORAN_SSE2
  simd::V vec(simd::V a, simd::V b) const { return simd::absdiff(a, b); }
#endif
#ifdef HALVORAN_AVX2
  HALVORAN_WIDE wide::W vec32(wide::W a, wide::W b) const { return wide::absdiff(a, b); }
#endif
};

// Add: s + m, limited to 255.
struct Add {
  uint8_t one(uint8_t s, uint8_t m) const {
    unsigned sum = static_cast<unsigned>(s) + m;
    return static_cast<uint8_t>(sum > 255 ? 255 : sum);
  }
#ifdef HALVORAN_SSE2
  simd::V vec(simd::V a, simd::V b) const { return _mm_adds_epu8(a, b); }
#endif
#ifdef HALVORAN_AVX2
  HALVORAN_WIDE wide::W vec32(wide::W a, wide::W b) const { return _mm256_adds_epu8(a, b); }
#endif
};

struct And {
  uint8_t one(uint8_t s, uint8_t m) const { return s & m; }
#ifdef HALVORAN_SSE2
  simd::V vec(simd::V a, simd::V b) const { return _mm_and_si128(a, b); }
#endif
#ifdef HALVORAN_AVX2
  HALVORAN_WIDE wide::W vec32(wide::W a, wide::W b) const { return _mm256_and_si256(a, b); }
#endif
};

struct Or {
  uint8_t one(uint8_t s, uint8_t m) const { return s | m; }
#ifdef HALVORAN_SSE2
  simd::V vec(simd::V a, simd::V b) const { return _mm_or_si128(a, b); }
#endif
#ifdef HALVORAN_AVX2
  HALVORAN_WIDE wide::W vec32(wide::W a, wide::W b) const { return _mm256_or_si256(a, b); }
#endif
};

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
  apply1(src, dst, Threshold{static_cast<uint8_t>(level)});
  showplane(w, dst);
  return 1;
}

int invert(DisplayWindow w, const ImagePlane* src, ImagePlane* dst) {
  if (Ring.count == 0) return 0;
  apply1(src, dst, Invert{});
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
  // (v - low) * scale truncated, the scale held in single precision (so
  // 0..100 takes 100 to 254, not 255) and the product formed in double
  // from it (in single precision 50 x 5.1 would round up to 255).
  // With low = high every level from low up becomes 255 (our choice for
  // the level equal to low, whose scale would be infinite).
  // The table of the last range is kept: a macro stretches many images alike.
  static uint8_t table[256];
  static int table_low = -1, table_high = -1;
  if (low != table_low || high != table_high) {
    const float scale = low < high ? 255.0f / static_cast<float>(high - low) : 0.0f;
    for (int v = 0; v < 256; ++v) {
      if (v < low) table[v] = 0;
      else if (v > high || low == high) table[v] = 255;
      else table[v] = static_cast<uint8_t>(static_cast<double>(v - low) * static_cast<double>(scale));
    }
    table_low = low;
    table_high = high;
  }

  const WorkAreaRect wa = work_area();
  if (!progress && low == high) {
    apply1(src, dst, Threshold{static_cast<uint8_t>(low)});   // the same table: 255 from low up
  } else if (!progress) {
    apply1(src, dst, StretchByArithmetic(table, low, high));
  } else {
    int n = wa.end_col - wa.first_col;
    for (int y = wa.first_row; y < wa.end_row && n > 0; ++y) {
      int percent = static_cast<int>(static_cast<double>(y - wa.first_row) /
                                     static_cast<double>(wa.end_row - wa.first_row) * 100.0);
      print_at(21, 23, "%d%%  ", percent);
      int at = y * kPlaneSide + wa.first_col;
      lookup(src + at, dst + at, n, table);
    }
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
  each_span(work_area(), [=](int at, int n) { lookup(src + at, dst + at, n, table); });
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
template <class K>
int arith(DisplayWindow w, const ImagePlane* src, ImagePlane* dst, const K& k) {
  if (Ring.count == 0) return 0;
  const ImagePlane* marked = arith_operand();
  if (!marked) return 0;
  apply2(src, marked, dst, k);
  showplane(w, dst);
  return 1;
}
}  // namespace

int subtractimage(DisplayWindow w, const ImagePlane* src, ImagePlane* dst) { return arith(w, src, dst, Subtract{}); }
int addimage(DisplayWindow w, const ImagePlane* src, ImagePlane* dst) { return arith(w, src, dst, Add{}); }
int andimage(DisplayWindow w, const ImagePlane* src, ImagePlane* dst) { return arith(w, src, dst, And{}); }
int orimage(DisplayWindow w, const ImagePlane* src, ImagePlane* dst) { return arith(w, src, dst, Or{}); }
