// The window table and every drawing call in window coordinates. Each
// drawing call loads its window's geometry through _chkwind first; the
// loaded slot is remembered in Disp.wincache so repeated calls on one
// window skip the reload.
#include "display/window_table.h"

#include <cstring>

#include "core/app_state.h"
#include "display/adapter.h"
#include "display/video_prims.h"
#include "platform/graph.h"
#include "platform/heap.h"
#include "platform/video.h"

WindowSlot WindowTable[kWindowSlots] = {};
CrossState Cross;

namespace {
// Geometry of the window in Disp.wincache.
int cur_nrows = 0, cur_ncols = 0, cur_top = 0, cur_left = 0;

constexpr int kCrossArm = 5;

bool slot_open(int slot) { return slot >= 0 && slot < kWindowSlots && WindowTable[slot].used; }

void draw_cross(DisplayWindow w, int row, int col) {
  Disp.xormode = 1;
  for (int i = 1; i <= kCrossArm; ++i) {
    dpoint(w, row, col - i, 255);
    dpoint(w, row, col + i, 255);
    dpoint(w, row - i, col, 255);
    dpoint(w, row + i, col, 255);
  }
  Disp.xormode = 0;
}

// One pixel at a screen position, colour already translated; no xor.
void put_screen_pixel(int y, int x, int colour) {
  if (Disp.dispmode == kDisplayCga) {
    biosdot(y, x, colour);
  } else {
    gr_setcolor(colour);
    gr_setpixel(x, y);
  }
}
}  // namespace

DisplayWindow dopen(int row, int col, int nrows, int ncols) {
  if (!Disp.dispready) dfatal("dopen: display not initialized");
  // An empty or negative size has no corner to draw from either.
  if (row < 0 || row > Disp.maxrow || col < 0 || col > Disp.maxcol || nrows < 1 || ncols < 1)
    dfatal("dopen: starting conditions out of range");
  if (row + nrows - 1 > Disp.maxrow || col + ncols - 1 > Disp.maxcol)
    dfatal("dopen: window is too large");
  if (Disp.wincount >= kWindowSlots) dfatal("dopen: too many windows");
  if (Disp.wincount == 0)
    for (WindowSlot& s : WindowTable) s.used = 0;
  int slot = 0;
  while (WindowTable[slot].used) ++slot;
  WindowTable[slot] = {static_cast<int16_t>(nrows), static_cast<int16_t>(ncols),
                       static_cast<int16_t>(row), static_cast<int16_t>(col), 1};
  ++Disp.wincount;
  return static_cast<DisplayWindow>(slot + 1);
}

void dclose(DisplayWindow w) {
  if (w < 0 || w > kWindowSlots) dfatal("dclose: non-existent window");
  if (w == 0) {
    // Every slot is freed, not only the count: a stale used flag would let a
    // closed handle pass _chkwind later.
    Disp.wincount = 0;
    for (WindowSlot& s : WindowTable) s.used = 0;
    Cross.crossshown = 0;
    gr_setvideomode(kModeText);
  } else if (WindowTable[w - 1].used) {
    WindowTable[w - 1].used = 0;
    --Disp.wincount;
  }
  Disp.wincache = -1;
}

void _chkwind(DisplayWindow w) {
  int slot = w - 1;
  if (slot == Disp.wincache && slot_open(slot)) return;
  if (w < 1 || w > kWindowSlots || !slot_open(slot)) dfatal("_chkwind: invalid window");
  const WindowSlot& s = WindowTable[slot];
  cur_nrows = s.nrows;
  cur_ncols = s.ncols;
  cur_top = s.row;
  cur_left = s.col;
  Disp.wincache = static_cast<int16_t>(slot);
}

void dpoint(DisplayWindow w, int row, int col, int grey) {
  _chkwind(w);
  if (row < 0 || col < 0 || row >= cur_nrows || col >= cur_ncols) return;
  int y = cur_top + row, x = cur_left + col;
  int colour = grey_colour(grey);
  switch (Disp.dispmode) {
    case kDisplayCga:
      // Bit 7 asks the BIOS to combine the pixel by exclusive or.
      biosdot(y, x, Disp.xormode ? (colour | 0x80) : colour);
      break;
    case kDisplayEga4:
    case kDisplayVga64:
      if (Disp.xormode) colour ^= gr_getpixel(x, y);
      gr_setcolor(colour);
      gr_setpixel(x, y);
      break;
    default:
      break;
  }
}

void dline(DisplayWindow w, int row1, int col1, int row2, int col2, int grey) {
  _chkwind(w);
  gr_setcliprgn(cur_left, cur_top, cur_left + cur_ncols - 1, cur_top + cur_nrows - 1);
  gr_setcolor(grey_colour(grey));
  gr_moveto(cur_left + col1, cur_top + row1);
  gr_lineto(cur_left + col2, cur_top + row2);
  gr_setcliprgn(0, 0, 319, 199);
}

void dpoly(DisplayWindow w, const int16_t* points, int nseg, int grey) {
  for (int i = 0; i < nseg; ++i)
    dline(w, points[2 * i], points[2 * i + 1], points[2 * i + 2], points[2 * i + 3], grey);
}

