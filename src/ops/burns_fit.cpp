// Selection of the line-support regions (sizes, votes between the two
// partitions, the pixel lists) and the fit of one line to each kept region:
// a weighted mean filter, least squares in 32-bit wrapping arithmetic, the
// slope from the SlopeTable and the end points on the bounding box.
#include <cstdlib>
#include <initializer_list>

#include "core/app_state.h"
#include "ops/burns_fit.h"

namespace {

// SlopeTable entry c: with t = (2c + 1) / 256, tan(2 atan t) = 2t / (1 - t^2)
// = 512 (2c + 1) / (65536 - (2c + 1)^2), so each entry is a rounded exact
// fraction and no trigonometry is needed.
constexpr int32_t slope_entry(int c) {
  const long long odd = 2 * c + 1;
  const long long num = 1000LL * 512 * odd, den = 65536 - odd * odd;
  return static_cast<int32_t>((2 * num + den) / (2 * den));
}

constexpr auto make_slopes() {
  struct Rows { int32_t v[128]; } rows{};
  for (int c = 0; c < 128; ++c) rows.v[c] = slope_entry(c);
  return rows;
}
constexpr auto kSlopes = make_slopes();

// Two's-complement 32-bit arithmetic without undefined overflow.
inline int32_t wrap(uint32_t v) { return static_cast<int32_t>(v); }
inline int16_t word(int v) { return static_cast<int16_t>(v); }

// g(p, q, dp, dq, t): the coordinate q moved along the line from p to t.
inline int g(int p, int q, int dp, int dq, int t) {
  return word(q + word(word(word(t - p) * dq) + dp / 2) / dp);
}

}  // namespace

const int32_t SlopeTable[128] = {
#define S8(c) kSlopes.v[c], kSlopes.v[c + 1], kSlopes.v[c + 2], kSlopes.v[c + 3], \
              kSlopes.v[c + 4], kSlopes.v[c + 5], kSlopes.v[c + 6], kSlopes.v[c + 7]
    S8(0),  S8(8),  S8(16), S8(24), S8(32), S8(40),  S8(48),  S8(56),
    S8(64), S8(72), S8(80), S8(88), S8(96), S8(104), S8(112), S8(120),
#undef S8
};

BurnsStatus burns_select(const int16_t* labels1, const int16_t* labels2, int bound, int16_t* size,
                         int16_t* votes, int16_t* line_start, int16_t* line_count, int* kept) {
  const WorkAreaRect wa = App.WorkArea;  // a copy: table stores could alias it
  for (int y = wa.first_row + 1; y < wa.end_row; ++y)
    for (int x = wa.first_col + 1; x < wa.end_col; ++x) {
      const int l1 = labels1[y * kPlaneSide + x];
      if (l1 == 0) continue;
      ++size[l1];
      ++size[labels2[y * kPlaneSide + x]];
    }
  // Each pixel votes for the larger of its two regions; a tie goes to
  // partition 2.
  for (int y = wa.first_row + 1; y < wa.end_row; ++y)
    for (int x = wa.first_col + 1; x < wa.end_col; ++x) {
      const int l1 = labels1[y * kPlaneSide + x];
      if (l1 == 0) continue;
      const int l2 = labels2[y * kPlaneSide + x];
      ++votes[size[l2] >= size[l1] ? l2 : l1];
    }
  size[0] = 0;
  int next_position = 1, k = 0;
  for (int i = 1; i <= bound; ++i) {
    if (size[i] <= kBurnsMinRegion || votes[i] < size[i] / 2) {
      size[i] = 0;
      continue;
    }
    if (++k > kBurnsMaxKept) return BurnsStatus::TooMuchTexture;
    line_start[k] = word(next_position);
    line_count[k] = 0;
    next_position += size[i];
    size[i] = word(k);
  }
  *kept = k;
  return BurnsStatus::Ok;
}

