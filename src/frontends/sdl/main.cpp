// halvoran: the workbench in an SDL window. The console host is the base
// (DISPLAY = NONE runs in the terminal); the window takes over keys and the
// screen once the program sets a graphics mode and a window could be opened.
#include <cstdio>

#include "app/host_options.h"
#include "app/main_loop.h"
#include "frontends/console/console_host.h"
#include "frontends/sdl/sdl_loader.h"
#include "platform/host.h"

namespace {

// The window module when a window is open, else null.
const SdlWindowApi* window() {
  const SdlWindowApi* w = sdl_window_loaded();
  return w && w->is_open() ? w : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  console_host_install();
  Host.open_display = [] {
    const SdlWindowApi* w = sdl_window_api();
    return w && w->open();
  };
  Host.wait_key = [] {
    if (const SdlWindowApi* w = window()) w->wait_key();
    else console_wait_key();
  };
  Host.poll_keys = [] {
    if (const SdlWindowApi* w = window()) w->poll_keys();
    else console_poll_keys();
  };
  Host.beep = [](int freq_hz) {
    const SdlWindowApi* w = window();
    if (!w || !w->beep(freq_hz)) console_write("\a", 1);
  };
  Host.before_child = [] {
    std::fflush(stdout);
    console_restore_terminal();
    if (const SdlWindowApi* w = window()) w->hide_for_child();
  };
  Host.after_child = [] {
    if (const SdlWindowApi* w = window()) w->show_after_child();
  };
  Host.at_exit = [](int) {
    if (const SdlWindowApi* w = sdl_window_loaded()) w->shutdown();
    console_restore_terminal();
  };
  // The host options come first; the program's own command line follows.
  int first = take_host_options(argc, argv);
  if (first < 0) return 2;
  argv[first - 1] = argv[0];
  halvoran_main(argc - first + 1, argv + first - 1);
}
