// The image-file commands: each asks, loads or saves through file_select.h
// and imfile.h, tidies the message row and remembers its menu item.
#include "images/file_commands.h"

#include <cstring>

#include "core/app_state.h"
#include "core/buffer_ring.h"
#include "core/command_table.h"
#include "core/menu_table.h"
#include "images/file_select.h"
#include "images/imfile.h"
#include "images/ring.h"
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

void readcurrent() {
  restore_all();
  askinput(0);
  clear_message();
  remember_command(kMenuFile, kCodeLoadImage);
}

void readnew() {
  restore_all();
  ImageBuffer* before = Ring.current;
  if (newbuffer() < 0) {
    message_box("Not Enough Memory");
  } else if (!askinput(0)) {
    closebuffer(0);
    // The new buffer went in at the end of the ring, so closing it would
    // make the first buffer current; the one shown is the one before.
    if (before) Ring.current = before;
  }
  clear_message();
  remember_command(kMenuFile, kCodeLoadImage);
}

int directorycmd() {
  const char* answer = prompt("Enter Filename", "*.im");
  char pattern[kPathSize];
  copy_cut(pattern, kPathSize, answer ? answer : "");
  if (pattern[0]) choose_input_name(pattern);
  return 2;
}

void writeleft() {
  restore_all();
  if (!current_has_image()) {
    message_box("No Image to Write");
  } else {
    char answer[kPathSize];
    copy_cut(answer, kPathSize, prompt("Enter Output Filename", Ring.current->name ? Ring.current->name : ""));
    if (*answer) saveimage(answer, Ring.current->plane);
  }
  clear_message();
  remember_command(kMenuFile, kCodeSaveImage);
}

void writeright() {
  restore_all();
  if (!App.ResultValid) {
    message_box("No Image In Right Window");
  } else {
    const char* deflt = Ring.count > 0 && Ring.current->name ? Ring.current->name : "";
    char answer[kPathSize];
    copy_cut(answer, kPathSize, prompt("Enter Output Filename", deflt));
    if (*answer) saveimage(answer, App.ResultImage);
  }
  clear_message();
  remember_command(kMenuFile, kCodeSaveImage);
}
