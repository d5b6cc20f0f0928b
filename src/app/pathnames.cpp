// The Pathnames dialog of the Option menu over the four path settings.
#include "app/pathnames.h"

#include "app/dispatch.h"
#include "app/menus.h"
#include "core/app_state.h"
#include "core/command_table.h"
#include "core/menu_table.h"
#include "images/ring.h"
#include "platform/keyboard.h"
#include "services/help_viewer.h"
#include "tui/leave.h"
#include "tui/line_input.h"
#include "tui/messages.h"
#include "tui/popups.h"

namespace {

struct PathRow { const char* title; char* field; int capacity; const char* enter_prompt; const char* letter_prompt; };

// The letter keys ask for the output path with a slightly different label.
PathRow rows[4] = {
    {"Input Image Path", App.ImagePath, kImagePathMax, "Enter path to read images from", "Enter path to read images from"},
    {"Output Image Path", App.WorkingPath, kWorkingPathMax, "Enter path to write images to", "Enter path to write image to"},
    {"Current Directory", App.CurrentPath, kCurrentPathMax, "Enter current working pathname", "Enter current working pathname"},
    {"Dos Command Dir", App.CommandPath, kCommandPathMax, "Enter path to COMMAND.COM", "Enter path to COMMAND.COM"},
};

void highlight(int s) { invert_rect(136, 48 + 8 * s, 269, 55 + 8 * s); }

// Moves the highlight from row *s to row to.
void move_highlight(int* s, int to) {
  highlight(to);
  highlight(*s);
  *s = to;
}

void ask(int s, const char* label) {
  const char* answer = prompt(label, rows[s].field);
  set_text(rows[s].field, rows[s].capacity, answer);
}

// Keys that close every pop-up themselves; the dialog then ends at once
// rather than leave its highlight on the bare screen.
bool closes_everything(int scan) {
  switch (scan) {
    case Scan::F2: case Scan::ShiftF2: case Scan::F3: case Scan::ShiftF3: case Scan::F4:
    case Scan::F5: case Scan::F6: case Scan::ShiftF5: case Scan::ShiftF6:
    case Scan::AltP: case Scan::AltD: case Scan::AltZ: case Scan::AltX: case Scan::AltC: case Scan::AltB:
      return true;
    default:
      return false;
  }
}

}  // namespace

int pathnames_dialog(int* menu) {
  if (!open_box(22, 33, 40, 68)) {
    // No memory for the box: the dialog is not shown (the message row says why).
    restore_window();
    restore_window();
    return 1;
  }
  for (int i = 0; App.DisplayOn && i < 4; ++i) print_at(18, 7 + i, "%s", rows[i].title);
  int s = 0;
  highlight(s);
  for (bool done = false; !done;) {
    int c = kb_getch();
    switch (c) {
      case Ascii::Enter: ask(s, rows[s].enter_prompt); done = true; break;
      case 'i': case 'o': case 'c': case 'd': {
        move_highlight(&s, c == 'i' ? 0 : c == 'o' ? 1 : c == 'c' ? 2 : 3);
        ask(s, rows[s].letter_prompt);
        done = true;
        break;
      }
      case Ascii::Esc: done = true; break;
      case '+': case '-': buffer_key(c); done = true; break;
      case Ascii::Tab: toggleresult(); break;
      case 0: {
        int scan = kb_getch();
        int alt = alt_menu(scan);
        if (alt) {
          *menu = alt;
          return 0;
        }
        if (scan == Scan::Up || scan == Scan::Down) {
          move_highlight(&s, scan == Scan::Up ? (s + 3) % 4 : (s + 1) % 4);
        } else if (scan == Scan::F1) {
          help_topic(kTopicGeneral);
        } else if (scan == Scan::ShiftF1) {
          help_topic(kTopicPathnames);
        } else if (closes_everything(scan)) {
          if (scan == Scan::F4) {
            restore_all();
            nextbuffer();
          } else {
            hot_key(scan);
          }
          done = true;
        }
        break;
      }
      default: beep(); break;
    }
  }
  restore_window();
  restore_window();
  return 1;
}
