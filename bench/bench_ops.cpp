// The image operations on one 128 x 128 plane with drawing off, and beside
// each the nearest OpenCV equivalent (single-threaded) when OpenCV is
// found: threshold, LUT, absdiff, saturating add, bitwise ops, 3 x 3 box
// blur, Sobel magnitude, a 3 x 3 filter and the histogram.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>

#include "bench_support.h"
#include "core/app_state.h"
#include "core/buffer_ring.h"
#include "images/ring.h"
#include "ops/byte_simd.h"
#include "ops/neighbour_ops.h"
#include "ops/plots.h"
#include "ops/point_ops.h"

#ifdef HALVORAN_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

using bench::result_plane;

// Two buffers of random pixels (fixed seed), the first marked; drawing off.
void setup() {
  // Every benchmark calls this, and a filter may select just one of them, so whichever runs first
  // prepares the state. Later calls return at once, which keeps further buffers from being added
  // and leaves all benchmarks on the same pixels.
  static bool done = false;
  if (done) return;
  done = true;
  bench::drawing_off();
  // One generator fills both buffers in turn, so the two planes differ from each other yet come
  // out the same in each run of the program.
  std::mt19937 gen(42);
  for (int b = 0; b < 2; ++b) {
    newbuffer();
    for (int i = 0; i < kPlaneBytes; ++i) Ring.current->plane[i] = static_cast<uint8_t>(gen() & 255);
    Ring.current->state = 1;
  }
  // marked_mat wraps this same plane as the second operand of the OpenCV calls.
  App.MarkedImage = Ring.first->plane;
}

// Looks up the current buffer at each call, so setup must have run first.
const ImagePlane* source() { return Ring.current->plane; }

using Op = int (*)(DisplayWindow, const ImagePlane*, ImagePlane*);

// Preparation stays outside the timed loop. DoNotOptimize and ClobberMemory make the compiler
// treat result_plane as read after each pass, so its stores can't be dropped. An item is one
// pixel, so the reported items per second are pixels per second.
void run_op(benchmark::State& state, Op op) {
  setup();
  for (auto _ : state) {
    op(0, source(), result_plane);
    benchmark::DoNotOptimize(result_plane);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPlaneBytes);
}

// Op has room for just three arguments, so operations that take parameters are wrapped with theirs
// fixed, here and in stretch50.
int threshold128(DisplayWindow w, const ImagePlane* s, ImagePlane* d) { return threshold(w, s, d, "128"); }
int stretch50(DisplayWindow w, const ImagePlane* s, ImagePlane* d) { return stretch(w, s, d, 50, 200); }

void BM_threshold(benchmark::State& s) { run_op(s, threshold128); }
void BM_invert(benchmark::State& s) { run_op(s, invert); }
void BM_stretch(benchmark::State& s) { run_op(s, stretch50); }
void BM_log(benchmark::State& s) { run_op(s, logimage); }
void BM_subtract(benchmark::State& s) { run_op(s, subtractimage); }
void BM_add(benchmark::State& s) { run_op(s, addimage); }
void BM_and(benchmark::State& s) { run_op(s, andimage); }
void BM_or(benchmark::State& s) { run_op(s, orimage); }
void BM_sharpen(benchmark::State& s) { run_op(s, sharpen); }
void BM_average(benchmark::State& s) { run_op(s, average); }
void BM_roberts(benchmark::State& s) { run_op(s, roberts); }
void BM_horizgrad(benchmark::State& s) { run_op(s, horizgrad); }
void BM_vertgrad(benchmark::State& s) { run_op(s, vertgrad); }
void BM_sobel(benchmark::State& s) { run_op(s, sobel); }
void BM_prewitt(benchmark::State& s) { run_op(s, prewitt); }

// The memory floor: a copy of the plane in the widest blocks the kernels
// use, against which every operation above is measured.
#ifdef HALVORAN_AVX2
HALVORAN_WIDE void copy_plane(const ImagePlane* s, ImagePlane* d) {
  // There is no tail loop: the plane size has to be a multiple of 32, as 128 x 128 = 16384 = 512
  // blocks is.
  for (int x = 0; x < kPlaneBytes; x += 32) wide::store(d + x, wide::load(s + x));
}
#else
void copy_plane(const ImagePlane* s, ImagePlane* d) { std::memcpy(d, s, kPlaneBytes); }
#endif

void BM_copy_plane(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    copy_plane(source(), result_plane);
    benchmark::DoNotOptimize(result_plane);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPlaneBytes);
}

// The same in 16-pixel blocks, as where the processor lacks AVX2 (and as
// the web page has them).
void BM_narrow(benchmark::State& state, Op op) {
  // The switch has to be off before run_op starts timing and on again afterwards, or the
  // benchmarks that run later would be measured with narrow blocks too.
  set_ops_wide_vectors(false);
  run_op(state, op);
  set_ops_wide_vectors(true);
}

