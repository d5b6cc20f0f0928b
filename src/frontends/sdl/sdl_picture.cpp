// The sharp scaling: per output column (and row) the two screen columns it
// mixes and the weight of the second, taken from the whole-factor
// enlargement so that a blend happens only where two blocks meet.
#include "frontends/sdl/sdl_picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/video.h"

namespace {

constexpr int kBlockX = 5, kBlockY = 6;   // 320 x 5 : 200 x 6 = 4 : 3

struct Tap {
  int first, second;
  int weight;   // of second, 0..256
};

// Output pixel i of n samples the enlarged line (src * factor pixels) at its
// centre; the enlarged pixels on either side map back to screen pixels.
std::vector<Tap> taps(int n, int src, int factor) {
  std::vector<Tap> t(static_cast<std::size_t>(n));
  int big = src * factor;
  for (int i = 0; i < n; ++i) {
    double u = (i + 0.5) * big / n - 0.5;
    u = std::clamp(u, 0.0, static_cast<double>(big - 1));
    int p0 = static_cast<int>(std::floor(u));
    int p1 = std::min(p0 + 1, big - 1);
    int a = p0 / factor, b = p1 / factor;
    int w = a == b ? 0 : static_cast<int>(std::lround((u - p0) * 256));
    t[static_cast<std::size_t>(i)] = {a, b, w};
  }
  return t;
}

int mix(int a, int b, int w) { return (a * (256 - w) + b * w + 128) >> 8; }

}  // namespace

Picture picture_fit(int area_w, int area_h, PictureShape shape) {
  area_w = std::max(area_w, 1);
  area_h = std::max(area_h, 1);
  Picture p;
  if (shape == PictureShape::Square) {
    int s = std::max(1, std::min(area_w / kScreenWidth, area_h / kScreenHeight));
    p.factor_x = p.factor_y = s;
    p.w = kScreenWidth * s;
    p.h = kScreenHeight * s;
  } else if (int k = std::min(area_w / (kScreenWidth * kBlockX), area_h / (kScreenHeight * kBlockY)); k >= 1) {
    p.factor_x = kBlockX * k;
    p.factor_y = kBlockY * k;
    p.w = kScreenWidth * p.factor_x;
    p.h = kScreenHeight * p.factor_y;
  } else {
    // The largest 4:3 rectangle that fits.
    if (area_w * 3 <= area_h * 4) {
      p.w = area_w;
      p.h = area_w * 3 / 4;
    } else {
      p.h = area_h;
      p.w = area_h * 4 / 3;
    }
    p.factor_x = std::max(1, p.w / kScreenWidth);
    p.factor_y = std::max(1, p.h / kScreenHeight);
  }
  p.x = (area_w - p.w) / 2;
  p.y = (area_h - p.h) / 2;
  return p;
}

Picture picture_whole(PictureShape shape) {
  Picture p;
  p.factor_x = kBlockX;
  p.factor_y = shape == PictureShape::Square ? kBlockX : kBlockY;
  p.w = kScreenWidth * p.factor_x;
  p.h = kScreenHeight * p.factor_y;
  return p;
}

WindowSize picture_first_window(PictureShape shape, float display_dpi, int usable_w, int usable_h) {
  constexpr int kFirstScale = 3;
  constexpr float kPlainDpi = 96.0f;
  int density = std::max(1, static_cast<int>(std::lround(display_dpi / kPlainDpi)));
  int w1 = kScreenWidth * kFirstScale;
  int h1 = shape == PictureShape::Square ? kScreenHeight * kFirstScale : w1 * 3 / 4;
  for (; density > 1; --density)
    if (w1 * density <= usable_w && h1 * density <= usable_h) break;
  return {w1 * density, h1 * density};
}

void picture_draw(const uint8_t* rgb, const Picture& p, std::vector<uint8_t>& out) {
  out.resize(static_cast<std::size_t>(p.w) * p.h * 3);
  std::vector<Tap> cols = taps(p.w, kScreenWidth, p.factor_x);
  std::vector<Tap> rows = taps(p.h, kScreenHeight, p.factor_y);
  // One screen row widened to the output, then rows mixed from two of those.
  std::vector<uint8_t> wide[2];
  int wide_row[2] = {-1, -1};
  auto widen = [&](int slot, int row) {
    if (wide_row[slot] == row) return;
    wide_row[slot] = row;
    wide[slot].resize(static_cast<std::size_t>(p.w) * 3);
    const uint8_t* src = rgb + static_cast<std::size_t>(row) * kScreenWidth * 3;
    for (int x = 0; x < p.w; ++x) {
      const Tap& t = cols[static_cast<std::size_t>(x)];
      for (int c = 0; c < 3; ++c)
        wide[slot][static_cast<std::size_t>(x) * 3 + c] =
            static_cast<uint8_t>(mix(src[t.first * 3 + c], src[t.second * 3 + c], t.weight));
    }
  };
  for (int y = 0; y < p.h; ++y) {
    const Tap& t = rows[static_cast<std::size_t>(y)];
    widen(0, t.first);
    widen(1, t.second);
    uint8_t* dst = out.data() + static_cast<std::size_t>(y) * p.w * 3;
    if (t.weight == 0) {
      std::memcpy(dst, wide[0].data(), wide[0].size());
      continue;
    }
    for (std::size_t i = 0; i < wide[0].size(); ++i) dst[i] = static_cast<uint8_t>(mix(wide[0][i], wide[1][i], t.weight));
  }
}
