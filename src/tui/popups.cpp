// The pop-up stack: each open_box saves the pixels under the box first, and
// restore_window puts them back, strictly last in, first out, so pop-ups
// may overlap each other and the image windows freely.
#include "tui/popups.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/app_state.h"
#include "display/adapter.h"
#include "platform/graph.h"
#include "platform/heap.h"
#include "tui/messages.h"

WindowStackState WindowStack;

namespace {
constexpr int kFormatBytes = 80;
// The slot of a pop-up that found no memory to save what lies under it:
// nothing was drawn, so nothing is put back, and texts for it have no room.
SavedWindow refused_window{0, 0, 0, 0, nullptr};
}

bool Savewindow(int top, int left, int bottom, int right) {
  // The program never opens more than ten pop-ups; an eleventh would have
  // nowhere to go, and restoring the wrong background later is worse.
  if (WindowStack.depth >= kWindowStackSlots) dfatal("Savewindow: too many windows");
  auto* w = static_cast<SavedWindow*>(far_alloc(sizeof(SavedWindow)));
  long size = gr_imagesize(left, top, right, bottom);
  void* block = w && size > 0 ? far_alloc(static_cast<std::size_t>(size)) : nullptr;
  if (!block) {
    // Refused: the pop-up keeps its place on the stack, but shows nothing
    // and gives nothing back, and the session goes on. Deliberately not the
    // end of the program through dfatal ("Savewindow: out of memory") that
    // this once was: that threw away every unsaved image in the ring for
    // want of the few hundred bytes under a box.
    far_free(w);
    WindowStack.slots[WindowStack.depth++] = &refused_window;
    clear_message();
    print_at(2, 23, "Not Enough Memory");
    return false;
  }
  w->block = block;
  gr_getimage(left, top, right, bottom, w->block);
  w->top = static_cast<int16_t>(top);
  w->left = static_cast<int16_t>(left);
  w->bottom = static_cast<int16_t>(bottom);
  w->right = static_cast<int16_t>(right);
  WindowStack.slots[WindowStack.depth++] = w;
  return true;
}

void draw_box(int top, int left, int bottom, int right, int colour) {
  if (!App.DisplayOn) return;
  gr_setcolor(0);
  gr_rectangle(true, left, top, right, bottom);
  gr_setcolor(colour);
  gr_rectangle(false, left, top, right, bottom);
}

bool open_box(int top, int left, int bottom, int right) {
  if (!App.DisplayOn) return true;
  if (!Savewindow(top * 2, left * 4, bottom * 2, right * 4)) return false;
  draw_box(top * 2, left * 4, bottom * 2, right * 4, App.TextColour);
  return true;
}

void restore_window() {
  if (WindowStack.depth < 1) return;
  SavedWindow* w = WindowStack.slots[--WindowStack.depth];
  WindowStack.slots[WindowStack.depth] = nullptr;
  if (w == &refused_window) return;
  // Without a display only the stack is touched.
  if (App.DisplayOn) gr_putimage(w->left, w->top, w->block, PutAction::Replace);
  far_free(w->block);
  far_free(w);
}

void restore_all() {
  while (WindowStack.depth >= 1) restore_window();
}

void reset_windows() { WindowStack.depth = 0; }

int window_depth() { return WindowStack.depth; }

void invert_rect(int x1, int y1, int x2, int y2) {
  if (!App.DisplayOn) return;
  long size = gr_imagesize(x1, y1, x2, y2);
  void* block = size > 0 ? far_alloc(static_cast<std::size_t>(size)) : nullptr;
  if (!block) {
    message_box("Out of Memory");
    return;
  }
  gr_getimage(x1, y1, x2, y2, block);
  // The block holds the rectangle from its top left corner, whichever
  // corners the caller named.
  gr_putimage(x1 < x2 ? x1 : x2, y1 < y2 ? y1 : y2, block, PutAction::Inverse);
  far_free(block);
}

void window_print(int row, int col, const char* format, ...) {
  if (!App.DisplayOn) return;
  if (WindowStack.depth < 1) dfatal("Internal Error: W1");
  const SavedWindow& w = *WindowStack.slots[WindowStack.depth - 1];
  char text[kFormatBytes];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (row < 0) return;
  int rows = (w.bottom - w.top) / 8, cols = (w.right - w.left) / 8;
  if (row >= rows || col >= cols) return;
  int row1 = w.top / 8 + row + 2;
  int length = static_cast<int>(std::strlen(text));
  int col1;
  if (col == -1) {
    // Centred; a text too wide for the window starts at its first column.
    col1 = length <= cols ? ((w.left + w.right) / 2) / 8 - length / 2 : w.left / 8 + 2;
  } else if (col >= 0) {
    col1 = w.left / 8 + col + 2;
  } else {
    return;
  }
  gr_settextposition(row1, col1);
  gr_settextcolor(App.TextColour);
  gr_outtext(text);
}
