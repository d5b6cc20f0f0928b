// The area filter, done in two passes (rows, then columns) with per-cell
// tap lists, so the cost is the source size plus the output size.
#include "images/pictures/picture_fit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

struct Tap {
  int index;
  float weight;
};

// For each of n output cells over [start, start + length) of the source
// axis: the source cells it covers and how much of each (weights sum to 1).
std::vector<std::vector<Tap>> taps(double start, double length, int n, int source_size) {
  std::vector<std::vector<Tap>> all(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    double a = start + length * i / n, b = start + length * (i + 1) / n;
    double total = 0;
    int first = std::max(0, static_cast<int>(std::floor(a)));
    int last = std::min(source_size - 1, static_cast<int>(std::ceil(b)) - 1);
    for (int s = first; s <= last; ++s) {
      double cover = std::min(b, s + 1.0) - std::max(a, static_cast<double>(s));
      if (cover <= 0) continue;
      all[i].push_back({s, static_cast<float>(cover)});
      total += cover;
    }
    if (all[i].empty()) {   // a zero-width cell: the nearest source cell
      all[i].push_back({std::clamp(static_cast<int>(a), 0, source_size - 1), 1.0f});
      total = 1;
    }
    for (Tap& t : all[i]) t.weight = static_cast<float>(t.weight / total);
  }
  return all;
}

}  // namespace

void resample_area(const GreyImage& image, double x0, double y0, double w, double h, uint8_t* out, int out_w,
                   int out_h, int stride) {
  if (image.width < 1 || image.height < 1 || out_w < 1 || out_h < 1) return;
  auto xt = taps(x0, w, out_w, image.width);
  auto yt = taps(y0, h, out_h, image.height);
  // Rows pass: only the source rows that some output row reads.
  int row_lo = yt.front().front().index, row_hi = yt.back().back().index;
  std::vector<float> rows(static_cast<std::size_t>(row_hi - row_lo + 1) * out_w);
  for (int y = row_lo; y <= row_hi; ++y) {
    const float* src = image.pixels.data() + static_cast<std::size_t>(y) * image.width;
    float* dst = rows.data() + static_cast<std::size_t>(y - row_lo) * out_w;
    for (int i = 0; i < out_w; ++i) {
      float sum = 0;
      for (const Tap& t : xt[i]) sum += src[t.index] * t.weight;
      dst[i] = sum;
    }
  }
  for (int j = 0; j < out_h; ++j) {
    for (int i = 0; i < out_w; ++i) {
      float sum = 0;
      for (const Tap& t : yt[j]) sum += rows[static_cast<std::size_t>(t.index - row_lo) * out_w + i] * t.weight;
      long v = std::lround(sum);
      out[static_cast<std::size_t>(j) * stride + i] = static_cast<uint8_t>(std::clamp(v, 0L, 255L));
    }
  }
}

void fit_to_plane(const GreyImage& image, FitMode mode, uint8_t* plane) {
  std::memset(plane, 0, kSide * kSide);
  const double w = image.width, h = image.height;
  switch (mode) {
    case FitMode::Stretch:
      resample_area(image, 0, 0, w, h, plane, kSide, kSide, kSide);
      break;
    case FitMode::Crop: {
      double side = std::min(w, h);
      resample_area(image, (w - side) / 2, (h - side) / 2, side, side, plane, kSide, kSide, kSide);
      break;
    }
    case FitMode::Fit: {
      double scale = std::min(kSide / w, kSide / h);
      int out_w = std::clamp(static_cast<int>(std::lround(w * scale)), 1, kSide);
      int out_h = std::clamp(static_cast<int>(std::lround(h * scale)), 1, kSide);
      int ox = (kSide - out_w) / 2, oy = (kSide - out_h) / 2;
      resample_area(image, 0, 0, w, h, plane + oy * kSide + ox, out_w, out_h, kSide);
      break;
    }
  }
}
