// The menus as they start (positions are row0 * 40 + col0).
#include "core/menu_table.h"

#include <cstring>

// Slot 0 stands for no menu, matching the 0 that alt_menu returns.
MenuRecord MenuBar[kMenuCount + 1];

namespace {

// The hot key is the letter typed in the open menu, the code is the command it yields: Roberts is
// picked with 'r' but yields 'j'.
struct ItemInit { const char* text; int row0, col0; char code, hotkey; };

// count and n are separate because a menu without a pull-down takes count -1 with no items to
// copy.
void set_menu(int m, BoxUnits title, BoxUnits box, int count, char own, const ItemInit* items, int n) {
  MenuRecord& r = MenuBar[m];
  // Clearing the whole record first leaves zeros behind each text, so the strncpy below, which
  // stops one byte short, always ends in a terminator.
  r = MenuRecord{};
  r.title = title;
  r.box = box;
  r.count = static_cast<int16_t>(count);
  r.remembered = 1;
  // Item codes start at index 1, so find_item never yields this one.
  r.codes[0] = own;
  for (int i = 1; i <= n; ++i) {
    const ItemInit& it = items[i - 1];
    std::strncpy(r.text[i], it.text, sizeof r.text[i] - 1);
    // Row 3, column 12 is stored as 132; draw_pulldown turns it back into column 13, row 4,
    // counted from 1.
    r.position[i] = static_cast<int16_t>(it.row0 * 40 + it.col0);
    r.codes[i] = it.code;
    r.hotkeys[i - 1] = it.hotkey;
  }
}

// Hot keys must be unique within a menu, as find_item takes the first match. Codes differ by case:
// 'w' saves an image, 'W' renames one.
const ItemInit kFile[] = {
    {"Load Image F2", 3, 1, 'r', 'l'}, {"Save Image F3", 4, 1, 'w', 's'},
    {"Open Image  +", 5, 1, 'o', 'o'}, {"Close Image -", 6, 1, 'c', 'c'},
    {"Next Image F4", 7, 1, 'n', 'n'}, {"Rename Image ", 8, 1, 'W', 'r'},
    {"Directory", 9, 1, 'B', 'd'}};
const ItemInit kExec[] = {
    {"Histogram", 3, 12, 'h', 'h'}, {"Profile  ", 4, 12, 'p', 'p'},
    {"Threshold", 5, 12, 't', 't'}, {"Roberts  ", 6, 12, 'j', 'r'},
    {"aVerage  ", 7, 12, 'A', 'v'}, {"Contour  ", 8, 12, 'V', 'c'},
    {"Burns    ", 9, 12, '*', 'b'}};
const ItemInit kImages[] = {
    {"pixel Values", 3, 18, 'v', 'v'}, {"Print Screen", 4, 18, 'P', 'p'},
    {"Clear Result", 5, 18, 'C', 'c'}, {"Toggle Result", 6, 18, 'T', 't'},
    {"Duplicate", 7, 18, 'D', 'd'}};
const ItemInit kOption[] = {
    {"Pathnames", 3, 26, 'd', 'p'},    {"Write config", 4, 26, 'z', 'w'},
    {"Load config", 5, 26, 'Z', 'l'},  {"Add function", 6, 26, '+', 'a'},
    {"Del function", 7, 26, '-', 'd'}, {"Suspend ALT-z", 8, 26, 'X', 's'}};

}  // namespace

void reset_menu_table() {
  set_menu(kMenuFile, {3, 1, 7, 10}, {10, 0, 40, 29}, 7, 'F', kFile, 7);
  set_menu(kMenuSnap, {3, 13, 7, 22}, {10, 37, 23, 61}, -1, '1', nullptr, 0);
  set_menu(kMenuExec, {3, 23, 7, 32}, {10, 23, 40, 43}, 7, 'E', kExec, 7);
  set_menu(kMenuImages, {3, 35, 7, 48}, {10, 35, 32, 62}, 5, 'I', kImages, 5);
  set_menu(kMenuOption, {3, 51, 7, 64}, {10, 51, 36, 78}, 6, 'O', kOption, 6);
  set_menu(kMenuExit, {3, 67, 7, 76}, {0, 0, 0, 0}, -1, 'x', nullptr, 0);
  // The Exec slots past the seven start-up items hold nine spaces each.
  for (int i = 8; i <= kMaxMenuItems; ++i) std::memcpy(MenuBar[kMenuExec].text[i], "         ", 10);
}

// Sets the item that open_menu highlights next time: 'Z' in the Option menu gives item 3. An
// unknown code changes nothing, and a menu with count -1 skips the loop.
void remember_command(int menu, char code) {
  MenuRecord& r = MenuBar[menu];
  for (int i = 1; i <= r.count; ++i)
    if (r.codes[i] == code) r.remembered = static_cast<int16_t>(i);
}
