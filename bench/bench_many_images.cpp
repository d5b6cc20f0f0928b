// A folder of images, one process of the workbench per image (DISPLAY =
// NONE, the region lines of each image down its standard output into a file
// of its own): a plain shell loop against GNU parallel with one job per
// image (on one core and on every core) and with 20 images a job, a loop in
// each, on every core. items_per_second is images per second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"

namespace fs = std::filesystem;

namespace {

constexpr int kImages = 300;

// The folder: the sample images copied round to kImages files, the macro
// and a configuration without display.
const fs::path& folder() {
  static const fs::path dir = [] {
    fs::path d = bench::make_run_folder("halvoran-bench-many");
    fs::create_directory(d / "images");
    fs::create_directory(d / "out");
    std::vector<fs::path> samples;
    for (const auto& e : fs::directory_iterator(HALVORAN_SAMPLES_DIR))
      if (e.path().extension() == ".im") samples.push_back(e.path());
    for (int i = 0; i < kImages; ++i)
      fs::copy_file(samples[i % samples.size()], d / "images" / ("img" + std::to_string(i) + ".im"));
    std::ofstream(d / "batch.cfg") << "Halvoran V1.7\nDISPLAY = NONE\n";
    std::ofstream(d / "lines.scr") << "contour at 128\nfind regions where ( area > 20 )\nopen file CON\n"
                                      "write region id \" \" area \" \" perimeter \"\\n\"\nclose file\n";
    return d;
  }();
  return dir;
}

const std::string kJob = std::string("'") + HALVORAN_BIN_DIR + "/halvoran' --config batch.cfg";

// One image of the plain loop, f its path.
const std::string kLoopBody = "n=${f##*/}; " + kJob + " $f lines.scr < /dev/null > out/${n%.im}.txt";

void run_shell(benchmark::State& state, const std::string& command) {
  for (auto _ : state) {
    int status = bench::in_child(folder(), [&] { execl("/bin/sh", "sh", "-c", command.c_str(), nullptr); });
    if (status != 0) {
      state.SkipWithError("the run failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kImages);
}

void PlainLoop(benchmark::State& state) {
  run_shell(state, "for f in images/*.im; do " + kLoopBody + "; done");
}

void Parallel(benchmark::State& state) {
  run_shell(state, "parallel --will-cite -j " + std::to_string(state.range(0)) + " \"" + kJob +
                       " {} lines.scr < /dev/null > out/{/.}.txt\" ::: images/*.im");
  state.counters["jobs"] = static_cast<double>(state.range(0));
}

// Starting a job costs GNU parallel more than the job itself: 20 images a job.
void ParallelBatches(benchmark::State& state) {
  std::string body = kLoopBody;
  for (std::size_t at = 0; (at = body.find('$', at)) != std::string::npos; at += 2) body.insert(at, "\\");
  run_shell(state, "parallel --will-cite -n 20 -j " + std::to_string(state.range(0)) + " \"for f in {}; do " + body +
                       "; done\" ::: images/*.im");
  state.counters["jobs"] = static_cast<double>(state.range(0));
}

}  // namespace

BENCHMARK(PlainLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Parallel)->Arg(1)->Arg(static_cast<int>(std::thread::hardware_concurrency()))
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ParallelBatches)->Arg(static_cast<int>(std::thread::hardware_concurrency()))
    ->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
