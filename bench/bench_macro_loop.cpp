// One job over a folder of 2,000 and of 20,000 images (contour at 128, the
// regions of more than 20 pixels, one line each with id, area and
// perimeter), done two ways:
//   OneMacro    one halvoran-headless process running one macro that does
//               the job for every image of the folder
//   OpenCvLoop  the C++ program a user would write with OpenCV, in this
//               process: for each image the file read with plain file I/O
//               (OpenCV does not know the .im format), threshold at 128,
//               contours with their hierarchy, area and length of each,
//               the lines of the contours over 20 pixels written out
// Both write all their lines into one ordinary file of the folder, opened
// once a run, so that reading and writing count as much as the kernels.
// items_per_second is images per second; lines_per_image tells that both
// found about as much to write.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench_support.h"

#ifdef HALVORAN_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace fs = std::filesystem;

namespace {

const std::string kHeadless = std::string(HALVORAN_BIN_DIR) + "/halvoran-headless";
constexpr int kHeaderBytes = 128;   // the .im header before the 128 x 128 grey plane
constexpr int kSide = 128;

// The job for the image in the current buffer; its lines go to the file opened before.
const std::string kJob =
    "contour at 128\n"
    "find regions where ( area > 20 )\n"
    "write region id \" \" area \" \" perimeter \"\\n\"\n";

std::string image_name(int i) { return "i" + std::to_string(i) + ".im"; }

// The folders, one for each count, made once a program under one run
// folder: the sample images copied in and linked round to `count` names,
// the macro doing the job for each of them in turn, and a configuration
// without display (as a batch run has it).
const fs::path& images_folder(int count) {
  static const fs::path root = bench::make_run_folder("halvoran-bench-macro-loop");
  static std::map<int, fs::path> made;
  if (auto it = made.find(count); it != made.end()) return it->second;
  fs::path d = root / std::to_string(count);
  fs::create_directory(d);
  std::vector<fs::path> samples;
  for (const auto& e : fs::directory_iterator(HALVORAN_SAMPLES_DIR))
    if (e.path().extension() == ".im") samples.push_back(e.path());
  std::sort(samples.begin(), samples.end());
  // Sample s, copied in once, under every name i with i % samples == s.
  for (std::size_t s = 0; s < samples.size(); ++s) {
    const fs::path copy = d / samples[s].filename();
    fs::copy_file(samples[s], copy);
    for (std::size_t i = s; i < static_cast<std::size_t>(count); i += samples.size())
      fs::create_hard_link(copy, d / image_name(static_cast<int>(i)));
  }
  std::ofstream(d / "halvoran.cfg") << "Halvoran V1.7\nDISPLAY = NONE\n";
  std::string macro = "open file CON\n";
  for (int i = 0; i < count; ++i) macro += "open image\nread image " + image_name(i) + "\n" + kJob + "close image\n";
  std::ofstream(d / "one.scr") << macro << "close file\nexit\n";
  return made.emplace(count, d).first->second;
}

// The lines of a file, or -1 when it cannot be read.
long count_lines(const fs::path& file) {
  std::ifstream in(file);
  if (!in) return -1;
  return static_cast<long>(std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
}

void report(benchmark::State& state, int count, const fs::path& lines_file) {
  state.SetItemsProcessed(state.iterations() * count);
  const long lines = count_lines(lines_file);
  if (lines <= 0) state.SkipWithError("no lines were written");
  state.counters["lines_per_image"] = static_cast<double>(lines) / count;
}

// The macro's console output goes down standard output, here into macro.txt.
void OneMacro(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const fs::path& d = images_folder(count);
  for (auto _ : state) {
    int status = bench::in_child(d, [] {
      int out = open("macro.txt", O_WRONLY | O_CREAT | O_TRUNC, 0666);
      if (out < 0 || dup2(out, 1) < 0) return;
      execl(kHeadless.c_str(), kHeadless.c_str(), "--", "one.scr", static_cast<char*>(nullptr));
    });
    if (status != 0) {
      state.SkipWithError("the macro run failed");
      return;
    }
  }
  report(state, count, d / "macro.txt");
}

#ifdef HALVORAN_HAVE_OPENCV
// One image's job, its lines into out; false when the file is no whole image.
bool opencv_image(const fs::path& path, std::FILE* out, std::vector<char>& bytes) {
  std::ifstream in(path, std::ios::binary);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in.gcount() != static_cast<std::streamsize>(bytes.size())) return false;
  cv::Mat plane(kSide, kSide, CV_8UC1, bytes.data() + kHeaderBytes);
  cv::Mat bright;
  cv::threshold(plane, bright, 128, 255, cv::THRESH_BINARY);   // above 128, as contour at 128
  std::vector<std::vector<cv::Point>> contours;
  std::vector<cv::Vec4i> hierarchy;
  cv::findContours(bright, contours, hierarchy, cv::RETR_TREE, cv::CHAIN_APPROX_NONE);
  for (std::size_t i = 0; i < contours.size(); ++i) {
    const double area = cv::contourArea(contours[i]);
    if (area > 20) std::fprintf(out, "%zu %.0f %.0f\n", i, area, cv::arcLength(contours[i], true));
  }
  return true;
}

void OpenCvLoop(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const fs::path& d = images_folder(count);
  std::vector<char> bytes(kHeaderBytes + kSide * kSide);
  for (auto _ : state) {
    std::FILE* out = std::fopen((d / "opencv.txt").c_str(), "w");
    bool ok = out != nullptr;
    for (int i = 0; ok && i < count; ++i) ok = opencv_image(d / image_name(i), out, bytes);
    if (out && std::fclose(out) != 0) ok = false;
    if (!ok) {
      state.SkipWithError("the OpenCV loop failed");
      return;
    }
  }
  report(state, count, d / "opencv.txt");
}
#endif

}  // namespace

BENCHMARK(OneMacro)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
#ifdef HALVORAN_HAVE_OPENCV
BENCHMARK(OpenCvLoop)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

BENCHMARK_MAIN();
