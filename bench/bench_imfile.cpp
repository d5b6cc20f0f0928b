// Loading and saving one image, the whole command with drawing off: finding
// the file, probing it, the IMIO transfer and naming the buffer.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "core/app_state.h"
#include "core/buffer_ring.h"
#include "images/imfile.h"
#include "images/ring.h"
#include "platform/host.h"
#include "platform/keyboard.h"

namespace {

// A fresh folder holding one image, and a ring with one buffer.
struct Bench {
  std::filesystem::path dir, old;
  Bench() {
    Host = HostHooks{};
    Host.console_write = [](const char*, std::size_t) {};
    Host.wait_key = [] { kb_push_key(27, 1); };   // any unexpected question is declined
    App = AppState{};
    App.DisplayOn = 0;
    char pattern[] = "/tmp/bench-imfile-XXXXXX";
    dir = mkdtemp(pattern);
    old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    newbuffer();
    for (int i = 0; i < kPlaneBytes; ++i) Ring.current->plane[i] = static_cast<uint8_t>(i * 13);
    Ring.current->state = 1;
    saveimage("bench.im", Ring.current->plane);
  }
  ~Bench() {
    while (Ring.count > 0) closebuffer(0);
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
  }
};

void BM_LoadImage(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    Ring.current->state = 0;   // no overwrite question
    loadimage(0, 0, "bench.im");
    benchmark::DoNotOptimize(Ring.current->plane[100]);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 16512);
}
BENCHMARK(BM_LoadImage);

void BM_SaveImageOverExisting(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    kb_push_key('y', 21);   // answers "File exists, Overwrite?"
    saveimage("bench.im", Ring.current->plane);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 16512);
}
BENCHMARK(BM_SaveImageOverExisting);

}  // namespace

BENCHMARK_MAIN();
