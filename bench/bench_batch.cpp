// A whole batch job: start, load one image, region analysis, selection by
// area, one line per region into a text file, exit. Timed as a process of
// the workbench (halvoran-headless and halvoran with DISPLAY = NONE), as the
// same macro run in this process, and side by side with the same job done
// by OpenCV (threshold, contours with hierarchy, one line per region) in
// this process and as a process of its own (this program started again
// with --opencv-job), and by a plain C++ program that links only the C++
// library (plain_job/plain_job.cpp). A process that does nothing
// (/bin/true) gives the cost of starting a process at all.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/app_state.h"
#include "core/buffer_ring.h"
#include "core/hooks.h"
#include "images/ring.h"
#include "macro/macro_reader.h"
#include "records/record_file.h"
#include "platform/dos_file.h"
#include "platform/host.h"
#include "platform/keyboard.h"

#ifdef HALVORAN_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace fs = std::filesystem;

namespace {

constexpr const char* kJob =
    "set inform off\n"
    "contour at 100\n"
    "find regions where ( area > 10 )\n"
    "open file regions.txt\n"
    "write region id \" \" area \" \" perimeter \" \" left \" \" top \" \" right \" \" bottom \"\\n\"\n"
    "close file\n"
    "exit\n";

// The job's folder: the image, the macro, a configuration without display.
const fs::path& job_folder() {
  static const fs::path folder = [] {
    fs::path dir = bench::make_run_folder("halvoran-bench-batch");
    std::ofstream(dir / "halvoran.cfg") << "Halvoran V1.7\nDISPLAY = NONE\n";
    std::ofstream(dir / "job.scr") << kJob;
    fs::copy_file(fs::path(HALVORAN_SAMPLES_DIR) / "shapes.im", dir / "shapes.im");
    return dir;
  }();
  return folder;
}

// Starts the program in the job folder, output silenced; its exit status.
int run_process(std::vector<std::string> args) {
  return bench::in_child(job_folder(), [&] {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  });
}

bool regions_written() {
  std::error_code ec;
  return fs::file_size(job_folder() / "regions.txt", ec) > 100;
}

void process_benchmark(benchmark::State& state, const std::vector<std::string>& args) {
  for (auto _ : state) {
    if (run_process(args) != 0) {
      state.SkipWithError("the job did not end with exit code 0");
      break;
    }
  }
  if (!regions_written()) state.SkipWithError("no regions were written");
}

void BM_ProcessStartOnly(benchmark::State& state) { process_benchmark(state, {"/bin/true"}); }

void BM_BatchHeadlessProcess(benchmark::State& state) {
  process_benchmark(state, {std::string(HALVORAN_BIN_DIR) + "/halvoran-headless", "--", "shapes.im", "job.scr"});
}

void BM_BatchHalvoranProcess(benchmark::State& state) {
  process_benchmark(state, {std::string(HALVORAN_BIN_DIR) + "/halvoran", "shapes.im", "job.scr"});
}

std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Whether the plain program writes the workbench's lines: each job run
// once, into a file of its own.
bool plain_job_writes_the_same() {
  const std::string headless = std::string(HALVORAN_BIN_DIR) + "/halvoran-headless";
  return run_process({headless, "--", "shapes.im", "job.scr"}) == 0 && regions_written() &&
         run_process({HALVORAN_PLAIN_JOB, "shapes.im", "plain.txt"}) == 0 &&
         file_text(job_folder() / "plain.txt") == file_text(job_folder() / "regions.txt");
}

// Written to the same file as the workbench's job, once it was seen to
// write the same lines.
void BM_PlainCppJobProcess(benchmark::State& state) {
  static const bool same = plain_job_writes_the_same();
  if (!same) {
    state.SkipWithError("the plain C++ job does not write the workbench's lines");
    return;
  }
  process_benchmark(state, {HALVORAN_PLAIN_JOB, "shapes.im", "regions.txt"});
}

// The same macro in this process: the image loaded by the macro itself.
struct InProcessExit {};
void BM_BatchMacroInProcess(benchmark::State& state) {
  fs::current_path(job_folder());
  Host = HostHooks{};
  Host.console_write = [](const char*, std::size_t) {};
  Host.at_exit = [](int) { throw InProcessExit{}; };
  App = AppState{};
  App.DisplayCode = kDisplayNone;
  bench::drawing_off();
  kb_set_input_ended(true);
  rf_init();
  std::ofstream("inprocess.scr") << "open image\nread image shapes.im\n" << kJob;
  for (auto _ : state) {
    DosFile* f = dos_fopen("inprocess.scr", "r");
    try {
      run_program(f);
    } catch (const InProcessExit&) {
    }
    dos_fclose(f);
    while (Ring.count > 0) closebuffer(0);
  }
  if (!regions_written()) state.SkipWithError("no regions were written");
}

#ifdef HALVORAN_HAVE_OPENCV
// Read the .im file, threshold (above 100 is bright, as the workbench
// counts it), contours with their hierarchy, one line per contour of more
// than 10 pixels: index, area, perimeter and bounding box.
int opencv_job() {
  std::FILE* in = std::fopen("shapes.im", "rb");
  if (!in) return 1;
  std::vector<uint8_t> bytes(128 + 128 * 128);
  std::size_t got = std::fread(bytes.data(), 1, bytes.size(), in);
  std::fclose(in);
  if (got != bytes.size()) return 1;
  cv::Mat image(128, 128, CV_8UC1, bytes.data() + 128);
  cv::Mat binary;
  cv::threshold(image, binary, 100, 255, cv::THRESH_BINARY);
  std::vector<std::vector<cv::Point>> contours;
  std::vector<cv::Vec4i> hierarchy;
  cv::findContours(binary, contours, hierarchy, cv::RETR_TREE, cv::CHAIN_APPROX_NONE);
  std::FILE* out = std::fopen("opencv.txt", "w");
  if (!out) return 1;
  for (std::size_t i = 0; i < contours.size(); ++i) {
    double area = cv::contourArea(contours[i]);
    if (area <= 10) continue;
    cv::Rect box = cv::boundingRect(contours[i]);
    std::fprintf(out, "%zu %.0f %zu %d %d %d %d\r\n", i + 3, area, contours[i].size(), box.x, box.y,
                 box.x + box.width - 1, box.y + box.height - 1);
  }
  return std::fclose(out) == 0 ? 0 : 1;
}

void BM_OpenCvJobInProcess(benchmark::State& state) {
  fs::current_path(job_folder());
  for (auto _ : state)
    if (opencv_job() != 0) state.SkipWithError("the OpenCV job failed");
}

std::string self_path;
void BM_OpenCvJobProcess(benchmark::State& state) {
  for (auto _ : state)
    if (run_process({self_path, "--opencv-job"}) != 0) state.SkipWithError("the OpenCV job failed");
}
#endif

void register_all() {
  auto timed = [](benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->DisplayAggregatesOnly(true);
  };
  timed(benchmark::RegisterBenchmark("BM_ProcessStartOnly", BM_ProcessStartOnly));
  timed(benchmark::RegisterBenchmark("BM_BatchHeadlessProcess", BM_BatchHeadlessProcess));
  timed(benchmark::RegisterBenchmark("BM_BatchHalvoranProcess", BM_BatchHalvoranProcess));
  timed(benchmark::RegisterBenchmark("BM_PlainCppJobProcess", BM_PlainCppJobProcess));
  timed(benchmark::RegisterBenchmark("BM_BatchMacroInProcess", BM_BatchMacroInProcess));
#ifdef HALVORAN_HAVE_OPENCV
  timed(benchmark::RegisterBenchmark("BM_OpenCvJobInProcess", BM_OpenCvJobInProcess));
  timed(benchmark::RegisterBenchmark("BM_OpenCvJobProcess", BM_OpenCvJobProcess));
#endif
}

}  // namespace

int main(int argc, char** argv) {
#ifdef HALVORAN_HAVE_OPENCV
  if (argc > 1 && std::strcmp(argv[1], "--opencv-job") == 0) return opencv_job();
  self_path = fs::canonical("/proc/self/exe").string();
#endif
  register_all();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
