// What a name costs against the size of its folder: a run over every file
// of a folder of 1,000, 10,000 and 100,000 files, as `*.im` gives them.
// Flat rows are the aim: items_per_second is names per second.
//   EachWithConfig   halvoran --each lines.scr --out OUT/{/.}.txt over
//                    every image, halvoran.cfg in the folder
//   EachNoConfig     the same without halvoran.cfg, looked for per image
//   MacroFilePerName one macro writing a file per name (open file
//                    p\qNNNN.txt ... close file) into a folder that already
//                    holds as many
//   OtherCase        one macro reading every image by its name in upper
//                    case, the files' own names in lower case; the time of
//                    the same process with a macro that reads one image by
//                    its own name is taken off, so that a name's cost is not
//                    mixed with the process's start and first load (which
//                    made the row among 1,000 names a third slower than
//                    among 10,000): the rate is that of the names after the
//                    first
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench_support.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLinksPerFile = 50000;   // below the link limit of ext4
const std::string kHalvoran = std::string(HALVORAN_BIN_DIR) + "/halvoran";

std::string image_name(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "i%06d.im", i);
  return name;
}

// `files` hard links of the sample image named i000000.im..., and as many
// empty files in p/, in a folder of their own; the macros of the rows.
fs::path make_folder(int files) {
  static const fs::path root = bench::make_run_folder("halvoran-bench-folders");
  fs::path d = root / std::to_string(files);
  fs::create_directories(d / "p");
  for (int i = 0; i < files; ++i) {
    fs::path image = d / ("s" + std::to_string(i / kLinksPerFile) + ".im"), empty = d / image.filename().replace_extension(".txt");
    if (i % kLinksPerFile == 0) {
      fs::copy_file(fs::path(HALVORAN_SAMPLES_DIR) / "coins.im", image);
      std::ofstream{empty};
    }
    fs::create_hard_link(image, d / image_name(i));
    fs::create_hard_link(empty, d / "p" / ("x" + std::to_string(i) + ".txt"));
  }
  std::ofstream(d / "lines.scr") << "contour at 128\nfind regions where ( area > 20 )\nopen file CON\n"
                                    "write region id \" \" area \" \" perimeter \"\\n\"\nclose file\n";
  std::ofstream(d / "first.scr") << "open image\nread image " << image_name(0) << "\nclose image\n";
  std::ofstream files_macro(d / "files.scr"), upper_macro(d / "upper.scr");
  for (int k = 0; k < files; ++k) {
    files_macro << "open file p\\q" << k << ".txt\nwrite string \"x\"\nclose file\n";
    std::string upper = image_name(k);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    upper_macro << "open image\nread image " << upper << "\nclose image\n";
  }
  return d;
}

const fs::path& folder(int files) {
  static std::map<int, fs::path> made;
  auto it = made.find(files);
  if (it == made.end()) it = made.emplace(files, make_folder(files)).first;
  return it->second;
}

// halvoran.cfg there or not. A file is kept between images only once a
// few seconds old, so a new one is waited for (untimed).
void set_config(const fs::path& dir, bool wanted) {
  fs::path config = dir / "halvoran.cfg";
  if (!wanted) {
    fs::remove(config);
  } else if (!fs::exists(config)) {
    std::ofstream(config) << "Halvoran V1.7\nDISPLAY = NONE\n";
    sleep(3);
  }
}

// Runs halvoran with argv in the folder: its exit status.
int run_halvoran(const fs::path& dir, std::vector<std::string> argv) {
  return bench::in_child(dir, [&] {
    std::vector<char*> v;
    for (std::string& a : argv) v.push_back(a.data());
    v.push_back(nullptr);
    execv(v[0], v.data());
  });
}

// Runs halvoran with args in the folder once an iteration; what the run
// wrote (OUT in args, the new files of p/) is removed untimed. With a
// baseline, the time of a run with it instead, which does what the run
// does for its first name, is taken off each time.
void run_rows(benchmark::State& state, const std::vector<std::string>& args,
              const std::vector<std::string>& baseline = {}) {
  using Clock = std::chrono::steady_clock;
  const int files = static_cast<int>(state.range(0));
  const fs::path& dir = folder(files);
  int round = 0;
  for (auto _ : state) {
    std::string out = "out" + std::to_string(round++);
    std::vector<std::string> argv = {kHalvoran};
    for (std::string a : args) argv.push_back(a == "OUT/{/.}.txt" ? out + "/{/.}.txt" : a);
    Clock::time_point start = Clock::now();
    int status = run_halvoran(dir, argv);
    std::chrono::duration<double> took = Clock::now() - start;
    state.PauseTiming();
    fs::remove_all(dir / out);
    for (int k = 0; k < files; ++k) fs::remove(dir / "p" / ("q" + std::to_string(k) + ".txt"));
    if (!baseline.empty()) {
      std::vector<std::string> base = {kHalvoran};
      base.insert(base.end(), baseline.begin(), baseline.end());
      start = Clock::now();
      status = status != 0 ? status : run_halvoran(dir, base);
      took -= Clock::now() - start;
      state.SetIterationTime(std::max(took.count(), 1e-9));
    }
    state.ResumeTiming();
    if (status != 0) {
      state.SkipWithError("the run failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * (baseline.empty() ? files : files - 1));
  state.counters["files_in_folder"] = static_cast<double>(state.range(0));
}

std::vector<std::string> each_args(int files) {
  std::vector<std::string> args = {"--each", "lines.scr", "--out", "OUT/{/.}.txt"};
  for (int k = 0; k < files; ++k) args.push_back(image_name(k));
  return args;
}

void EachWithConfig(benchmark::State& state) {
  set_config(folder(static_cast<int>(state.range(0))), true);
  run_rows(state, each_args(static_cast<int>(state.range(0))));
}

void MacroFilePerName(benchmark::State& state) {
  set_config(folder(static_cast<int>(state.range(0))), true);
  run_rows(state, {"files.scr"});
}

void OtherCase(benchmark::State& state) {
  set_config(folder(static_cast<int>(state.range(0))), true);
  run_rows(state, {"upper.scr"}, {"first.scr"});
}

void EachNoConfig(benchmark::State& state) {
  set_config(folder(static_cast<int>(state.range(0))), false);
  run_rows(state, each_args(static_cast<int>(state.range(0))));
}

void sizes(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
}

}  // namespace

BENCHMARK(EachWithConfig)->Apply(sizes);
BENCHMARK(MacroFilePerName)->Apply(sizes);
// A difference of two runs of a few milliseconds: the smaller folders run
// more times, so that every row reads 20,000 names at least.
BENCHMARK(OtherCase)->Arg(1000)->Iterations(20)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(OtherCase)->Arg(10000)->Iterations(4)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(OtherCase)->Arg(100000)->Iterations(2)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(EachNoConfig)->Apply(sizes);

BENCHMARK_MAIN();
