// The command line: the images named on it, loaded in turn into new
// buffers, and a last name ending in ".scr" run as a macro.
#include "app/command_line.h"

#include <cstring>

#include "core/app_state.h"
#include "core/buffer_ring.h"
#include "display/window_table.h"
#include "images/imfile.h"
#include "images/ring.h"
#include "macro/macro_reader.h"
#include "tui/messages.h"
#include "tui/popups.h"

namespace {

// Shows the current buffer after a command-line load; its name becomes the
// default of the next load.
void show_current() {
  showcurrent();
  set_text(App.InputName, Ring.current->name ? Ring.current->name : "");
}

bool ends_with_scr(const char* arg) {
  std::size_t n = std::strlen(arg);
  return n >= 4 && std::strcmp(arg + n - 4, ".scr") == 0;
}

void load_images(int argc, char** argv, bool macro_last) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (macro_last && i == argc - 1 && ends_with_scr(arg)) {
      if (Ring.count > 0) show_current();
      run_macro_file(arg);
      return;
    }
    if (newbuffer() < 0) {
      if (Ring.count > 0) show_current();
      message_box("Out of Memory");
      return;
    }
    loadimage(0, 0, arg);
    if (Ring.current->state == 0) closebuffer(0);
  }
  if (Ring.count > 0) show_current();
}

}  // namespace

void cmdimages(int argc, char** argv) { load_images(argc, argv, true); }

void cmdimages_only(int argc, char** argv) { load_images(argc, argv, false); }
