// A folder of images and one job (contour at 128, the regions of more than
// 20 pixels, one line each with id, area and perimeter), side by side:
//   OneMacro        one process, the job written out once per image in one macro
//   Each            one process, halvoran --each, the outputs down standard output
//   EachLoadOnly    the same with a macro that does nothing: start and load
//   EachToFiles     one process, --out: a file per image
//   ParallelEach    parallel -X --each --out on 1 and on every core
//   ParallelPipe    the names down a pipe, parallel --pipe handing every
//                   core one block of them, --each -: the outputs down
//                   standard output through parallel (0), or --out (1)
//   ParallelAlone   parallel -X on every core handing the names to `true`:
//                   parallel's own share of ParallelEach, its floor
//   XargsEach       xargs sharing the names out over every core, --out
//   EachOnEveryCore every core one --each process over its share of the
//                   names, started without parallel: the work's own scaling
//   FilesOnly       every core creating its share of 20,000 small files in
//                   one folder, nothing else: the floor of every route
//                   that writes a file per image there
//   PythonPool      the job in OpenCV (threshold, findContours with the
//                   hierarchy, area, length, box) over a process pool of 1 and
//                   of every core, start-up included; the lines into a
//                   file per image (1) or down standard output (0)
//   EachMemory      resident memory of one --each process after 1,000 and
//                   after 100,000 images (nothing timed: the counters)
//   EachSystemCalls the system calls an image of --each makes, counted by
//                   strace (nothing timed: the counter)
//   EachHalfFailing --each --out over 1,000, 10,000 and 100,000 names on
//                   standard input, every other one a file that is no
//                   image: the time an image and the peak resident memory,
//                   which should stay flat as the run grows
// items_per_second is images per second.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"

namespace fs = std::filesystem;

namespace {

constexpr int kImages = 20000;
const std::string kHalvoran = std::string(HALVORAN_BIN_DIR) + "/halvoran";
const std::string kStrace = "/usr/bin/strace";
const std::string kPython = "/usr/bin/python3";   // Debian's, which has python3-opencv
const std::string kPythonJob = std::string(HALVORAN_BENCH_SOURCE_DIR) + "/many_images_opencv.py";
// The cores this process may run on (taskset narrows them), not the machine's.
int usable_cores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}
const int kCores = usable_cores();

const char kJob[] =
    "contour at 128\n"
    "find regions where ( area > 20 )\n"
    "open file CON\n"
    "write region id \" \" area \" \" perimeter \"\\n\"\n"
    "close file\n";

std::string image_name(int i) { return "i" + std::to_string(i) + ".im"; }

// The folder: the sample images linked round to kImages names, the job, a
// macro that does nothing, the job written out for every image in one
// macro, and a configuration without display.
const fs::path& folder() {
  static const fs::path dir = [] {
    fs::path d = bench::make_run_folder("halvoran-bench-many");
    std::vector<fs::path> samples;
    for (const auto& e : fs::directory_iterator(HALVORAN_SAMPLES_DIR))
      if (e.path().extension() == ".im") samples.push_back(e.path());
    std::sort(samples.begin(), samples.end());
    for (std::size_t s = 0; s < samples.size(); ++s) fs::copy_file(samples[s], d / ("s" + std::to_string(s) + ".im"));
    for (int i = 0; i < kImages; ++i)
      fs::create_hard_link(d / ("s" + std::to_string(i % samples.size()) + ".im"), d / image_name(i));
    std::ofstream(d / "halvoran.cfg") << "Halvoran V1.7\nDISPLAY = NONE\n";
    std::ofstream(d / "job.scr") << kJob;
    std::ofstream(d / "nothing.scr") << "set inform off\n";
    std::ofstream names(d / "names.txt");
    for (int i = 0; i < kImages; ++i) names << image_name(i) << "\n";
    std::ofstream one(d / "one.scr");
    one << "open file CON\n";
    for (int i = 0; i < kImages; ++i)
      one << "open image\nread image " << image_name(i)
          << "\ncontour at 128\nfind regions where ( area > 20 )\n"
             "write region id \" \" area \" \" perimeter \"\\n\"\nclose image\n";
    one << "close file\n";
    return d;
  }();
  return dir;
}

