// The DOS shell and the external editor: the whole screen is saved, the
// child runs in the terminal the program was started from (the platform
// hands the terminal over and takes it back), the display is set up again
// and the screen put back. Arguments always go to the child as a vector,
// so a CommandPath or macro name with shell characters runs nothing else.
#include "services/dos_shell.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/app_state.h"
#include "core/command_table.h"
#include "core/menu_table.h"
#include "display/adapter.h"
#include "platform/console.h"
#include "platform/dos_exec.h"
#include "platform/dos_names.h"
#include "platform/graph.h"
#include "platform/heap.h"
#include "platform/video.h"
#include "tui/line_input.h"
#include "tui/messages.h"
#include "tui/popups.h"

namespace {
constexpr int kCommandBytes = 80;
// The editor's name as the host may also have it, without the DOS ending.
constexpr const char* kEditorHostName = "b";

void* SavedScreen = nullptr;   // only while a child runs
}  // namespace

int save_screen() {
  if (!App.DisplayOn) return 1;
  long size = gr_imagesize(0, 0, 319, 199);
  SavedScreen = size > 0 ? far_alloc(static_cast<std::size_t>(size)) : nullptr;
  if (!SavedScreen) return -1;
  gr_getimage(0, 0, 319, 199, SavedScreen);
  return 1;
}

void restore_screen() {
  if (!SavedScreen) return;
  if (App.DisplayOn) gr_putimage(0, 0, SavedScreen, PutAction::Replace);
  far_free(SavedScreen);
  SavedScreen = nullptr;
}

void report_spawn_error(const char* memory_text) {
  // The host's error numbers for these four are the same as DOS's.
  switch (errno) {
    case ENOENT: message_box("COMMAND.COM not found"); break;
    case E2BIG: message_box("Environment too small"); break;
    case ENOEXEC: message_box("Invalid COMMAND.COM"); break;
    case ENOMEM: message_box("%s", memory_text); break;
    default: break;
  }
}

void shell_command(char out[kCommandBytes]) {
  // CommandPath holds at most 59 characters, so path, backslash and name fit.
  std::snprintf(out, kCommandBytes, "%s", App.CommandPath);
  addslash(out, kCommandBytes);
  std::size_t n = std::strlen(out);
  std::snprintf(out + n, kCommandBytes - n, "%s", "COMMAND");
}

void dos_shell() {
  if (App.DisplayOn) {
    if (save_screen() < 0) {
      message_box("Not Enough Memory to Suspend Program");
      return;
    }
    gr_setvideomode(kModeText);
  }
  con_puts("\r\nHalvoran is suspended.\r\nType exit to return to Halvoran.\r\n");
  char command[kCommandBytes];
  shell_command(command);
  // A COMSPEC interpreter is a DOS one: it is asked to run COMMAND from the
  // CommandPath. Without COMSPEC the host's own shell is the one the user
  // works in, started with no arguments so that it is interactive.
  const char* dos_args[] = {"/c", command, nullptr};
  const char* no_args[] = {nullptr};
  const char* comspec = dos_getenv("COMSPEC");
  int result = dos_spawn_comspec(comspec && *comspec ? dos_args : no_args);
  int spawn_errno = errno;
  if (App.DisplayOn) {
    dmode();
    restore_screen();
    remember_command(kMenuOption, kCodeSuspend);
  }
  if (result == -1) {
    errno = spawn_errno;
    report_spawn_error("Not Enough Memory to Suspend Program");
  }
}

int suspendcmd() {
  restore_window();
  dos_shell();
  return 1;
}

void edit_macro() {
  const char* answer = prompt("Enter Macro Filename", App.MacroName);
  set_text(App.MacroName, answer);
  if (!App.MacroName[0]) {
    clear_message();
    return;
  }
  if (save_screen() < 0) {
    message_box("Not Enough Memory to Load Editor");
    return;
  }
  const char* argv[] = {kEditorHostName, App.MacroName, nullptr};
  int result = dos_spawn(kEditorName, argv);
  // The host may keep the editor without the ".exe" ending.
  if (result == -1 && errno == ENOENT) result = dos_spawn(kEditorHostName, argv);
  int spawn_errno = errno;
  dmode();
  restore_screen();
  if (result == -1) {
    errno = spawn_errno;
    report_spawn_error("Not Enough Memory to Load Editor");
  }
}