BurnsStatus burns_lists(const int16_t* labels1, const int16_t* labels2, const int16_t* size,
                        const int16_t* line_start, int16_t* line_count, int16_t* pixel_list) {
  const WorkAreaRect wa = App.WorkArea;  // a copy: table stores could alias it
  for (int y = wa.first_row + 1; y < wa.end_row; ++y)
    for (int x = wa.first_col + 1; x < wa.end_col; ++x) {
      const int p = y * kPlaneSide + x;
      for (const int16_t* labels : {labels1, labels2}) {
        const int k = size[labels[p]];
        if (k <= 0) continue;
        const int position = line_start[k] + line_count[k];
        if (position >= kBurnsListSize) return BurnsStatus::TooMuchTexture;
        pixel_list[position] = word(p);
        ++line_count[k];
      }
    }
  return BurnsStatus::Ok;
}

void burns_direction(int32_t a, int32_t b, int* dx, int* dy) {
  if (b == 0) {
    *dx = 128;
    *dy = 128;
  } else {
    const int32_t r = std::abs(a) * 1000 / std::abs(b);
    int c = 0;
    while (c < 128 && SlopeTable[c] < r) ++c;
    if (b > 0) { *dx = 128; *dy = c; }
    else { *dx = c; *dy = 128; }
  }
  if (a < 0) *dy = -*dy;
}

BurnsSegment burns_fit(const int16_t* pixels, int n, const uint8_t* magnitude, const uint8_t* codes) {
  BurnsSegment seg{0, 0, 0, 0, false};
  if (n <= 0) return seg;
  // The grey of a pixel's partition-2 code: what the destination holds at
  // that pixel when the display is on, used also when it is off.
  auto value = [codes](int p) { return static_cast<int>(burns_code_grey(codes[p] >> 4)); };

  int32_t sum_vw = 0, sum_w = 0;
  int minx = 127, maxx = 0, miny = 127, maxy = 0;
  for (int i = 0; i < n; ++i) {
    const int p = pixels[i];
    const int w = (magnitude[p] >> 5) + 1;
    sum_vw += value(p) * w;
    sum_w += w;
    const int x = p & 127, y = p >> 7;
    if (x < minx) minx = x;
    if (x > maxx) maxx = x;
    if (y < miny) miny = y;
    if (y > maxy) maxy = y;
  }
  const int mean = (sum_vw + sum_w / 2) / sum_w;
  int32_t sum_dev = 0;
  for (int i = 0; i < n; ++i) sum_dev += std::abs(mean - value(pixels[i]));
  const int dev = (sum_dev + n / 2) / n;

  // Least squares over the pixels near the mean, in 32-bit two's complement.
  uint32_t m = 0, sx = 0, sy = 0, sxy = 0, sxx = 0, syy = 0;
  for (int i = 0; i < n; ++i) {
    const int p = pixels[i];
    if (std::abs(mean - value(p)) > dev) continue;
    const uint32_t x = static_cast<uint32_t>(p & 127), y = static_cast<uint32_t>(p >> 7);
    ++m;
    sx += x; sy += y; sxy += x * y; sxx += x * x; syy += y * y;
  }
  if (m == 0) return seg;  // cannot happen: the rounded mean deviation admits one pixel
  int32_t a = wrap(2u * (m * sxy - sx * sy));
  int32_t b = wrap((m * sxx - sx * sx) - (m * syy - sy * sy));
  while (std::llabs(a) > 32767 || std::llabs(b) > 32767) {
    a /= 2;
    b /= 2;
  }
  int dx = 0, dy = 0;
  burns_direction(a, b, &dx, &dy);
  const int mx = wrap(sx) / wrap(m), my = wrap(sy) / wrap(m);

  if (dx == 0) {
    seg = {mx, miny, mx, maxy, true};
  } else if (dy == 0) {
    seg = {minx, my, maxx, my, true};
  } else {
    const int xt = g(my, mx, dy, dx, miny);   // x at the top row
    const int yl = g(mx, my, dx, dy, minx);   // y at the left column
    const int xb = g(miny, xt, dy, dx, maxy); // x at the bottom row
    const int yr = g(minx, yl, dx, dy, maxx); // y at the right column
    seg = {xt, miny, xb, maxy, true};
    if (xt < minx) { seg.x1 = minx; seg.y1 = yl; }
    else if (xt > maxx) { seg.x1 = maxx; seg.y1 = yr; }
    if (xb < minx) { seg.x2 = minx; seg.y2 = yl; }
    else if (xb > maxx) { seg.x2 = maxx; seg.y2 = yr; }
  }
  return seg;
}
