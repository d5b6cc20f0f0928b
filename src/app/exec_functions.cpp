// Add function and Del function: the editable items of the Exec menu.
#include "app/exec_functions.h"

#include <cstring>

#include "app/menus.h"
#include "core/app_state.h"
#include "core/command_table.h"
#include "core/menu_table.h"
#include "core/name_list.h"
#include "images/list_dialog.h"
#include "platform/keyboard.h"
#include "tui/leave.h"
#include "tui/popups.h"

namespace {

// The n-th (1-based) function that Add function offers.
const Command* available_function(int n) {
  for (const Command& c : commands())
    if (c.menu == kMenuExec && --n == 0) return &c;
  return nullptr;
}

// The row of Exec item 0: item 1 sits one text row below it.
constexpr int kPositionBeforeFirst = 92;

bool exec_has(const char* text) {
  const MenuRecord& m = MenuBar[kMenuExec];
  for (int i = 1; i <= m.count; ++i)
    if (std::strcmp(m.text[i], text) == 0) return true;
  return false;
}

// The chooser's bar is one pixel narrower and one pixel lower than the pull-down's.
void chooser_bar(int item) {
  const MenuRecord& m = MenuBar[kMenuExec];
  int row0 = m.position[item] / 40;
  invert_rect(m.box.left * 4 + 4, row0 * 8, m.box.right * 4 - 4, row0 * 8 + 6);
}

// Lets the user pick an Exec item; 0 when cancelled.
int choose_exec_item() {
  if (!draw_pulldown(kMenuExec)) return 0;   // no memory for the box: as if cancelled
  int k = 1;
  chooser_bar(k);
  for (;;) {
    int c = kb_getch();
    if (c == Ascii::Enter) return k;
    if (c == Ascii::Esc) return 0;
    if (c != 0) continue;
    int scan = kb_getch();
    if (scan == Scan::AltX) quit(0);
    if (scan == Scan::Up || scan == Scan::Down) {
      int next = neighbour_item(kMenuExec, k, scan == Scan::Up);
      chooser_bar(next);
      chooser_bar(k);
      k = next;
    }
  }
}

}  // namespace

void add_function() {
  MenuRecord& m = MenuBar[kMenuExec];
  if (m.count < kMaxMenuItems) {
    clearlist(&Names);
    bool listed = true;
    for (const Command& c : commands())
      if (c.menu == kMenuExec) listed = listed && listadd(c.text, &Names) == 1;
    int index = 0;
    // Without the whole list (memory ran short, and the user was told) the
    // numbers would not match the table, so nothing is offered.
    const char* picked = listed ? filelist(&Names, &index) : nullptr;
    const Command* f = picked && index >= 1 ? available_function(index) : nullptr;
    if (f && !exec_has(picked)) {
      int n = m.count + 1;
      set_text(m.text[n], 9, f->text);
      m.position[n] = static_cast<int16_t>((n == 1 ? kPositionBeforeFirst : m.position[n - 1]) + 40);
      m.codes[n] = f->code;
      m.hotkeys[n - 1] = f->hotkey;
      m.box.bottom = static_cast<int16_t>(m.box.bottom + 4);
      m.count = static_cast<int16_t>(n);
      if (n == 1) m.remembered = 1;
    }
  }
  restore_all();
}

void del_function() {
  MenuRecord& m = MenuBar[kMenuExec];
  if (m.count < 1) {
    restore_all();
    return;
  }
  int k = choose_exec_item();
  if (k > 0) {
    for (int i = k; i < m.count; ++i) {
      std::memcpy(m.text[i], m.text[i + 1], sizeof m.text[i]);
      m.codes[i] = m.codes[i + 1];
      m.hotkeys[i - 1] = m.hotkeys[i];
    }
    m.codes[m.count] = '\0';
    m.hotkeys[m.count - 1] = '\0';
    if (m.remembered == k) m.remembered = 1;
    else if (m.remembered > k) m.remembered = static_cast<int16_t>(m.remembered - 1);
    m.box.bottom = static_cast<int16_t>(m.box.bottom - 4);
    m.count = static_cast<int16_t>(m.count - 1);
  }
  restore_all();
}
