// Drawing the menu bar's highlights and pull-downs from the MenuBar table,
// and the two look-ups of the main loop (an item by its hot-key letter, a
// menu by its Alt key).
#pragma once

void highlight_title(int menu);              // inverts a title: twice restores it
void move_bar(int old_menu, int new_menu);
bool open_menu(int menu);                      // true when a pull-down opened
// The pull-down box of a menu with its item texts, no highlight; false
// (nothing drawn, a refused pop-up on the stack) without memory for the box.
bool draw_pulldown(int menu);
// The item above (up) or below an item, wrapping at both ends.
int neighbour_item(int menu, int item, bool up);
void item_bar(int menu, int item);             // inverts that item's highlight bar
void move_item(int menu, int from, int to);    // b's bar, then a's
bool find_item(int menu, int c, char* code, int* item);
int alt_menu(int scan);                        // 0 when the key selects no menu
int menu_left(int menu);
int menu_right(int menu);
