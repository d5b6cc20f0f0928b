// The menus as they start (positions are row0 * 40 + col0).
#include "core/menu_table.h"

#include <cstring>

#include "core/command_table.h"

// Slot 0 stands for no menu, matching the 0 that alt_menu returns.
MenuRecord MenuBar[kMenuCount + 1];

namespace {

// A menu's box and own letter; its items are the rows of the command table
// that name it, each in its place, one text row apart from row 3 down.
void set_menu(MenuRecord* table, int m, BoxUnits title, BoxUnits box, int count, char own, int col0) {
  MenuRecord& r = table[m];
  r = MenuRecord{};
  r.title = title;
  r.box = box;
  r.count = static_cast<int16_t>(count);
  r.remembered = 1;
  r.codes[0] = own;
  for (const Command& c : commands()) {
    if (c.menu != m || c.item < 1) continue;
    std::strncpy(r.text[c.item], c.text, sizeof r.text[c.item] - 1);
    r.position[c.item] = static_cast<int16_t>((c.item + 2) * 40 + col0);
    r.codes[c.item] = c.code;
    r.hotkeys[c.item - 1] = c.hotkey;
  }
}

struct MenuTable {
  MenuRecord menus[kMenuCount + 1];
};

MenuTable start_up_table() {
  MenuTable t{};
  set_menu(t.menus, kMenuFile, {3, 1, 7, 10}, {10, 0, 40, 29}, 7, kCodeFileMenu, 1);
  set_menu(t.menus, kMenuSnap, {3, 13, 7, 22}, {10, 37, 23, 61}, -1, kCodeSnap, 0);
  set_menu(t.menus, kMenuExec, {3, 23, 7, 32}, {10, 23, 40, 43}, 7, kCodeExecMenu, 12);
  set_menu(t.menus, kMenuImages, {3, 35, 7, 48}, {10, 35, 32, 62}, 5, kCodeImagesMenu, 18);
  set_menu(t.menus, kMenuOption, {3, 51, 7, 64}, {10, 51, 36, 78}, 6, kCodeOptionMenu, 26);
  set_menu(t.menus, kMenuExit, {3, 67, 7, 76}, {0, 0, 0, 0}, -1, kCodeExitMenu, 0);
  // The Exec slots past the seven start-up items hold nine spaces each.
  for (int i = 8; i <= kMaxMenuItems; ++i) std::memcpy(t.menus[kMenuExec].text[i], "         ", 10);
  return t;
}

}  // namespace

void reset_menu_table() {
  // Built once: a run over many images puts the table back for every image.
  static const MenuTable start_up = start_up_table();
  for (int m = 1; m <= kMenuCount; ++m) MenuBar[m] = start_up.menus[m];
}

// Sets the item that open_menu highlights next time: 'Z' in the Option menu gives item 3. An
// unknown code changes nothing, and a menu with count -1 skips the loop.
void remember_command(int menu, char code) {
  MenuRecord& r = MenuBar[menu];
  for (int i = 1; i <= r.count; ++i)
    if (r.codes[i] == code) r.remembered = static_cast<int16_t>(i);
}
