// The menu bar's fixed table: six MenuRecords (index 1 File .. 6 eXit) with
// their boxes, items, codes and hot keys, the items taken from the command
// table. Only the remembered items and the Exec items change while the
// program runs.
#pragma once
#include <cstdint>

constexpr int kMenuCount = 6;
constexpr int kMaxMenuItems = 18;
enum : int { kMenuFile = 1, kMenuSnap = 2, kMenuExec = 3, kMenuImages = 4, kMenuOption = 5, kMenuExit = 6 };

struct BoxUnits { int16_t top, left, bottom, right; };   // 2 pixels down, 4 across

struct MenuRecord {
  BoxUnits title;                      // title rectangle in the bar
  BoxUnits box;                        // pull-down rectangle, for open_box
  int16_t count;                       // -1 for a menu without a pull-down
  int16_t remembered;                  // 1-based item highlighted on opening
  char text[kMaxMenuItems + 1][16];    // item i at index i (Exec items: 9 characters)
  int16_t position[kMaxMenuItems + 1]; // row0 * 40 + col0
  char codes[20];                      // [0] the menu's own letter, [i] item i's code
  char hotkeys[28];                    // item i's letter at index i - 1
};

// Index 0 is unused so that menus are numbered as the user sees them.
extern MenuRecord MenuBar[kMenuCount + 1];

// Puts every menu back to its start-up state (used at start-up and by tests).
void reset_menu_table();

// Makes the item with this command code the remembered item of a menu:
// commands record themselves by their code, wherever their item sits. A
// code the menu does not hold leaves it as it is.
void remember_command(int menu, char code);
