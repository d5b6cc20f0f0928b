// The menu bar and pull-downs drawn from MenuBar, and the key look-ups.
#include "app/menus.h"

#include "core/app_state.h"
#include "core/menu_table.h"
#include "platform/keyboard.h"
#include "tui/messages.h"
#include "tui/popups.h"

// Box units are 4 pixels wide and 2 high, so a title with left 1 and right 10 is inverted from x 4
// to 41.
void highlight_title(int menu) {
  const BoxUnits& t = MenuBar[menu].title;
  invert_rect(t.left * 4, t.top * 2, t.right * 4 + 1, t.bottom * 2 + 1);
}

// Works only while old_menu is the highlighted title, since both calls just invert. With equal
// arguments the two cancel out.
void move_bar(int old_menu, int new_menu) {
  highlight_title(old_menu);
  highlight_title(new_menu);
}

bool draw_pulldown(int menu) {
  const MenuRecord& m = MenuBar[menu];
  if (!open_box(m.box.top, m.box.left, m.box.bottom, m.box.right)) return false;
  // Without a display the pull-down is open only as a state of the loop.
  for (int i = 1; App.DisplayOn && i <= m.count; ++i)
    print_at(m.position[i] % 40 + 1, m.position[i] / 40 + 1, "%s", m.text[i]);
  return true;
}

bool open_menu(int menu) {
  // Menus without a pull-down have count -1 and stop here, before anything is drawn.
  if (MenuBar[menu].count < 1) return false;
  // Without memory for its box the pull-down stays shut; the message row says why.
  if (!draw_pulldown(menu)) {
    // Takes the refused entry off the pop-up stack, so that a later restore_window meets the right
    // box.
    restore_window();
    return false;
  }
  item_bar(menu, MenuBar[menu].remembered);
  return true;
}

int neighbour_item(int menu, int item, bool up) {
  int count = MenuBar[menu].count;
  if (up) return item == 1 ? count : item - 1;
  return item == count ? 1 : item + 1;
}

void item_bar(int menu, int item) {
  const MenuRecord& m = MenuBar[menu];
  // File's first item has position 121, so 121 / 40 gives row 3 and the bar covers y 24 to 31.
  int row0 = m.position[item] / 40;
  invert_rect(m.box.left * 4 + 4, row0 * 8, m.box.right * 4 - 3, row0 * 8 + 7);
}

void move_item(int menu, int from, int to) {
  item_bar(menu, to);
  item_bar(menu, from);
}

// The match is case-sensitive, and the table's hot keys are lower case. Without a match *code and
// *item keep their values.
bool find_item(int menu, int c, char* code, int* item) {
  const MenuRecord& m = MenuBar[menu];
  for (int i = 1; i <= m.count; ++i) {
    // hotkeys counts from 0, while codes, text and position count from 1.
    if (m.hotkeys[i - 1] == c) {
      *code = m.codes[i];
      *item = i;
      return true;
    }
  }
  return false;
}

int alt_menu(int scan) {
  switch (scan) {
    case Scan::AltF: return kMenuFile;
    case Scan::AltS: return kMenuSnap;
    case Scan::AltE: return kMenuExec;
    case Scan::AltI: return kMenuImages;
    case Scan::AltO: return kMenuOption;
    default: return 0;
  }
}

// Both neighbours rely on the menu numbers running without a gap from kMenuFile to kMenuExit.
int menu_left(int menu) { return menu == kMenuFile ? kMenuExit : menu - 1; }
int menu_right(int menu) { return menu == kMenuExit ? kMenuFile : menu + 1; }
