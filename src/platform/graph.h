// The graphics library the system draws with in the 320 x 200 modes:
// mode and palette, drawing colour, pixels, lines, rectangles, clipping and
// viewport, get and put image, and text in 8 x 8 cells with the code page
// 437 font. Coordinates are screen pixels (x right, y down) relative to the
// viewport origin; drawing is clipped to the clip region.
#pragma once
#include <cstdint>

bool gr_setvideomode(int mode);     // true when the mode was set
int gr_getvideomode();
// Palette entry from a colour given as blue * 65536 + green * 256 + red (6-bit each).
void gr_remappalette(int index, long colour);

void gr_setcolor(int colour);
int gr_getcolor();
void gr_setpixel(int x, int y);
int gr_getpixel(int x, int y);      // -1 outside the clip region
void gr_moveto(int x, int y);
void gr_lineto(int x, int y);       // draws both end points; the position moves to (x, y)
void gr_rectangle(bool filled, int x1, int y1, int x2, int y2);  // edges included
void gr_setcliprgn(int x1, int y1, int x2, int y2);  // screen coordinates
void gr_setviewport(int x1, int y1, int x2, int y2); // clip there, origin at (x1, y1)

// Saved image blocks: a small header (width, height, bits) and the pixels.
long gr_imagesize(int x1, int y1, int x2, int y2);
void gr_getimage(int x1, int y1, int x2, int y2, void* block);
enum class PutAction { Replace, Inverse, Xor, And, Or };   // Inverse is the "preset" of each pixel
void gr_putimage(int x, int y, const void* block, PutAction action);

// Text: 1-based rows 1..25 and columns 1..40. Output writes whole cells
// (glyph pixels in the text colour, the rest colour 0) and moves one cell
// right per character; characters past column 40 are not drawn.
void gr_settextposition(int row, int col);
void gr_gettextposition(int* row, int* col);
void gr_settextcolor(int colour);
int gr_gettextcolor();
void gr_outtext(const char* text);
