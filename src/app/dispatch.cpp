// The command dispatcher: each menu code and global hot key to its command.
#include "app/dispatch.h"

#include "app/exec_functions.h"
#include "app/pathnames.h"
#include "app/pixel_values.h"
#include "config/config.h"
#include "core/app_state.h"
#include "core/command_table.h"
#include "core/menu_table.h"
#include "display/window_table.h"
#include "images/file_commands.h"
#include "images/ring.h"
#include "images/snap.h"
#include "images/workarea.h"
#include "macro/macro_reader.h"
#include "macro/recorder.h"
#include "ops/plots.h"
#include "ops/region_browser.h"
#include "services/dos_shell.h"
#include "ops/op_commands.h"
#include "platform/keyboard.h"
#include "services/print_screen.h"
#include "tui/leave.h"
#include "tui/messages.h"
#include "tui/popups.h"

namespace {

void open_image() {
  if (openbuffer() < 0) message_box("Not Enough Memory");
}

}  // namespace

// Any character other than '+' takes the close branch, so callers must pass only the two buffer
// keys. The remembered menu and code are those of the matching File command, while the recorder is
// given the key itself.
void buffer_key(int c) {
  rec_before();
  restore_all();
  if (c == '+') {
    open_image();
    remember_command(kMenuFile, kCodeOpenImage);
  } else {
    closebuffer(1);
    remember_command(kMenuFile, kCodeCloseImage);
  }
  rec_buffer_key(c);
}

// Recorded under the menu command's code, so Tab and the menu entry leave the same record. Unlike
// the F4 key, it leaves open windows alone.
void result_key() {
  rec_before();
  toggleresult();
  rec_command(kCodeToggleResult);
}

void next_key() {
  rec_before();
  restore_all();
  nextbuffer();
  rec_command(kCodeNextImage);
}

namespace {

// A command that returns to the bar when it is done, and one that first
// closes its pull-down.
template <auto run>
int done(int*) {
  run();
  return kResultDone;
}
// The pull-down goes before the command runs, so the command starts with that window already gone.
template <auto run>
int closed_then_done(int*) {
  restore_window();
  run();
  return kResultDone;
}

// The templates call run() without arguments, so a command that takes a parameter needs a wrapper
// like these to fix its value.
void threshold() { thresholdcmd(1); }
void contour() { contourcmd(1); }
void contrast() { stretchcmd(1); }
void close_image() { closebuffer(1); }
// Closes the pull-down itself, after the renaming. It therefore belongs under done;
// closed_then_done would call restore_window a second time.
void rename_image() {
  renamebuffer();
  restore_window();
}
void clear_result() {
  if (App.PlotShown) clear_plot();
  clearresult();
}

// The result of run is one of the kResult values. A handler that returns kResultOtherMenu has to
// store the chosen menu through the pointer.
struct Handler {
  char code;
  int (*run)(int* menu);
};

// Entries that call their command directly, such as kCodeDirectory and kCodePathnames, pass its
// own result on; the done wrappers ignore the menu pointer and give kResultDone. The search takes
// the first match, so a second entry for the same code would never run.
constexpr Handler kHandlers[] = {
    {kCodeLoadImage, done<readcmd>},
    {kCodeSaveImage, done<writecmd>},
    {kCodeDirectory, [](int*) { return directorycmd(); }},
    {kCodeHistogram, done<histogramcmd>},
    {kCodeProfile, done<profilecmd>},
    {kCodeThreshold, done<threshold>},
    {kCodeRoberts, done<robertscmd>},
    {kCodeAverage, done<averagecmd>},
    {kCodeContour, done<contour>},
    {kCodeSharpen, done<enhancecmd>},
    {kCodeContrast, done<contrast>},
    {kCodeInvert, done<invertcmd>},
    {kCodeSobel, done<sobelcmd>},
    {kCodePrewitt, done<prewittcmd>},
    {kCodeLog, done<logcmd>},
    {kCodeSubtract, done<subtractcmd>},
    {kCodeAdd, done<addcmd>},
    {kCodeAnd, done<andcmd>},
    {kCodeOr, done<orcmd>},
    {kCodeBurns, done<burnscmd>},
    {kCodeOpenImage, closed_then_done<open_image>},
    {kCodeCloseImage, closed_then_done<close_image>},
    {kCodeNextImage, closed_then_done<nextbuffer>},
    {kCodeRenameImage, done<rename_image>},
    {kCodeSnap, done<snapcmd>},
    {kCodePixelValues, done<pixel_values>},
    {kCodePrintScreen, closed_then_done<print_screen>},
    {kCodeClearResult, closed_then_done<clear_result>},
    {kCodeToggleResult, closed_then_done<toggleresult>},
    {kCodeDuplicate, closed_then_done<copymenu>},
    {kCodePathnames, pathnames_dialog},
    {kCodeWriteConfig, done<saveconfigcmd>},
    {kCodeLoadConfig, done<loadconfigcmd>},
    {kCodeAddFunction, done<add_function>},
    {kCodeDelFunction, done<del_function>},
    {kCodeSuspend, closed_then_done<dos_shell>},
};

const Handler* handler_of(char code) {
  for (const Handler& h : kHandlers)
    if (h.code == code) return &h;
  return nullptr;
}

// Returns 1 for a key it acted on and 0 for one it doesn't know, which hot_key hands on to its
// caller.
int key_command(int scan) {
  switch (scan) {
    case Scan::F2: readcurrent(); return 1;
    case Scan::ShiftF2: readnew(); return 1;
    case Scan::F3: writeleft(); return 1;
    case Scan::ShiftF3: writeright(); return 1;
    case Scan::AltW: restore_all(); workareacmd(); return 1;
    case Scan::F9: restore_all(); select_macro(); return 1;
    case Scan::F10: restore_all(); run_macro(); return 1;
    case Scan::AltF9: restore_all(); edit_macro(); return 1;
    case Scan::F5:
      if (App.PlotShown) clear_plot();
      lefttoright();
      return 1;
    case Scan::F6: righttoleft(); return 1;
    case Scan::ShiftF5: lefttonew(); return 1;
    case Scan::ShiftF6: righttonew(); return 1;
    case Scan::AltP: restore_all(); print_screen(); return 1;
    case Scan::AltD: restore_all(); region_browser(); return 1;
    case Scan::AltZ: restore_all(); dos_shell(); return 1;
    // Relies on quit not returning: no return follows, so control would otherwise run on into the
    // Alt-C case.
    case Scan::AltX: quit(0);
    case Scan::AltC: restore_all(); clearresult(); return 1;
    case Scan::AltB: restore_all(); choosebuffer(); return 1;
    case Scan::AltM: restore_all(); markbuffer(); return 1;
    // These only close the open windows, yet count as handled.
    case Scan::Alt1: case Scan::Alt2: restore_all(); return 1;
    default: return 0;
  }
}

}  // namespace

// Every command and hot key passes here, so the recorder sees each one once.
int run_command(char code, int* menu) {
  // Must come before the handler, with rec_command after it. A code without a handler does
  // nothing, but is still recorded and gives kResultDone.
  rec_before();
  const Handler* handler = handler_of(code);
  int result = handler ? handler->run(menu) : kResultDone;
  rec_command(code);
  return result;
}

bool has_handler(char code) { return handler_of(code) != nullptr; }

int hot_key(int scan) {
  rec_before();
  int handled = key_command(scan);
  // An unhandled key is passed as 0, so that the rec_before above still gets its closing call.
  rec_key(handled ? scan : 0);
  return handled;
}
