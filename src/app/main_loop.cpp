// Start-up in its fixed order, the screen frame, and the two-level key loop.
// Sections: start-up; the frame; the bar level; the pull-down level.
#include "app/main_loop.h"

#include <cstdlib>
#include <cstring>

#include "app/command_line.h"
#include "app/dispatch.h"
#include "app/each_image.h"
#include "app/menus.h"
#include "app/program_reset.h"
#include "app/wiring.h"
#include "config/config.h"
#include "core/app_state.h"
#include "core/buffer_ring.h"
#include "core/command_table.h"
#include "core/host_options.h"
#include "core/menu_table.h"
#include "core/name_list.h"
#include "core/region_table.h"
#include "display/adapter.h"
#include "display/window_table.h"
#include "images/ring.h"
#include "macro/recorder.h"
#include "platform/dos_file.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/text_screen.h"
#include "services/help_context.h"
#include "services/help_viewer.h"
#include "tui/leave.h"
#include "tui/messages.h"
#include "tui/popups.h"

namespace {

// The loop's own state: the current menu, the one highlighted in the bar,
// the highlighted item of the open pull-down (0 at the bar) and running.
struct LoopState {
  int current = kMenuFile;
  int bar = kMenuFile;
  int item = 0;
  bool running = true;
};

void go_to_bar(LoopState& s) {
  s.current = s.bar;
  s.item = 0;
}

// Opens the current menu's pull-down; the loop stays at the bar for Snap,
// eXit and an emptied Exec.
void open_current(LoopState& s) {
  s.item = open_menu(s.current) ? MenuBar[s.current].remembered : 0;
}

// Makes another menu current, highlighted and open; arrowing onto Snap
// opens nothing and stays quiet.
void select_menu(LoopState& s, int menu) {
  if (menu != s.bar) move_bar(s.bar, menu);
  s.current = s.bar = menu;
  s.item = 0;
  open_current(s);
}

// Selects a menu by its letter or Alt key, where Snap runs its code.
void choose_menu(LoopState& s, int menu) {
  select_menu(s, menu);
  if (menu == kMenuSnap) run_command(kCodeSnap, &s.current);
}

void menu_help(const LoopState& s) {
  if (s.current == kMenuSnap) help_topic(kTopicSnap);
  else if (s.current == kMenuExit) help_topic(kTopicExit);
  else if (s.item > 0) context_help(MenuBar[s.current].codes[s.item]);
  else context_help(MenuBar[s.current].codes[0]);
  rec_help();
}

void general_help() {
  help_topic(kTopicGeneral);
  rec_help();
}

// Runs the highlighted item and follows its result.
void run_item(LoopState& s) {
  int before = s.current;
  int result = run_command(MenuBar[s.current].codes[s.item], &s.current);
  if (result == kResultDone || result == kResultStay) {
    MenuBar[before].remembered = static_cast<int16_t>(s.item);
    if (result == kResultDone) go_to_bar(s);
    return;
  }
  int chosen = s.current;
  s.current = before;
  restore_all();
  choose_menu(s, chosen);
}

void bar_key(LoopState& s, int c) {
  switch (c) {
    case Ascii::Enter:
      if (s.current == kMenuExit) s.running = false;
      else if (s.current == kMenuSnap) run_command(kCodeSnap, &s.current);
      else open_current(s);
      return;
    case '+': case '-': buffer_key(c); return;
    case Ascii::Tab: result_key(); return;
    case 'f': choose_menu(s, kMenuFile); return;
    case 's': choose_menu(s, kMenuSnap); return;
    case 'e': choose_menu(s, kMenuExec); return;
    case 'i': choose_menu(s, kMenuImages); return;
    case 'o': choose_menu(s, kMenuOption); return;
    case 'x': quit(0);
    default: beep(); return;
  }
}

void bar_extended(LoopState& s, int scan) {
  if (hot_key(scan)) return;
  if (int m = alt_menu(scan)) {
    restore_all();
    choose_menu(s, m);
    return;
  }
  switch (scan) {
    case Scan::F1: general_help(); return;
    case Scan::F4: next_key(); return;
    case Scan::ShiftF1: menu_help(s); return;
    case Scan::Left: select_menu(s, menu_left(s.current)); return;
    case Scan::Right: select_menu(s, menu_right(s.current)); return;
    default: return;
  }
}

void pulldown_key(LoopState& s, int c) {
  char code;
  int item;
  switch (c) {
    case Ascii::Enter: run_item(s); return;
    case Ascii::Esc: restore_window(); go_to_bar(s); return;
    case '+': case '-': buffer_key(c); go_to_bar(s); return;
    case Ascii::Tab: result_key(); return;
    default:
      if (find_item(s.current, c, &code, &item)) {
        if (item != s.item) move_item(s.current, s.item, item);
        s.item = item;
        run_item(s);
      } else {
        beep();
      }
      return;
  }
}

void pulldown_extended(LoopState& s, int scan) {
  switch (scan) {
    case Scan::Up: case Scan::Down: {
      int to = neighbour_item(s.current, s.item, scan == Scan::Up);
      move_item(s.current, s.item, to);
      s.item = to;
      return;
    }
    case Scan::Left: case Scan::Right:
      restore_window();
      select_menu(s, scan == Scan::Left ? menu_left(s.current) : menu_right(s.current));
      return;
    case Scan::F1: general_help(); return;
    case Scan::ShiftF1: menu_help(s); return;
    case Scan::F4:
      next_key();
      remember_command(kMenuFile, kCodeNextImage);
      go_to_bar(s);
      return;
    default: break;
  }
  if (hot_key(scan)) {
    go_to_bar(s);
    return;
  }
  if (int menu = alt_menu(scan)) {
    restore_all();
    choose_menu(s, menu);
  }
}

// The screen frame around the windows and the two bottom text rows.
void draw_frame_texts() {
  print_at(1, 20, "SOURCE: ");
  print_at(25, 21, "Result %c", 24);
  print_at(2, 2, "File  Snap Exec  Images  Option  eXit");
  print_at(15, 22, " Dialog Box ");
}

[[noreturn]] void out_of_memory() { dfatal("Not Enough Memory"); }

}  // namespace

