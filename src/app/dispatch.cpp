// The command dispatcher: each menu code and global hot key to its command.
#include "app/dispatch.h"

#include "app/exec_functions.h"
#include "app/pathnames.h"
#include "app/pixel_values.h"
#include "config/config.h"
#include "core/app_state.h"
#include "core/menu_table.h"
#include "display/window_table.h"
#include "images/file_commands.h"
#include "images/ring.h"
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

void buffer_key(int c) {
  rec_before();
  restore_all();
  if (c == '+') {
    open_image();
    remember_command(kMenuFile, 'o');
  } else {
    closebuffer(1);
    remember_command(kMenuFile, 'c');
  }
  rec_buffer_key(c);
}

void result_key() {
  rec_before();
  toggleresult();
  rec_command('T');
}

void next_key() {
  rec_before();
  restore_all();
  nextbuffer();
  rec_command('n');
}

namespace {

int command(char code, int* menu) {
  switch (code) {
    case 'r': readcmd(); return kResultDone;
    case 'w': writecmd(); return kResultDone;
    case 'B': return directorycmd();
    case 'h': histogramcmd(); return kResultDone;
    case 'p': profilecmd(); return kResultDone;
    case 't': thresholdcmd(1); return kResultDone;
    case 'j': robertscmd(); return kResultDone;
    case 'A': averagecmd(); return kResultDone;
    case 'V': contourcmd(1); return kResultDone;
    case 'S': enhancecmd(); return kResultDone;
    case '9': stretchcmd(1); return kResultDone;
    case '5': invertcmd(); return kResultDone;
    case '3': sobelcmd(); return kResultDone;
    case '!': prewittcmd(); return kResultDone;
    case '?': logcmd(); return kResultDone;
    case '8': subtractcmd(); return kResultDone;
    case '4': addcmd(); return kResultDone;
    case '7': andcmd(); return kResultDone;
    case '6': orcmd(); return kResultDone;
    case '*': burnscmd(); return kResultDone;
    case 'o': restore_window(); open_image(); return kResultDone;
    case 'c': restore_window(); closebuffer(1); return kResultDone;
    case 'n': restore_window(); nextbuffer(); return kResultDone;
    case 'W': renamebuffer(); restore_window(); return kResultDone;
    case '1': message_box(" Camera Not Supported in Halvoran"); return kResultDone;
    case 'v': pixel_values(); return kResultDone;
    case 'P': restore_window(); print_screen(); return kResultDone;
    case 'C':
      restore_window();
      if (App.PlotShown) clear_plot();
      clearresult();
      return kResultDone;
    case 'T': restore_window(); toggleresult(); return kResultDone;
    case 'D': restore_window(); copymenu(); return kResultDone;
    case 'd': return pathnames_dialog(menu);
    case 'z': saveconfigcmd(); return kResultDone;
    case 'Z': loadconfigcmd(); return kResultDone;
    case '+': add_function(); return kResultDone;
    case '-': del_function(); return kResultDone;
    case 'X': restore_window(); dos_shell(); return kResultDone;
    default: return kResultDone;
  }
}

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
    case Scan::AltX: quit(0);
    case Scan::AltC: restore_all(); clearresult(); return 1;
    case Scan::AltB: restore_all(); choosebuffer(); return 1;
    case Scan::AltM: restore_all(); markbuffer(); return 1;
    case Scan::Alt1: case Scan::Alt2: restore_all(); return 1;
    default: return 0;
  }
}

}  // namespace

// Every command and hot key passes here, so the recorder sees each one once.
int run_command(char code, int* menu) {
  rec_before();
  int result = command(code, menu);
  rec_command(code);
  return result;
}

int hot_key(int scan) {
  rec_before();
  int handled = key_command(scan);
  rec_key(handled ? scan : 0);
  return handled;
}
