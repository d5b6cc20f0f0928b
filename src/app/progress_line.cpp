#include "app/progress_line.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace {
using Clock = std::chrono::steady_clock;

constexpr double kQuietSeconds = 1.0;    // a shorter run shows nothing
constexpr double kRedrawSeconds = 0.2;   // at most five lines a second

struct Progress {
  bool terminal = false;
  bool shown = false;      // a line stands on the terminal now
  bool ever = false;       // the run has shown its progress
  int total = 0;
  int done = 0;
  Clock::time_point start{}, drawn{};
} P;

double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

void draw() {
  double seconds = since(P.start);
  double rate = seconds > 0 ? P.done / seconds : 0;
  long left = rate > 0 ? static_cast<long>((P.total - P.done) / rate + 0.5) : 0;
  std::fprintf(stderr, "\r%d of %d images, %.0f a second, %ld:%02ld left\033[K", P.done, P.total, rate, left / 60,
               left % 60);
  std::fflush(stderr);
  P.shown = P.ever = true;
  P.drawn = Clock::now();
}
}  // namespace

void progress_start(int total, bool outputs_on_terminal) {
  P = Progress{};
  // Lines of output would run through the progress line.
  P.terminal = isatty(STDERR_FILENO) != 0 && !outputs_on_terminal;
  P.total = total;
  P.start = P.drawn = Clock::now();
}

void progress_step(int done) {
  P.done = done;
  if (!P.terminal || since(P.start) < kQuietSeconds) return;
  if (!P.shown || since(P.drawn) >= kRedrawSeconds || done == P.total) draw();
}

void progress_clear() {
  if (!P.shown) return;
  std::fputs("\r\033[K", stderr);
  P.shown = false;
}

void progress_end() {
  if (!P.ever) return;
  if (!P.shown) draw();
  std::fputs("\n", stderr);
  P.shown = false;
}