void init_globals() { reset_program_state(); }

void set_colours() {
  int base = -1;
  if (App.DisplayOn) {
    if (App.DisplayCode == kDisplayCga) base = 0;
    else if (App.DisplayCode == kDisplayEga4) base = 4;
    else if (App.DisplayCode == kDisplayVga64) base = 0x40;
  }
  if (base < 0) {
    App.BackColour = App.HintColour = App.TitleColour = App.TextColour = 0;
    return;
  }
  App.BackColour = static_cast<int16_t>(base);
  App.HintColour = static_cast<int16_t>(base + 1);
  App.TitleColour = static_cast<int16_t>(base + 2);
  App.TextColour = static_cast<int16_t>(base + 3);
}

void draw_screen() {
  draw_box(4, 0, 16, 319, App.TextColour);
  draw_box(172, 0, 196, 319, App.TextColour);
  draw_frame_texts();
}

void start_program(bool display_allowed) {
  init_globals();
  wire_up_calls();
  startconfig();
  startcamera();
  if (!display_allowed) App.DisplayOn = 0;
  if (!App.DisplayOn) ts_end();
  if (App.DisplayOn) dinit(App.DisplayCode);

  // The reset keeps the two planes: a run over many images takes them once.
  if (!App.ResultImage) App.ResultImage = static_cast<ImagePlane*>(dalloc(kPlaneBytes));
  if (!App.ResultImage) out_of_memory();
  if (!App.ScratchPlane) App.ScratchPlane = static_cast<ImagePlane*>(dalloc(kPlaneBytes));
  if (!App.ScratchPlane) out_of_memory();
  std::memset(App.ResultImage, 0, kPlaneBytes);
  App.ResultValid = 0;

  if (App.DisplayOn) {
    App.LeftWindow = dopen(20, 0, 128, 128);
    App.RightWindow = dopen(20, 192, 128, 128);
    set_colours();
    reset_windows();
    draw_screen();
  } else {
    // Without a display the two sides keep their own identities, so that
    // the result side still decides where operations write.
    App.LeftWindow = 1;
    App.RightWindow = 2;
  }
  App.ResultWindow = App.RightWindow;
  // The marker follows the result side the configuration asked for.
  if (App.ResultLeftRequested) toggleresult();
}

namespace {
// The front-end's end while the start-up runs with a recording asked for.
void (*front_end_exit)(int) = nullptr;

// An end before the recording began (a fatal shortage at start-up) is a
// failure: the earlier recording stays, and the status says so.
void end_before_recording(int code) {
  rec_abandon();
  if (front_end_exit) front_end_exit(code);
  std::exit(code != 0 ? code : 1);
}
}  // namespace

void halvoran_main(int argc, char** argv) {
  dos_size_limit_fails_writes();
  start_record_files();
  if (!HostOpts.each_macro.empty()) host_exit(each_image_run(argc, argv));
  bool recording = rec_on();
  if (recording) {
    front_end_exit = Host.at_exit;
    Host.at_exit = end_before_recording;
  }
  start_program(true);
  if (recording) Host.at_exit = front_end_exit;

  rec_start(argc, argv);
  LoopState s;
  if (argc >= 2) {
    cmdimages(argc, argv);
    highlight_title(kMenuFile);
  } else {
    if (openbuffer() < 0) out_of_memory();
    if (title_screen() == 0) {
      int scan = kb_getch();
      if (scan == Scan::AltX) quit(0);
      if (scan == Scan::F1) help_topic(kTopicGeneral);
    }
    highlight_title(kMenuFile);
    open_current(s);
  }

  while (s.running) {
    int c = kb_getch();
    bool at_bar = s.item == 0;
    if (c == 0) {
      int scan = kb_getch();
      if (at_bar) bar_extended(s, scan);
      else pulldown_extended(s, scan);
    } else if (at_bar) {
      // A batch run ends here once its input is used up.
      if (c == Ascii::Esc && kb_input_ended()) quit(0);
      bar_key(s, c);
    } else {
      pulldown_key(s, c);
    }
  }
  quit(0);
}