std::vector<std::string> images() {
  std::vector<std::string> names;
  for (int i = 0; i < kImages; ++i) names.push_back(image_name(i));
  return names;
}

void exec_argv(std::vector<std::string> argv) {
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  execv(args[0], args.data());
}

// Runs the command once an iteration in the folder, with the folder's file
// input (when named) as standard input; an output folder that the command
// names as OUT is fresh each time and removed untimed.
void run_each_time(benchmark::State& state, const std::vector<std::string>& argv, const char* input = nullptr) {
  folder();   // made before the first timing
  int round = 0;
  for (auto _ : state) {
    std::string out = "out" + std::to_string(round++);
    std::vector<std::string> args = argv;
    for (std::string& a : args)
      if (std::size_t at = a.find("OUT"); at != std::string::npos) a.replace(at, 3, out);
    int status = bench::in_child(folder(), [&] {
      int fd = input ? open(input, O_RDONLY) : 0;
      if (fd < 0 || dup2(fd, 0) < 0) return;
      exec_argv(args);
    });
    state.PauseTiming();
    std::error_code ec;
    fs::remove_all(folder() / out, ec);
    state.ResumeTiming();
    if (status != 0) {
      state.SkipWithError("the run failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kImages);
}

std::vector<std::string> each(const char* macro, bool to_files) {
  std::vector<std::string> argv = {kHalvoran, "--each", macro};
  if (to_files) argv.insert(argv.end(), {"--out", "OUT/{/.}.txt"});
  for (const std::string& n : images()) argv.push_back(n);
  return argv;
}

void OneMacro(benchmark::State& state) {
  run_each_time(state, {kHalvoran, "one.scr"});
}

void Each(benchmark::State& state) { run_each_time(state, each("job.scr", false)); }

void EachLoadOnly(benchmark::State& state) { run_each_time(state, each("nothing.scr", false)); }

void EachToFiles(benchmark::State& state) { run_each_time(state, each("job.scr", true)); }

// The names after :::, as the README's recipe gives them; {/.} stays halvoran's.
void ParallelEach(benchmark::State& state) {
  std::vector<std::string> argv = {"/usr/bin/parallel", "--will-cite", "-X", "--bner", "@@", "-j",
                                   std::to_string(state.range(0)), kHalvoran, "--each", "job.scr", "--out",
                                   "OUT/{/.}.txt", ":::"};
  for (const std::string& n : images()) argv.push_back(n);
  run_each_time(state, argv);
  state.counters["jobs"] = static_cast<double>(state.range(0));
}

void ParallelAlone(benchmark::State& state) {
  std::vector<std::string> argv = {"/usr/bin/parallel", "--will-cite", "-X", "-j", std::to_string(kCores), "/bin/true",
                                   ":::"};
  for (const std::string& n : images()) argv.push_back(n);
  run_each_time(state, argv);
}

// Each core one block of the names: their size shared out, with a few
// names to spare so that no small block is left over for a process of its own.
void ParallelPipe(benchmark::State& state) {
  std::uintmax_t block = fs::file_size(folder() / "names.txt") / static_cast<std::uintmax_t>(kCores) + 100;
  std::vector<std::string> argv = {"/usr/bin/parallel", "--will-cite", "--pipe", "--block", std::to_string(block),
                                   "--bner", "@@", kHalvoran, "--each", "job.scr", "-"};
  if (state.range(0)) argv.insert(argv.end() - 1, {"--out", "OUT/{/.}.txt"});
  run_each_time(state, argv, "names.txt");
  state.counters["block_bytes"] = static_cast<double>(block);
  state.counters["to_files"] = static_cast<double>(state.range(0));
}

// The README's xargs recipe: the names shared out over every core, --out.
void XargsEach(benchmark::State& state) {
  std::string share = std::to_string((kImages + kCores - 1) / kCores);
  run_each_time(state,
                {"/usr/bin/xargs", "-d", "\n", "-P", std::to_string(kCores), "-n", share, kHalvoran, "--each",
                 "job.scr", "--out", "OUT/{/.}.txt"},
                "names.txt");
}

// Runs share(c) for every core c at once, each as bench::in_child would;
// true when all of them ended with status 0.
template <typename Share>
bool on_every_core(Share share) {
  std::vector<pid_t> children;
  for (int c = 0; c < kCores; ++c) children.push_back(bench::start_child(folder(), [&] { share(c); }));
  bool ok = true;
  for (pid_t pid : children) ok = bench::wait_child(pid) == 0 && ok;
  return ok;
}

void FilesOnly(benchmark::State& state) {
  const char line[] = "3 1400 176\n4 1204 116\n";
  int round = 0;
  for (auto _ : state) {
    fs::path out = folder() / ("files" + std::to_string(round++));
    fs::create_directory(out);
    bool ok = on_every_core([&](int c) {
      for (int i = c; i < kImages; i += kCores) {
        int fd = open((out / (std::to_string(i) + ".txt")).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd < 0 || write(fd, line, sizeof line - 1) < 0 || close(fd) != 0) _exit(1);
      }
      _exit(0);
    });
    state.PauseTiming();
    fs::remove_all(out);
    state.ResumeTiming();
    if (!ok) {
      state.SkipWithError("a file could not be written");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kImages);
}

// Every core one --each process over its share of the names, the outputs
// down standard output, started by the bench itself: how far the work
// scales with no parallel in between.
void EachOnEveryCore(benchmark::State& state) {
  folder();
  std::vector<std::vector<std::string>> shares(static_cast<std::size_t>(kCores), {kHalvoran, "--each", "job.scr"});
  for (int i = 0; i < kImages; ++i) shares[static_cast<std::size_t>(i % kCores)].push_back(image_name(i));
  for (auto _ : state) {
    bool ok = on_every_core([&](int c) { exec_argv(shares[static_cast<std::size_t>(c)]); });
    if (!ok) {
      state.SkipWithError("a run failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kImages);
}

void PythonPool(benchmark::State& state) {
  if (access(kPython.c_str(), X_OK) != 0) {
    state.SkipWithError("no /usr/bin/python3 (python3-opencv)");
    return;
  }
  std::vector<std::string> argv = {kPython, kPythonJob, std::to_string(state.range(0)), state.range(1) ? "OUT" : "-"};
  for (const std::string& n : images()) argv.push_back(n);
  run_each_time(state, argv);
  state.counters["workers"] = static_cast<double>(state.range(0));
  state.counters["to_files"] = static_cast<double>(state.range(1));
}

// Resident set size of a live process, in kB (0 when it is gone).
double rss_kb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6));
  return 0;
}

// One process over 100,000 images (ten names, each given ten thousand
// times); each image ends its output with a line "#", so that the bench
// reads the memory when the 1,000th and the 99,999th are done.
void EachMemory(benchmark::State& state) {
  constexpr int kMany = 100000;
  std::ofstream(folder() / "marked.scr") << kJob << "open file CON\nwrite string \"#\\n\"\nclose file\n";
  std::vector<std::string> argv = {kHalvoran, "--each", "marked.scr"};
  for (int i = 0; i < kMany; ++i) argv.push_back(std::to_string(i % 10) + ".im");
  for (int i = 0; i < 10; ++i) {
    std::error_code ec;
    fs::create_hard_link(folder() / image_name(i), folder() / (std::to_string(i) + ".im"), ec);
  }
  for (auto _ : state) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) std::abort();
    pid_t pid = fork();
    if (pid == 0) {
      dup2(pipe_fds[1], 1);
      close(pipe_fds[0]);
      if (chdir(folder().c_str()) != 0) _exit(126);
      exec_argv(argv);
      _exit(127);
    }
    close(pipe_fds[1]);
    std::FILE* out = fdopen(pipe_fds[0], "r");
    double at_1000 = 0, at_last = 0;
    int done = 0;
    char line[256];
    while (std::fgets(line, sizeof line, out))
      if (line[0] == '#' && ++done && (done == 1000 || done == kMany - 1)) (done == 1000 ? at_1000 : at_last) = rss_kb(pid);
    std::fclose(out);
    waitpid(pid, nullptr, 0);
    state.counters["rss_kB_after_1000"] = at_1000;
    state.counters["rss_kB_after_99999"] = at_last;
    state.counters["growth_percent"] = at_1000 > 0 ? (at_last - at_1000) * 100 / at_1000 : -1;
    state.counters["images_done"] = done;
  }
}

// The system calls of one --each process over the first `images` images,
// as strace -c counts them; -1 when the run failed.
long traced_calls(int images) {
  const fs::path counts = folder() / "strace.txt";
  std::vector<std::string> argv = {kStrace, "-f", "-c", "-o", counts.string(), kHalvoran, "--each", "job.scr"};
  for (int i = 0; i < images; ++i) argv.push_back(image_name(i));
  if (bench::in_child(folder(), [&] { exec_argv(argv); }) != 0) return -1;
  std::ifstream in(counts);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::vector<std::string> f{std::istream_iterator<std::string>(fields), std::istream_iterator<std::string>()};
    if (f.size() >= 5 && f.back() == "total") return std::stol(f[3]);
  }
  return -1;
}

// The difference between runs over 2,000 and 1,000 images, so that
// start-up drops out. The configuration and the macro are kept between
// images once a few seconds old: the count waits for that.
void EachSystemCalls(benchmark::State& state) {
  if (access(kStrace.c_str(), X_OK) != 0) {
    state.SkipWithError("no /usr/bin/strace (the bench group's strace)");
    return;
  }
  struct stat st;
  while (stat((folder() / "halvoran.cfg").c_str(), &st) == 0 && time(nullptr) - st.st_ctime <= 3) sleep(1);
  for (auto _ : state) {
    long one = traced_calls(1000), two = traced_calls(2000);
    if (one < 0 || two < 0) {
      state.SkipWithError("the traced run failed");
      break;
    }
    state.counters["calls_per_image"] = static_cast<double>(two - one) / 1000;
  }
}

// The names h0.im ... in a list, the even ones linked to the sample images,
// the odd ones to a file that is no image (so half the outputs are never
// made); made untimed, once for each size.
std::string half_failing_list(int n) {
  const fs::path& d = folder();
  std::string list = "half" + std::to_string(n) + ".txt";
  std::ofstream(d / "broken.im") << "not an image\n";
  std::ofstream names(d / list);
  for (int i = 0; i < n; ++i) {
    std::string name = "h" + std::to_string(i) + ".im";
    std::error_code ec;
    fs::create_hard_link(i % 2 ? d / "broken.im" : d / image_name(i % kImages), d / name, ec);
    names << name << "\n";
  }
  return list;
}

void EachHalfFailing(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string list = half_failing_list(n);
  long peak_kb = 0;
  int round = 0;
  for (auto _ : state) {
    std::string out = "half-out" + std::to_string(round++);
    pid_t pid = bench::start_child(folder(), [&] {
      int fd = open(list.c_str(), O_RDONLY);
      if (fd < 0 || dup2(fd, 0) < 0) return;
      exec_argv({kHalvoran, "--each", "job.scr", "--out", out + "/{/.}.txt", "-"});
    });
    int status = 0;
    struct rusage use {};
    bool waited = wait4(pid, &status, 0, &use) == pid;
    peak_kb = std::max(peak_kb, use.ru_maxrss);
    state.PauseTiming();
    std::error_code ec;
    fs::remove_all(folder() / out, ec);
    state.ResumeTiming();
    // Half of them failed, so the run's status is 1.
    if (!waited || !WIFEXITED(status) || WEXITSTATUS(status) != 1) {
      state.SkipWithError("the run did not end as half failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["time_per_image"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["peak_rss_kB"] = static_cast<double>(peak_kb);
}

}  // namespace

BENCHMARK(OneMacro)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Each)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EachLoadOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EachToFiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ParallelEach)->Arg(1)->Arg(kCores)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ParallelAlone)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ParallelPipe)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(XargsEach)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EachOnEveryCore)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FilesOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PythonPool)->Args({1, 1})->Args({kCores, 1})->Args({kCores, 0})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EachMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EachSystemCalls)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EachHalfFailing)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
