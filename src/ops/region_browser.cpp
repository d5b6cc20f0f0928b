// The region browser: a box of measures over the window that does not show
// results, a cross at the region's centre in the ResultWindow (drawn by
// exclusive or, so moving it leaves no trace), and the keypad to step
// through the selected regions. Reads the RegionTable only.
#include "ops/region_browser.h"

#include "core/app_state.h"
#include "core/region_table.h"
#include "display/window_table.h"
#include "ops/regions.h"
#include "platform/keyboard.h"
#include "tui/leave.h"
#include "tui/messages.h"
#include "tui/popups.h"

namespace {

// The box covers one 128 x 128 image window (screen rows 20..147), in box
// units of 2 pixels down and 4 across. Its lines are 16 characters that
// start one cell inside the border, so the box is 18 cells wide to hold them:
// x 0..144 on the left, x 176..316 on the right (its last columns would lie
// off the screen's box grid), reaching into the gap between the windows.
constexpr int kBoxTop = 10, kBoxBottom = 74;
constexpr int kLeftBoxLeft = 0, kLeftBoxRight = 36;
constexpr int kRightBoxLeft = 44, kRightBoxRight = 79;

void show_region(int label) {
  if (!Regions.RegionTable[label]) return;
  const RegionRecord& r = *Regions.RegionTable[label];
  window_print(0, 0, "%s", r.colour ? "White" : "Black");
  window_print(1, 0, "Cent = (        ");  // wipes a longer earlier value
  window_print(1, 0, "Cent = (%d,%d)", r.xcenter, r.ycenter);
  window_print(2, 0, "Area = %d    ", r.area);
  window_print(3, 0, "Minx = %d  ", r.minx);
  window_print(4, 0, "Miny = %d  ", r.miny);
  window_print(5, 0, "Maxx = %d  ", r.maxx);
  window_print(6, 0, "Maxy = %d  ", r.maxy);
  window_print(7, 0, "Holes = %d  ", r.holes);
  window_print(8, 0, "Perim = %d  ", r.perimeter);
  window_print(10, 0, "Use keypad/ESC");
  dcross(App.ResultWindow, r.ycenter, r.xcenter);
}

}  // namespace

void region_browser() {
  if (App.DisplayOn == 0) return;
  if (Regions.RegionsExist == 0) {
    message_box("No regions exist");
    return;
  }
  const int first = next_selected(2);
  if (first == -1) {
    message_box("No regions found");
    return;
  }
  int current = first;

  if (App.ResultWindow == App.RightWindow) open_box(kBoxTop, kLeftBoxLeft, kBoxBottom, kLeftBoxRight);
  else open_box(kBoxTop, kRightBoxLeft, kBoxBottom, kRightBoxRight);
  dxor(1);
  show_region(current);

  for (;;) {
    int key = kb_getch();
    if (key == Ascii::Esc) {
      dcross(0, 0, 0);
      dxor(0);
      restore_window();
      return;
    }
    if (key != 0) continue;  // every other ordinary key is ignored
    key = kb_getch();
    int moved_to = -1;
    switch (key) {
      case Scan::AltX:
        quit(0);
      case Scan::Home:
        moved_to = first;
        break;
      case Scan::Up:
        if (current > first) moved_to = current - 1;  // selected or not
        else beep();
        break;
      case Scan::Down:
        moved_to = next_selected(current);
        if (moved_to == -1) beep();
        break;
      case Scan::End:
        moved_to = current;
        for (int n = next_selected(current); n != -1; n = next_selected(n)) moved_to = n;
        break;
      default:
        break;
    }
    if (moved_to != -1) {
      current = moved_to;
      show_region(current);
    }
  }
}
