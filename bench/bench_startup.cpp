// Start-up and presenting costs: the whole program from launch to its
// first key wait (headless, as a process and forked in-process), beside
// /bin/true started the same way (the floor of any process), and one
// frame: the VGA screen to RGB as every front-end does it, and the text
// grid read back from it as the runner's --text does.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "bench_support.h"
#include "frontends/headless/runner.h"
#include "frontends/headless/text_grid.h"
#include "platform/graph.h"
#include "platform/video.h"

namespace fs = std::filesystem;

namespace {

// A folder with a VGA configuration, made once for every start-up run.
const fs::path& run_folder() {
  static const fs::path folder = [] {
    fs::path dir = bench::make_run_folder("halvoran-bench");
    std::ofstream(dir / "halvoran.cfg") << "Halvoran V1.7\nDISPLAY = VGA64\n";
    return dir;
  }();
  return folder;
}

void BM_StartupToFirstKeyWaitProcess(benchmark::State& state) {
  std::string binary = std::string(HALVORAN_BIN_DIR) + "/halvoran-headless";
  for (auto _ : state) {
    int status = bench::in_child(run_folder(), [&] {
      char* argv[] = {binary.data(), nullptr};
      execv(argv[0], argv);
    });
    if (status != 3) state.SkipWithError("the runner did not stop at the first key wait");
  }
}
BENCHMARK(BM_StartupToFirstKeyWaitProcess)->Unit(benchmark::kMillisecond);

void BM_TrueProcess(benchmark::State& state) {
  for (auto _ : state) {
    int status = bench::in_child(run_folder(), [] {
      static char name[] = "/bin/true";
      char* argv[] = {name, nullptr};
      execv(argv[0], argv);
    });
    if (status != 0) state.SkipWithError("/bin/true did not end with status 0");
  }
}
BENCHMARK(BM_TrueProcess)->Unit(benchmark::kMillisecond);

void BM_StartupToFirstKeyWaitInProcess(benchmark::State& state) {
  for (auto _ : state) {
    int status = bench::in_child(run_folder(), [] {
      static char name[] = "halvoran-headless";
      char* argv[] = {name, nullptr};
      headless_run(1, argv, halvoran_main);
    });
    if (status != 3) state.SkipWithError("the runner did not stop at the first key wait");
  }
}
BENCHMARK(BM_StartupToFirstKeyWaitInProcess)->Unit(benchmark::kMillisecond);

void fill_vga_screen() {
  vid_set_mode(kModeVga);
  for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) Video.memory[i] = static_cast<uint8_t>(i * 7 + i / 320);
}

void BM_VgaScreenToRgb(benchmark::State& state) {
  fill_vga_screen();
  std::vector<uint8_t> rgb(kScreenWidth * kScreenHeight * 3);
  for (auto _ : state) {
    vid_screen_rgb(rgb.data());
    benchmark::DoNotOptimize(rgb.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(rgb.size()));
}
BENCHMARK(BM_VgaScreenToRgb);

// A screen full of text, the case where every cell is looked up.
void BM_TextGridOfScreen(benchmark::State& state) {
  vid_set_mode(kModeVga);
  gr_settextcolor(15);
  for (int row = 1; row <= 25; ++row) {
    gr_settextposition(row, 1);
    gr_outtext("The quick brown fox jumps over the lazy d");
  }
  std::vector<uint8_t> rgb(kScreenWidth * kScreenHeight * 3);
  vid_screen_rgb(rgb.data());
  for (auto _ : state) benchmark::DoNotOptimize(tg_text_grid(rgb.data()));
}
BENCHMARK(BM_TextGridOfScreen);

}  // namespace

BENCHMARK_MAIN();
