// Alt-W, the work-area editor: the outline, its keys, the restored strips.
#include "images/workarea.h"

#include "core/app_state.h"
#include "display/window_table.h"
#include "platform/graph.h"
#include "platform/heap.h"
#include "platform/keyboard.h"
#include "tui/leave.h"
#include "tui/messages.h"

namespace {

// The area's inclusive corners while it is edited.
struct Corners { int x0, y0, x1, y1; };

// The outline: four strips of the screen saved before they are inverted,
// in the order top, right, bottom, left, so that putting them back
// unchanged removes every trace.
struct Outline {
  void* strip[4] = {};
  int x[4] = {}, y[4] = {};
};

// Without a display the keys still edit the area; only the outline is not drawn.
void save_and_invert(Outline& o, const Corners& c) {
  if (!App.DisplayOn) return;
  int left_x1 = c.x0 == 0 ? c.x0 + 1 : c.x0;   // at the window's edge the left side is two pixels wide
  const int box[4][4] = {{c.x0, c.y0, c.x1, c.y0},
                         {c.x1, c.y0, c.x1, c.y1},
                         {c.x0, c.y1, c.x1, c.y1},
                         {c.x0, c.y0, left_x1, c.y1}};
  for (int i = 0; i < 4; ++i) {
    o.x[i] = box[i][0];
    o.y[i] = box[i][1];
    gr_getimage(box[i][0], box[i][1], box[i][2], box[i][3], o.strip[i]);
  }
  for (int i = 0; i < 4; ++i) gr_putimage(o.x[i], o.y[i], o.strip[i], PutAction::Inverse);
}

void put_back(const Outline& o) {
  if (!App.DisplayOn) return;
  for (int i = 0; i < 4; ++i) gr_putimage(o.x[i], o.y[i], o.strip[i], PutAction::Replace);
}

// One key's change of the corners; other keys change nothing.
void move_corner(Corners& c, int key, int scan) {
  auto up1 = [&] { if (c.y1 > c.y0) --c.y1; };
  auto down1 = [&] { if (c.y1 < 127) ++c.y1; };
  auto left1 = [&] { if (c.x1 > c.x0) --c.x1; };
  auto right1 = [&] { if (c.x1 < 127) ++c.x1; };
  auto up0 = [&] { if (c.y0 > 0) --c.y0; };
  auto down0 = [&] { if (c.y0 < c.y1) ++c.y0; };
  auto left0 = [&] { if (c.x0 > 0) --c.x0; };
  auto right0 = [&] { if (c.x0 < c.x1) ++c.x0; };
  if (key == 0) {
    switch (scan) {
      case Scan::Up: up1(); break;
      case Scan::Down: down1(); break;
      case Scan::Left: left1(); break;
      case Scan::Right: right1(); break;
      case Scan::Home: up1(); left1(); break;
      case Scan::PgUp: up1(); right1(); break;
      case Scan::End: down1(); left1(); break;
      case Scan::PgDn: down1(); right1(); break;
      default: break;
    }
    return;
  }
  switch (key) {
    case '8': up0(); break;
    case '2': down0(); break;
    case '4': left0(); break;
    case '6': right0(); break;
    case '7': up0(); left0(); break;
    case '9': up0(); if (c.x0 < c.x1 - 1) ++c.x0; break;
    case '1': down0(); left0(); break;
    case '3': down0(); right0(); break;
    default: break;
  }
}

}  // namespace

void workareacmd() {
  const long sizes[4] = {gr_imagesize(0, 0, 128, 0), gr_imagesize(0, 0, 0, 128), gr_imagesize(0, 0, 128, 0),
                         gr_imagesize(0, 0, 1, 128)};
  Outline o;
  for (int i = 0; i < 4; ++i) {
    o.strip[i] = far_alloc(static_cast<std::size_t>(sizes[i]));
    if (!o.strip[i]) {
      for (void* s : o.strip) far_free(s);
      return;
    }
  }
  // The help lines go first: text is placed on the whole screen, not in
  // the image window's viewport.
  print_at(2, 23, "Arrow and Shift-Arrow keys resize");
  print_at(2, 24, "Use Enter to accept, ESC to cancel");
  if (App.DisplayOn) {
    _chkwind(App.LeftWindow);
    gr_setviewport(0, 20, 128, 148);   // (0, 0) is the left window's top left pixel
  }

  const WorkAreaRect& w = App.WorkArea;
  Corners c{w.first_col, w.first_row, w.end_col - 1, w.end_row - 1};
  // A macro may have left an area outside the image or empty; the outline
  // must stay inside the window with its corners in order.
  auto clamp = [](int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; };
  c.x0 = clamp(c.x0, 0, 127);
  c.y0 = clamp(c.y0, 0, 127);
  c.x1 = clamp(c.x1, c.x0, 127);
  c.y1 = clamp(c.y1, c.y0, 127);
  save_and_invert(o, c);
  for (;;) {
    int key = kb_getch();
    if (key == Ascii::Esc) break;
    if (key == Ascii::Enter) {
      App.WorkArea.first_row = static_cast<int16_t>(c.y0);
      App.WorkArea.end_row = static_cast<int16_t>(c.y1 + 1);
      App.WorkArea.first_col = static_cast<int16_t>(c.x0);
      App.WorkArea.end_col = static_cast<int16_t>(c.x1 + 1);
      break;
    }
    int scan = key == 0 ? kb_getch() : 0;
    if (scan == Scan::AltX) quit(0);
    put_back(o);
    move_corner(c, key, scan);
    save_and_invert(o, c);
  }
  put_back(o);
  for (void* s : o.strip) far_free(s);
  if (App.DisplayOn) gr_setviewport(0, 0, 319, 199);
  clear_message();
  print_at(2, 24, "%37s", "");
}
