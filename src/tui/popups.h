// Pop-ups over the graphic screen: a stack of at most ten saved screen
// rectangles (records and pixel blocks on the far heap, owned here), the
// standard box, highlight bars by inversion, and text relative to the
// pop-up opened last. Rectangles for open_box are in box units (2 pixels
// down, 4 across); the others take pixels.
#pragma once
#include <cstdint>

struct SavedWindow {
  int16_t top, left, bottom, right;   // pixel rectangle, edges included
  void* block;                        // the graphics library's image block
};
constexpr int kWindowStackSlots = 10;

// The stack of open pop-ups: emptied by reset_windows at start-up, one
// entry pushed by each open_box, popped by restore_window.
struct WindowStackState {
  SavedWindow* slots[kWindowStackSlots] = {};
  int16_t depth = 0;
};
extern WindowStackState WindowStack;

// Without memory to save the pixels under it, a pop-up is refused: it
// takes its place on the stack but draws nothing, and "Not Enough Memory"
// goes to the message row; both then return false.
bool Savewindow(int top, int left, int bottom, int right);   // pixels
void draw_box(int top, int left, int bottom, int right, int colour);
bool open_box(int top, int left, int bottom, int right);     // box units
void restore_window();
void restore_all();
void reset_windows();
int window_depth();
void invert_rect(int x1, int y1, int x2, int y2);
void window_print(int row, int col, const char* format, ...) __attribute__((format(printf, 3, 4)));
