// halvoran: the workbench in an SDL window. The console host is the base
// (DISPLAY = NONE runs in the terminal); the window takes over keys and the
// screen once the program sets a graphics mode and a window could be opened.
// When none can be opened the program says so and ends at once: it cannot
// wait for keys that no one can type. What the program writes before its
// first graphics screen (a bad configuration line's message and its "Press
// Any Key To Continue") is the text screen of start-up: the window opens
// to show it and takes the key, as the PC showed it on its screen; the
// terminal, if any, gets a copy. Its own option: --aspect 4:3|square.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/host_options.h"
#include "app/main_loop.h"
#include "core/app_state.h"
#include "frontends/shared/console_host.h"
#include "frontends/sdl/sdl_loader.h"
#include "platform/host.h"
#include "platform/text_screen.h"
#include "platform/video.h"

namespace {

// The window module when a window is open, else null. A window opened for
// the start-up text of a run that then turned out to have no screen
// (DISPLAY = NONE read after a bad line) is closed: that run is the terminal's.
const SdlWindowApi* window() {
  const SdlWindowApi* w = sdl_window_loaded();
  if (!w || !w->is_open()) return nullptr;
  if (vid_mode() == kModeText && !Video.have_last && !ts_shown()) {
    w->shutdown();
    return nullptr;
  }
  return w;
}

bool shape_given = false;
PictureShape shape = PictureShape::FourThree;

// The window, opened if need be; null with the reason in why when none can be.
const SdlWindowApi* open_window(const char*& why) {
  const SdlWindowApi* w = sdl_window_api();
  if (!w) {
    why = sdl_window_load_error();
    return nullptr;
  }
  if (shape_given) w->prefer_shape(shape);
  if (w->open()) return w;
  why = w->open_error();
  return nullptr;
}

// The window's own option, taken beside the host options.
bool take_aspect(const std::string& value, std::string& why) {
  if (!picture_shape_parse(value.c_str(), shape)) {
    why = "--aspect takes 4:3 or square, not \"" + value + "\"";
    return false;
  }
  shape_given = true;
  return true;
}

const FrontEndOption kOwnOptions[] = {{"--aspect", "4:3|square", take_aspect}};

[[noreturn]] void no_window(const char* why) {
  std::fprintf(stderr,
               "halvoran: no window can be opened: %s; for batch use put DISPLAY = NONE in halvoran.cfg, or run "
               "halvoran-headless\n",
               why);
  host_exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  console_host_install();
  Host.data_folder = host_data_folder;
  Host.open_display = [] {
    const char* why = "";
    if (!open_window(why)) no_window(why);
    return true;
  };
  // The terminal keeps its copy: a message that ends the program at start-up
  // stays readable there once the window has gone.
  Host.console_write = [](const char* text, std::size_t length) {
    const char* why = "";
    if (ts_shown() && App.DisplayCode != kDisplayNone) open_window(why);
    console_write(text, length);
  };
  Host.wait_key = [] {
    if (const SdlWindowApi* w = window()) w->wait_key();
    else console_wait_key();
  };
  Host.poll_keys = [] {
    if (const SdlWindowApi* w = window()) w->poll_keys();
    else console_poll_keys();
  };
  Host.present = [] {
    if (const SdlWindowApi* w = window()) w->present();
  };
  // With the window open and no sound device, the beep is silent.
  Host.beep = [](int freq_hz) {
    if (const SdlWindowApi* w = window()) w->beep(freq_hz);
    else console_write("\a", 1);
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
  int first = take_host_options(argc, argv, kOwnOptions, 1);
  if (first <= 0) return first < 0 ? 2 : 0;
  argv[first - 1] = argv[0];
  halvoran_main(argc - first + 1, argv + first - 1);
}