void BM_histogram(benchmark::State& state) {
  setup();
  // 16 bits are enough for a bin: even if all 16384 pixels fell into one, the count would fit.
  uint16_t counts[128];
  for (auto _ : state) {
    histogram_counts(source(), counts);
    benchmark::DoNotOptimize(counts);
  }
  state.SetItemsProcessed(state.iterations() * kPlaneBytes);
}

BENCHMARK(BM_copy_plane);
BENCHMARK(BM_threshold);
BENCHMARK(BM_invert);
BENCHMARK(BM_stretch);
BENCHMARK(BM_log);
BENCHMARK(BM_subtract);
BENCHMARK(BM_add);
BENCHMARK(BM_and);
BENCHMARK(BM_or);
BENCHMARK(BM_sharpen);
BENCHMARK(BM_average);
BENCHMARK(BM_roberts);
BENCHMARK(BM_horizgrad);
BENCHMARK(BM_vertgrad);
BENCHMARK(BM_sobel);
BENCHMARK(BM_prewitt);
BENCHMARK(BM_histogram);
// The second argument only names the case, as in BM_narrow/stretch; the third is the function
// passed on as op.
BENCHMARK_CAPTURE(BM_narrow, stretch, stretch50);
BENCHMARK_CAPTURE(BM_narrow, log, logimage);
BENCHMARK_CAPTURE(BM_narrow, sharpen, sharpen);
BENCHMARK_CAPTURE(BM_narrow, average, average);
BENCHMARK_CAPTURE(BM_narrow, roberts, roberts);
BENCHMARK_CAPTURE(BM_narrow, sobel, sobel);
BENCHMARK_CAPTURE(BM_narrow, prewitt, prewitt);

#ifdef HALVORAN_HAVE_OPENCV

// The matrix is a header over the ring's own pixels, not a copy. The const_cast is there because
// cv::Mat takes a mutable pointer, so callers must treat this matrix as read-only.
cv::Mat src_mat() {
  setup();
  cv::setNumThreads(0);   // every OpenCV call runs on this thread
  return cv::Mat(kPlaneSide, kPlaneSide, CV_8UC1, const_cast<ImagePlane*>(source()));
}
cv::Mat marked_mat() { return cv::Mat(kPlaneSide, kPlaneSide, CV_8UC1, App.MarkedImage); }
// OpenCV keeps an output's storage when size and type already match, so 128 x 128 single-byte
// results land in result_plane without an allocation.
cv::Mat dst_mat() { return cv::Mat(kPlaneSide, kPlaneSide, CV_8UC1, result_plane); }

template <class F>
void run_cv(benchmark::State& state, F f) {
  // The order matters: src_mat runs setup, which sets the App.MarkedImage that marked_mat then
  // wraps.
  cv::Mat s = src_mat(), m = marked_mat(), d = dst_mat();
  for (auto _ : state) {
    f(s, m, d);
    benchmark::DoNotOptimize(d.data);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPlaneBytes);
}

// The matrix owns its 256 bytes, so the caller's table need not outlive the call.
cv::Mat lut_of(const uint8_t* table) {
  cv::Mat lut(1, 256, CV_8UC1);
  std::memcpy(lut.data, table, 256);
  return lut;
}

