// "pixel Values": the cross cursor over a window and the value under it.
#include "app/pixel_values.h"

#include "core/app_state.h"
#include "core/buffer_ring.h"
#include "core/command_table.h"
#include "core/menu_table.h"
#include "display/window_table.h"
#include "images/ring.h"
#include "ops/plots.h"
#include "platform/keyboard.h"
#include "services/dos_shell.h"
#include "services/help_viewer.h"
#include "services/print_screen.h"
#include "tui/leave.h"
#include "tui/messages.h"
#include "tui/popups.h"

namespace {

constexpr int kCentre = 64;
// Last row and column of a 128 by 128 plane; the centre and the edge limits follow from that size.
constexpr int kLast = 127;
constexpr int kJump = 16;

struct Cursor { int row = kCentre, col = kCentre; };

// Keeps a coordinate within 0 to 127, so that row * 128 + col in readout stays inside the plane:
// 120 + 16 gives 136 and is cut to 127.
int clamp(int v) { return v < 0 ? 0 : v > kLast ? kLast : v; }

bool inspecting_right() { return App.ResultWindow == App.RightWindow; }

// The left window's pixels come from the current ring buffer, so the ring must not be empty when
// that side is inspected; pixel_values and switch_window check Ring.count first.
const ImagePlane* inspected_plane() { return inspecting_right() ? App.ResultImage : Ring.current->plane; }

// The read-out stands under the window that is not inspected.
int readout_col() { return inspecting_right() ? 1 : 25; }

void readout(const Cursor& c) {
  print_at(readout_col(), 21, "(%3d,%3d) = %3d ", c.row, c.col, inspected_plane()[c.row * 128 + c.col]);
}

// Sixteen blanks match the width of the text readout prints: (%3d,%3d) takes 9 places, the equal
// sign with its blanks 3, the value 3 and the closing blank 1.
void blank_readout() { print_at(readout_col(), 21, "%16s", ""); }

// Without a display the keys still move the cursor; only the cross is not drawn.
void show_cross(const Cursor& c) {
  if (App.DisplayOn) dcross(App.ResultWindow, c.row, c.col);
}
void remove_cross() {
  if (App.DisplayOn) dcross(0, 0, 0);
}

// Moves by (drow, dcol), stopping at the edges.
void step(Cursor& c, int drow, int dcol) {
  c.row = clamp(c.row + drow);
  c.col = clamp(c.col + dcol);
}

void move_key(Cursor& c, int scan) {
  switch (scan) {
    case Scan::Up: step(c, -1, 0); break;
    case Scan::Down: step(c, 1, 0); break;
    case Scan::Left: step(c, 0, -1); break;
    case Scan::Right: step(c, 0, 1); break;
    case Scan::Home: step(c, -1, -1); break;
    case Scan::PgUp: step(c, -1, 1); break;
    case Scan::End: step(c, 1, -1); break;
    case Scan::PgDn: step(c, 1, 1); break;
    case Scan::CtrlHome: c = Cursor{}; break;
    default: break;
  }
}

void digit_key(Cursor& c, int key) {
  // Indexed by the digit, as (row, column) directions laid out like the keypad. From (64,64) the
  // key 9 gives {-1, 1} and so (48,80). Entry 0 only fills the index, since the caller passes 1 to
  // 9.
  static const int moves[10][2] = {{0, 0}, {1, -1}, {1, 0}, {1, 1}, {0, -1}, {0, 0}, {0, 1}, {-1, -1}, {-1, 0}, {-1, 1}};
  if (key == '5') {
    c = Cursor{};
    return;
  }
  const int* m = moves[key - '0'];
  step(c, m[0] * kJump, m[1] * kJump);
}

// Tab: the other window, when it has something to examine.
void switch_window() {
  if (inspecting_right()) {
    if (Ring.count == 0) {
      message_box("No image to Examine");
      return;
    }
  } else if (App.ResultValid != 1) {
    message_box("No result image to Examine");
    return;
  }
  // The old read-out and cross go before the toggle, because readout_col follows ResultWindow and
  // would afterwards give the other column.
  blank_readout();
  remove_cross();
  toggleresult();
}

void finish() {
  blank_readout();
  remove_cross();
  print_at(2, 23, "%38s", "");
  print_at(2, 24, "%21s", "");
  dxor(0);
  remember_command(kMenuImages, kCodePixelValues);
}

}  // namespace

// Leaves early, with no cross drawn and no command remembered, when the chosen window has nothing
// to show. Otherwise each key but Esc is acted on and the cross and value are then drawn again;
// Esc leads to finish, which clears the texts and undoes dxor(1).
void pixel_values() {
  restore_window();
  if (Ring.count == 0) return;
  if (inspecting_right()) {
    if (App.PlotShown) clear_plot();
    if (App.ResultValid == 0) {
      message_box("No Image to Examine");
      return;
    }
  } else if (Ring.current->state != 1) {
    message_box("No Image to Examine");
    return;
  }
  Cursor c;
  dxor(1);
  show_cross(c);
  print_at(2, 23, "Use keypad to move cursor");
  print_at(2, 24, "Press ESC to continue");
  readout(c);
  for (;;) {
    int key = kb_getch();
    if (key == Ascii::Esc) break;
    if (key == Ascii::Tab) {
      switch_window();
    } else if (key >= '1' && key <= '9') {
      digit_key(c, key);
    } else if (key == 0) {
      // A 0 announces an extended key; its scan code is the next thing read.
      int scan = kb_getch();
      if (scan == Scan::F4) {
        // The left window shows the ring's current buffer, which is about to change, so its cross
        // is taken off first.
        if (!inspecting_right()) remove_cross();
        nextbuffer();
      } else if (scan == Scan::ShiftF1) {
        help_topic(kTopicPixelValues);
      } else if (scan == Scan::AltP) {
        restore_all();
        print_screen();
      } else if (scan == Scan::AltZ) {
        restore_all();
        dos_shell();
      } else if (scan == Scan::AltX) {
        quit(0);
      } else {
        move_key(c, scan);
      }
    }
    // Done even when the cursor stayed put, since Tab or F4 may have changed the plane under it.
    show_cross(c);
    readout(c);
  }
  finish();
}
