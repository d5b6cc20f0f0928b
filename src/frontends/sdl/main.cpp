// halvoran: the workbench in an SDL window. The console host is the base
// (DISPLAY = NONE runs in the terminal); the window takes over keys and the
// screen once the program sets a graphics mode and a window could be opened.
#include <cstdio>

#include "app/main_loop.h"
#include "frontends/console/console_host.h"
#include "frontends/sdl/sdl_window.h"
#include "platform/host.h"

int main(int argc, char** argv) {
  console_host_install();
  Host.open_display = sdl_window_open;
  Host.wait_key = [] {
    if (sdl_window_is_open()) sdl_wait_key();
    else console_wait_key();
  };
  Host.poll_keys = [] {
    if (sdl_window_is_open()) sdl_poll_keys();
    else console_poll_keys();
  };
  Host.beep = [](int freq_hz) {
    if (!sdl_beep(freq_hz) && !sdl_window_is_open()) console_write("\a", 1);
  };
  Host.before_child = [] {
    std::fflush(stdout);
    console_restore_terminal();
    sdl_hide_for_child();
  };
  Host.after_child = sdl_show_after_child;
  Host.at_exit = [](int) {
    sdl_shutdown();
    console_restore_terminal();
  };
  halvoran_main(argc, argv);
}
