// The camera's live view with GStreamer's test source: from a picture's
// arrival (the stream hands it over) to the left window drawn, and the
// share of one core that a 640 x 480 live view at 30 pictures a second
// takes (the test source's own drawing of the pictures counted in, so a
// real camera costs less).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>

#include "core/app_state.h"
#include "display/adapter.h"
#include "display/window_table.h"
#include "images/snap.h"
#include "platform/camera.h"
#include "platform/host.h"

namespace {

const char kSource[] = "videotestsrc pattern=ball ! video/x-raw,width=640,height=480,framerate=30/1";

double cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

bool start(benchmark::State& state) {
  Host = HostHooks{};
  Host.open_display = [] { return true; };
  App = AppState{};
  dinit(kDisplayVga64);
  App.LeftWindow = dopen(20, 0, 128, 128);
  CameraFault fault;
  if (camera_start(kSource, fault)) return true;
  state.SkipWithError(camera_fault_text(fault));
  return false;
}

// Each iteration: one picture waited for (not timed), then fitted and drawn.
void BM_PictureToLeftWindow(benchmark::State& state) {
  if (!start(state)) return;
  static uint8_t plane[kPlaneBytes];
  for (auto _ : state) {
    state.PauseTiming();
    CameraPicture picture;
    CameraFault fault;
    while (camera_next(200, picture, fault) == 0) {
    }
    state.ResumeTiming();
    snap_fit(picture, plane);
    showplane(static_cast<DisplayWindow>(App.LeftWindow), plane);
  }
  camera_stop();
}
BENCHMARK(BM_PictureToLeftWindow)->Unit(benchmark::kMillisecond)->Iterations(60);

// Two seconds of live view: pictures shown and the process's CPU time
// (every thread) over the time passed.
void BM_LiveViewCoreShare(benchmark::State& state) {
  if (!start(state)) return;
  static uint8_t plane[kPlaneBytes];
  double share = 0, rate = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    double c0 = cpu_seconds();
    int shown = 0;
    for (;;) {
      double passed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      if (passed >= 2.0) {
        share = (cpu_seconds() - c0) / passed;
        rate = shown / passed;
        break;
      }
      CameraPicture picture;
      CameraFault fault;
      if (camera_next(200, picture, fault) <= 0) continue;
      snap_fit(picture, plane);
      showplane(static_cast<DisplayWindow>(App.LeftWindow), plane);
      ++shown;
    }
  }
  camera_stop();
  state.counters["core_share"] = share;
  state.counters["pictures_per_s"] = rate;
}
BENCHMARK(BM_LiveViewCoreShare)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
