// The display library: a table of up to eight windows on the 320 x 200
// screen and drawing in window coordinates (row, column from the top left):
// grey images, pixels, lines, fills, the cross cursor, text in cells.
// Owns the window table and the cross cursor; misuse ends the program
// through dfatal. Grey values become colours by grey_colour (adapter).
#pragma once
#include <cstdint>

using DisplayWindow = int16_t;   // handle 1..8
constexpr int kWindowSlots = 8;

// Window table: set up by dinit, slots filled by dopen, freed by dclose.
struct WindowSlot { int16_t nrows, ncols, row, col, used; };
extern WindowSlot WindowTable[kWindowSlots];

// The cross cursor: where it is drawn while shown (reset by dinit).
struct CrossState { int16_t crossshown = 0, window = 0, row = 0, col = 0; };
extern CrossState Cross;

DisplayWindow dopen(int row, int col, int nrows, int ncols);
void dclose(DisplayWindow w);            // 0 closes all and sets text mode
void _chkwind(DisplayWindow w);
void dpoint(DisplayWindow w, int row, int col, int grey);
void dline(DisplayWindow w, int row1, int col1, int row2, int col2, int grey);
void dpoly(DisplayWindow w, const int16_t* points, int nseg, int grey);  // (row, col) pairs
void fill(DisplayWindow w, int colour);  // 0 fills every open window
void pblock(DisplayWindow w, const uint8_t* pixels);
void plin(DisplayWindow w, int row, int count, const uint8_t* pixels);
void dtext(int row, int col, const char* text, int colour);  // 0-based cells
void dxor(int flag);
void dcross(DisplayWindow w, int row, int col);  // 0 only removes the cross
void* dalloc(long size);
void showplane(DisplayWindow w, const uint8_t* pixels);
void showpoint(DisplayWindow w, int row, int col, int grey);
void showtext(int row, int col, const char* text, int colour);