void fill(DisplayWindow w, int colour) {
  if (w < 0 || w > kWindowSlots) dfatal("fill: non-existant window");
  int first = w == 0 ? 1 : w, last = w == 0 ? kWindowSlots : w;
  for (int h = first; h <= last; ++h) {
    if (w == 0 && !WindowTable[h - 1].used) continue;
    _chkwind(static_cast<DisplayWindow>(h));
    gr_setcolor(colour);
    gr_rectangle(true, cur_left, cur_top, cur_left + cur_ncols - 1, cur_top + cur_nrows - 1);
  }
}

void pblock(DisplayWindow w, const uint8_t* pixels) {
  if (Disp.dispmode != kDisplayCga && Disp.dispmode != kDisplayEga4 && Disp.dispmode != kDisplayVga64)
    dfatal("pblock: use for 16 color mode only, or low res.");
  _chkwind(w);
  switch (Disp.dispmode) {
    case kDisplayCga:
      if (cur_left % 4 == 0 && cur_ncols % 4 == 0) {
        cgablock(cur_top, cur_left, cur_nrows, cur_ncols, pixels);
      } else {
        // The packed writer needs whole bytes; an unaligned window goes
        // pixel by pixel so that no neighbouring pixel is overwritten.
        for (int r = 0; r < cur_nrows; ++r)
          for (int c = 0; c < cur_ncols; ++c)
            put_screen_pixel(cur_top + r, cur_left + c, grey_colour(pixels[r * cur_ncols + c]));
      }
      break;
    case kDisplayEga4:
      for (int r = 0; r < cur_nrows; ++r)
        for (int c = 0; c < cur_ncols; ++c)
          put_screen_pixel(cur_top + r, cur_left + c, pixels[r * cur_ncols + c] / 64);
      break;
    case kDisplayVga64:
      for (int r = 0; r < cur_nrows; ++r) {
        uint8_t* out = Video.memory + (cur_top + r) * 320 + cur_left;
        const uint8_t* in = pixels + r * cur_ncols;
        for (int c = 0; c < cur_ncols; ++c) out[c] = static_cast<uint8_t>(in[c] / 4);
      }
      break;
  }
}

void plin(DisplayWindow w, int row, int count, const uint8_t* pixels) {
  if (Disp.dispmode != kDisplayCga && Disp.dispmode != kDisplayEga4)
    dfatal("plin: use for low resolution, or EGA16 or AT&T only.");
  _chkwind(w);
  // Keep to the window: a row outside it or a count past its width would
  // write into the rest of the screen.
  if (row < 0 || row >= cur_nrows || count <= 0) return;
  if (count > cur_ncols) count = cur_ncols;
  int y = cur_top + row;
  if (Disp.dispmode == kDisplayCga) {
    if (cur_left % 4 == 0 && count % 4 == 0) {
      cgarow(y, cur_left, count, pixels);
    } else {
      for (int c = 0; c < count; ++c) put_screen_pixel(y, cur_left + c, grey_colour(pixels[c]));
    }
    return;
  }
  for (int c = 0; c < count; ++c) {
    int x = cur_left + c;
    int colour = pixels[c] / 64;
    if (Disp.xormode) colour ^= gr_getpixel(x, y);
    gr_setcolor(colour);
    gr_setpixel(x, y);
  }
}

void dtext(int row, int col, const char* text, int colour) {
  if (Disp.dispmode == kDisplayCga) colour = greymap[colour & 3];
  gr_settextcolor(colour);
  if (row < 0 || row > 24 || col < 0 || col > 39 || !text) return;
  // Never wrapped: one cell at a time up to column 39, each placed anew so
  // that a control character (a new line) cannot move the rest elsewhere.
  for (int c = col; c <= 39 && *text; ++c, ++text) {
    const char one[2] = {*text, '\0'};
    gr_settextposition(row + 1, c + 1);
    gr_outtext(one);
  }
}

void dxor(int flag) { Disp.xormode = flag == 1 ? 1 : 0; }

void dcross(DisplayWindow w, int row, int col) {
  if (Cross.crossshown) {
    // A cross left on a window that has since been closed is not drawn
    // again: its pixels are no longer the cross's.
    if (slot_open(Cross.window - 1)) draw_cross(Cross.window, Cross.row, Cross.col);
    Cross.crossshown = 0;
  }
  if (w == 0) return;
  _chkwind(w);
  Cross.window = w;
  Cross.row = static_cast<int16_t>(row);
  Cross.col = static_cast<int16_t>(col);
  Cross.crossshown = 1;
  draw_cross(w, row, col);
}

void* dalloc(long size) {
  if (size <= 0) return nullptr;
  return far_alloc(static_cast<std::size_t>(size));
}

void showplane(DisplayWindow w, const uint8_t* pixels) {
  if (App.DisplayOn) pblock(w, pixels);
}

void showpoint(DisplayWindow w, int row, int col, int grey) {
  if (App.DisplayOn) dpoint(w, row, col, grey & 0xFF);
}

void showtext(int row, int col, const char* text, int colour) {
  // Like the other show calls it stays silent without a display.
  if (App.DisplayOn) dtext(row, col, text, colour & 0xFF);
}
