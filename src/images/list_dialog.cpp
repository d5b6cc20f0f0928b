// The list dialog over the NameList: drawing, paging, the highlighted name.
#include "images/list_dialog.h"

#include "core/command_table.h"
#include "platform/dos_names.h"
#include "platform/keyboard.h"
#include "services/dos_shell.h"
#include "services/help_viewer.h"
#include "tui/leave.h"
#include "tui/messages.h"
#include "tui/popups.h"

namespace {

constexpr int kPageLines = 9;

// The dialog's state: n names, the selected name cur (1-based, 0 when the
// list is empty), its line on the page (1..9), and the page shown.
struct ListView {
  const NameList* list;
  int n = 0, cur = 0, line = 0;
  int first = 1;   // number of the name on line 1
  int shown = 0;   // names on the page
};

// Line k of the inner box lies on pixel rows 56 + 8k to 63 + 8k.
void invert_line(int line) {
  if (line >= 1) invert_rect(104, 56 + 8 * line, 200, 63 + 8 * line);
}

// Writes up to nine names from number `first`, each padded to 12
// characters (a longer one in its shown form); lines past the last name are blanked.
void show_page(ListView& v, int first) {
  v.first = first;
  v.shown = 0;
  for (int k = 1; k <= kPageLines; ++k) {
    const char* name = listentry(v.list, first + k - 1);
    if (name) ++v.shown;
    char shown[kShownName + 1] = "";
    if (name) shown_name(name, shown);
    // Through "%s" so that a percent sign in a name is shown as itself.
    window_print(k - 1, 0, "%-12s", shown);
  }
}

// One key's move of the selection (the page redraws included).
void move(ListView& v, int scan) {
  switch (scan) {
    case Scan::Down:
      if (v.line < kPageLines && v.line < v.shown) {
        ++v.cur;
        ++v.line;
      } else if (v.line == kPageLines) {
        ++v.cur;
        show_page(v, v.cur - 8);
        if (v.shown < kPageLines) {
          --v.cur;
          --v.line;
        }
      }
      break;
    case Scan::Up:
      if (v.cur > 1) {
        --v.cur;
        if (v.line > 1) --v.line;
        else show_page(v, v.cur);
      }
      break;
    case Scan::PgDn:
      if (v.n < kPageLines) {
        v.cur = v.line = v.shown;
      } else if (v.cur < v.n) {
        if (v.line < v.shown) {
          v.cur += v.shown - v.line;
          v.line = v.shown;
        } else {
          show_page(v, v.cur + 1);
          v.cur += v.shown;
          v.line = v.shown;
        }
      }
      break;
    case Scan::PgUp:
      if (v.line > 1) {
        v.cur = v.cur - v.line + 1;
      } else if (v.cur > kPageLines) {
        // On line 1 the page is always redrawn, so the highlighted line and
        // cur agree even when the page had scrolled by single lines.
        show_page(v, v.cur - kPageLines);
        v.cur -= kPageLines;
      } else {
        show_page(v, 1);
        v.cur = 1;
      }
      v.line = 1;
      break;
    case Scan::Home:
      if (v.n > 1) {
        if (v.first != 1) show_page(v, 1);
        v.cur = v.line = 1;
      }
      break;
    case Scan::End:
      if (v.n < kPageLines) {
        v.cur = v.line = v.n;
      } else {
        show_page(v, v.n - 8);
        v.cur = v.n;
        v.line = kPageLines;
      }
      break;
    default: break;
  }
}

bool is_move(int scan) {
  switch (scan) {
    case Scan::Down: case Scan::Up: case Scan::PgDn: case Scan::PgUp: case Scan::Home: case Scan::End:
      return true;
    default:
      return false;
  }
}

}  // namespace

int listadd(const char* name, NameList* list) {
  if (listcount(list) >= kNameListSlots - 1) return 0;
  if (addname(name, list)) return 1;
  message_box("Not Enough Memory");
  return -1;
}

const char* filelist(NameList* list, int* index) {
  bool shown = open_box(26, 23, 74, 57);
  window_print(8, 15, "\x18");   // the scroll hint between the boxes: text rows 16 and 17, column 28
  window_print(9, 15, "\x19");
  shown = open_box(30, 25, 70, 51) && shown;
  if (!shown) {
    // No memory for the boxes: no list, as if the user had left it. The
    // refusal is said in a box of its own (or on the message row, when even
    // that cannot be had) and waits for a key: the callers clear the
    // message row as soon as the list returns.
    restore_window();
    restore_window();
    message_box("Not Enough Memory");
    *index = 0;
    return nullptr;
  }

  ListView v{list};
  v.n = listcount(list);
  show_page(v, 1);
  if (v.shown > 0) v.cur = v.line = 1;
  invert_line(v.line);

  for (;;) {
    int key = kb_getch();
    if (key == Ascii::Enter || key == Ascii::Esc) {
      restore_window();
      restore_window();
      if (key == Ascii::Esc) {
        *index = v.cur;
        return nullptr;
      }
      *index = v.cur;
      return v.cur > 0 ? listentry(list, v.cur) : nullptr;
    }
    if (key != 0) continue;
    int scan = kb_getch();
    if (scan == Scan::AltX) quit(0);
    if (scan == Scan::AltZ) dos_shell();
    else if (scan == Scan::F1) help_topic(kTopicGeneral);
    else if (is_move(scan) && v.n > 0) {
      // An empty list has nothing to select: no key moves or inverts anything.
      invert_line(v.line);
      move(v, scan);
      invert_line(v.line);
    }
  }
}
