// Region analysis and Burns lines on 128 x 128 images with drawing off,
// side by side with OpenCV's nearest equivalents (single-threaded): a
// threshold plus findContours (RETR_TREE) with contourArea and boundingRect
// of every contour, and the line segment detector (LSD). Images: a sample
// image from the demo folder (a drawn one for the regions, a photograph for
// the lines) and a random one of a fixed seed (smoothed into blobs for the
// regions, so that it stays within the 124-region limit; raw for Burns).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/app_state.h"
#include "core/region_table.h"
#include "ops/burns.h"
#include "ops/regions.h"
#include "platform/host.h"
#include "platform/keyboard.h"

#ifdef HALVORAN_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

using Plane = std::vector<uint8_t>;
using bench::result_plane;

void setup() {
  static bool done = false;
  if (done) return;
  done = true;
  bench::drawing_off();
  // A message box (a limit reached) must not wait for a real key.
  Host.wait_key = [] { kb_push_key(' ', 57); };
  Host.console_write = [](const char*, std::size_t) {};
#ifdef HALVORAN_HAVE_OPENCV
  cv::setNumThreads(1);
#endif
}

// A sample .im image (128-byte header, then the plane), or empty.
Plane sample(const char* name) {
  std::ifstream in(std::string(HALVORAN_SAMPLES_DIR) + "/" + name, std::ios::binary);
  Plane p(128 + kPlaneBytes);
  if (!in.read(reinterpret_cast<char*>(p.data()), static_cast<std::streamsize>(p.size()))) return {};
  return Plane(p.begin() + 128, p.end());
}

Plane random_plane(bool blobs) {
  std::mt19937 gen(42);
  Plane p(kPlaneBytes);
  for (auto& v : p) v = static_cast<uint8_t>(gen() & 255);
  if (!blobs) return p;
  // Box-filter the noise a few times: blobs with holes around the threshold.
  for (int pass = 0; pass < 4; ++pass) {
    Plane q = p;
    for (int y = 2; y < 126; ++y)
      for (int x = 2; x < 126; ++x) {
        int s = 0;
        for (int dy = -2; dy <= 2; ++dy)
          for (int dx = -2; dx <= 2; ++dx) s += p[(y + dy) * 128 + x + dx];
        q[y * 128 + x] = static_cast<uint8_t>(s / 25);
      }
    p = q;
  }
  // Stretch around the middle so that the threshold 128 cuts the blobs.
  for (auto& v : p) {
    const int s = (v - 128) * 8 + 128;
    v = static_cast<uint8_t>(s < 0 ? 0 : s > 255 ? 255 : s);
  }
  return p;
}

const Plane& region_image(int which) {
  static const Plane shapes = sample("shapes.im");
  static const Plane blobs = random_plane(true);
  return which == 0 && !shapes.empty() ? shapes : blobs;
}
const Plane& line_image(int which) {
  static const Plane camera = sample("camera.im");
  static const Plane noise = random_plane(false);
  return which == 0 && !camera.empty() ? camera : noise;
}
const char* image_name(int which, bool regions) {
  if (which == 1) return regions ? "random blobs" : "random noise";
  return regions ? (sample("shapes.im").empty() ? "random blobs" : "shapes.im")
                 : (sample("camera.im").empty() ? "random noise" : "camera.im");
}

void BM_RegionAnalysis(benchmark::State& state) {
  setup();
  const Plane& image = region_image(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    contour(0, image.data(), result_plane, "128");
    benchmark::DoNotOptimize(result_plane);
  }
  state.SetLabel(image_name(static_cast<int>(state.range(0)), true));
  state.counters["regions"] = Regions.RegionCount - kFirstRegionLabel;
}
BENCHMARK(BM_RegionAnalysis)->Arg(0)->Arg(1);

void BM_BurnsLines(benchmark::State& state) {
  setup();
  const Plane& image = line_image(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    burns(0, image.data(), result_plane);
    benchmark::DoNotOptimize(result_plane);
  }
  state.SetLabel(image_name(static_cast<int>(state.range(0)), false));
}
BENCHMARK(BM_BurnsLines)->Arg(0)->Arg(1);

#ifdef HALVORAN_HAVE_OPENCV

// Threshold, the contour tree and the measures of every contour.
void BM_OpenCVFindContours(benchmark::State& state) {
  setup();
  const Plane& image = region_image(static_cast<int>(state.range(0)));
  cv::Mat src(128, 128, CV_8UC1, const_cast<uint8_t*>(image.data()));
  cv::Mat bin;
  std::size_t found = 0;
  for (auto _ : state) {
    cv::threshold(src, bin, 128, 255, cv::THRESH_BINARY);
    std::vector<std::vector<cv::Point>> contours;
    std::vector<cv::Vec4i> hierarchy;
    cv::findContours(bin, contours, hierarchy, cv::RETR_TREE, cv::CHAIN_APPROX_NONE);
    double area = 0;
    int boxes = 0;
    for (const auto& c : contours) {
      area += cv::contourArea(c);
      boxes += cv::boundingRect(c).width;
    }
    benchmark::DoNotOptimize(area);
    benchmark::DoNotOptimize(boxes);
    found = contours.size();
  }
  state.SetLabel(image_name(static_cast<int>(state.range(0)), true));
  state.counters["contours"] = static_cast<double>(found);
}
BENCHMARK(BM_OpenCVFindContours)->Arg(0)->Arg(1);

void BM_OpenCVLineSegmentDetector(benchmark::State& state) {
  setup();
  const Plane& image = line_image(static_cast<int>(state.range(0)));
  cv::Mat src(128, 128, CV_8UC1, const_cast<uint8_t*>(image.data()));
  cv::Ptr<cv::LineSegmentDetector> lsd = cv::createLineSegmentDetector(cv::LSD_REFINE_STD);
  std::size_t found = 0;
  for (auto _ : state) {
    std::vector<cv::Vec4f> lines;
    lsd->detect(src, lines);
    benchmark::DoNotOptimize(lines.data());
    found = lines.size();
  }
  state.SetLabel(image_name(static_cast<int>(state.range(0)), false));
  state.counters["segments"] = static_cast<double>(found);
}
BENCHMARK(BM_OpenCVLineSegmentDetector)->Arg(0)->Arg(1);

#endif

}  // namespace

BENCHMARK_MAIN();
