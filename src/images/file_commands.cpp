// The read and write commands of the dispatcher and the macro interpreter.
#include "images/file_commands.h"

#include <cstring>

#include "core/buffer_ring.h"
#include "images/file_select.h"
#include "images/imfile.h"
#include "platform/dos_names.h"
#include "tui/line_input.h"
#include "tui/messages.h"
#include "tui/popups.h"

int writecmd() {
  restore_window();
  int done = 0;
  if (current_has_image()) {
    const char* name = Ring.current->name ? Ring.current->name : "";
    const char* answer = prompt("Enter Output Filename", name);
    char chosen[kPathSize];
    // strncpy adds no terminator when the answer fills the buffer, so the last byte is set by
    // hand. A null or empty answer leaves chosen empty and nothing is saved.
    std::strncpy(chosen, answer ? answer : "", sizeof chosen - 1);
    chosen[sizeof chosen - 1] = '\0';
    if (chosen[0]) {
      saveimage(chosen, Ring.current->plane);
      done = 1;
    }
  }
  tidy_message_row();
  return done;
}

int readcmd() {
  // The argument 1 makes askinput close the pull-down itself, after the prompt; writecmd closes it
  // beforehand.
  int done = askinput(1);
  tidy_message_row();
  return done;
}