void BM_cv_threshold(benchmark::State& st) {
  // THRESH_BINARY keeps values strictly above the limit, so 127 gives 0 and 128 gives 255.
  run_cv(st, [](cv::Mat& s, cv::Mat&, cv::Mat& d) { cv::threshold(s, d, 127, 255, cv::THRESH_BINARY); });
}
void BM_cv_bitwise_not(benchmark::State& st) {
  run_cv(st, [](cv::Mat& s, cv::Mat&, cv::Mat& d) { cv::bitwise_not(s, d); });
}
void BM_cv_lut_stretch(benchmark::State& st) {
  uint8_t table[256];
  // Integer division rounds down: 50 gives 0, 125 gives 75 * 255 / 150 = 127, and 200 gives 255.
  for (int v = 0; v < 256; ++v) table[v] = static_cast<uint8_t>(v < 50 ? 0 : v > 200 ? 255 : (v - 50) * 255 / 150);
  cv::Mat lut = lut_of(table);
  run_cv(st, [&](cv::Mat& s, cv::Mat&, cv::Mat& d) { cv::LUT(s, lut, d); });
}
void BM_cv_lut_log(benchmark::State& st) {
  cv::Mat lut = lut_of(log_table());
  run_cv(st, [&](cv::Mat& s, cv::Mat&, cv::Mat& d) { cv::LUT(s, lut, d); });
}
void BM_cv_absdiff(benchmark::State& st) {
  run_cv(st, [](cv::Mat& s, cv::Mat& m, cv::Mat& d) { cv::absdiff(s, m, d); });
}
void BM_cv_add_saturating(benchmark::State& st) {
  run_cv(st, [](cv::Mat& s, cv::Mat& m, cv::Mat& d) { cv::add(s, m, d); });
}
void BM_cv_bitwise_and(benchmark::State& st) {
  run_cv(st, [](cv::Mat& s, cv::Mat& m, cv::Mat& d) { cv::bitwise_and(s, m, d); });
}
void BM_cv_bitwise_or(benchmark::State& st) {
  run_cv(st, [](cv::Mat& s, cv::Mat& m, cv::Mat& d) { cv::bitwise_or(s, m, d); });
}
void BM_cv_filter2d_sharpen(benchmark::State& st) {
  // The weights add up to 1, so flat areas keep their value; results outside 0 to 255 are clamped.
  cv::Mat k = (cv::Mat_<float>(3, 3) << 0, -1, 0, -1, 5, -1, 0, -1, 0);
  run_cv(st, [&](cv::Mat& s, cv::Mat&, cv::Mat& d) { cv::filter2D(s, d, -1, k); });
}
void BM_cv_box_blur3(benchmark::State& st) {
  run_cv(st, [](cv::Mat& s, cv::Mat&, cv::Mat& d) { cv::blur(s, d, cv::Size(3, 3)); });
}
// Roberts cross as two diagonal differences, averaged.
void BM_cv_roberts(benchmark::State& st) {
  // Declared outside the lambda so that only the first pass allocates them; the Sobel and
  // histogram benchmarks do the same.
  cv::Mat a, b;
  run_cv(st, [&](cv::Mat& s, cv::Mat&, cv::Mat& d) {
    // Four 127 x 127 views, shifted by at most one pixel so that they stay inside the plane.
    // Output pixel (x, y) averages |s(x, y) - s(x+1, y+1)| and |s(x+1, y) - s(x, y+1)|; the last
    // row and column of d are not written.
    cv::Rect p(0, 0, 127, 127), se(1, 1, 127, 127), e(1, 0, 127, 127), so(0, 1, 127, 127);
    cv::absdiff(s(p), s(se), a);
    cv::absdiff(s(e), s(so), b);
    cv::Mat out = d(p);
    cv::addWeighted(a, 0.5, b, 0.5, 0, out);
  });
}
void BM_cv_absdiff_rows(benchmark::State& st) {
  run_cv(st, [](cv::Mat& s, cv::Mat&, cv::Mat& d) {
    cv::Mat out = d(cv::Rect(0, 0, 128, 127));
    // Row y against row y + 1, which leaves 127 results a column.
    cv::absdiff(s(cv::Rect(0, 0, 128, 127)), s(cv::Rect(0, 1, 128, 127)), out);
  });
}
void BM_cv_absdiff_cols(benchmark::State& st) {
  run_cv(st, [](cv::Mat& s, cv::Mat&, cv::Mat& d) {
    cv::Mat out = d(cv::Rect(0, 0, 127, 128));
    cv::absdiff(s(cv::Rect(0, 0, 127, 128)), s(cv::Rect(1, 0, 127, 128)), out);
  });
}
// Sobel magnitude: |Gx| and |Gy| (3 x 3, 16-bit), each scaled to bytes, averaged.
void BM_cv_sobel_magnitude(benchmark::State& st) {
  // A 3 x 3 gradient of bytes reaches 4 * 255 = 1020 either way, hence the signed 16-bit planes;
  // the factor 0.25 brings its absolute value back to at most 255. With Gx = 400 and Gy = -200 the
  // scaled values are 100 and 50, and the result is 75.
  cv::Mat gx, gy, ax, ay;
  run_cv(st, [&](cv::Mat& s, cv::Mat&, cv::Mat& d) {
    cv::Sobel(s, gx, CV_16S, 1, 0, 3);
    cv::Sobel(s, gy, CV_16S, 0, 1, 3);
    cv::convertScaleAbs(gx, ax, 0.25);
    cv::convertScaleAbs(gy, ay, 0.25);
    cv::addWeighted(ax, 0.5, ay, 0.5, 0, d);
  });
}
void BM_cv_calc_hist(benchmark::State& st) {
  cv::Mat hist;
  const int channels[] = {0};
  // 128 bins over 0 to 256, upper end excluded, put two grey levels in each: 200 and 201 both
  // count in bin 100.
  const int bins[] = {128};
  const float range[] = {0, 256};
  const float* ranges[] = {range};
  run_cv(st, [&](cv::Mat& s, cv::Mat&, cv::Mat&) { cv::calcHist(&s, 1, channels, cv::Mat(), hist, 1, bins, ranges); });
}

BENCHMARK(BM_cv_threshold);
BENCHMARK(BM_cv_bitwise_not);
BENCHMARK(BM_cv_lut_stretch);
BENCHMARK(BM_cv_lut_log);
BENCHMARK(BM_cv_absdiff);
BENCHMARK(BM_cv_add_saturating);
BENCHMARK(BM_cv_bitwise_and);
BENCHMARK(BM_cv_bitwise_or);
BENCHMARK(BM_cv_filter2d_sharpen);
BENCHMARK(BM_cv_box_blur3);
BENCHMARK(BM_cv_roberts);
BENCHMARK(BM_cv_absdiff_rows);
BENCHMARK(BM_cv_absdiff_cols);
BENCHMARK(BM_cv_sobel_magnitude);
BENCHMARK(BM_cv_calc_hist);

#endif

}  // namespace

BENCHMARK_MAIN();
