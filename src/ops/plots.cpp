// Histogram plot, clear plot, profile viewer and range selection. All of
// them draw into the RightWindow area of the screen (the axes in screen
// pixels through the graphics library, labels in 8 x 8 cells, curves in
// window coordinates) and never while DisplayOn is 0.
#include "ops/plots.h"

#include <cstdio>
#include <cstring>

#include "core/app_state.h"
#include "core/buffer_ring.h"
#include "core/command_table.h"
#include "images/ring.h"
#include "ops/op_util.h"
#include "ops/point_ops.h"
#include "platform/graph.h"
#include "platform/heap.h"
#include "platform/keyboard.h"
#include "services/dos_shell.h"
#include "services/help_context.h"
#include "services/print_screen.h"
#include "tui/leave.h"
#include "tui/messages.h"
#include "tui/popups.h"

int16_t ProfileStep = kDefaultProfileStep;

namespace {

constexpr int kEnter = 13;
constexpr int kEsc = 27;
constexpr const char* kBlanks38 = "                                      ";

// Text at a cell given 1-based (row, column), as the plot layout is written.
void text1(int row1, int col1, const char* text, int colour) { dtext(row1 - 1, col1 - 1, text, colour); }

// A text written downwards, one character per row.
void text_down(int row1, int col1, const char* text, int colour) {
  for (int i = 0; text[i]; ++i) {
    char one[2] = {text[i], '\0'};
    text1(row1 + i, col1, one, colour);
  }
}

// The plot axes in screen pixels: (191, 20)-(191, 148)-(319, 148).
void draw_axes(int colour) {
  gr_setcolor(colour);
  gr_moveto(191, 20);
  gr_lineto(191, 148);
  gr_lineto(319, 148);
}

// The bottom two text rows, blanked from column 2.
void blank_prompt_rows() {
  text1(23, 2, kBlanks38, App.TextColour);
  text1(24, 2, kBlanks38, App.TextColour);
}

// Reads one key: ASCII, or 0 with the scan code in *scan.
int read_one(int* scan) {
  int c = kb_getch();
  *scan = c == 0 ? kb_getch() : 0;
  return c;
}

// ---- profile ----

// The arrow marker between the windows: row `line`, columns 0..5; rows
// line -+ 1 column 1; rows line -+ 2 column 2 (its tip points left).
void draw_marker(DisplayWindow mw, int line, int grey) {
  for (int c = 0; c <= 5; ++c) dpoint(mw, line, c, grey);
  dpoint(mw, line - 1, 1, grey);
  dpoint(mw, line + 1, 1, grey);
  dpoint(mw, line - 2, 2, grey);
  dpoint(mw, line + 2, 2, grey);
}

// The curve of one image row: point x is (row 127 - (p >> 1), column x).
void build_curve(const ImagePlane* plane, int line, int16_t points[2 * kPlaneSide]) {
  for (int x = 0; x < kPlaneSide; ++x) {
    points[2 * x] = static_cast<int16_t>(127 - (plane[line * kPlaneSide + x] >> 1));
    points[2 * x + 1] = static_cast<int16_t>(x);
  }
}

const ImagePlane* current_plane() { return Ring.count > 0 && Ring.current ? Ring.current->plane : nullptr; }

// ---- range selection ----

// Solid triangles in rows 2..6 of the strip: the low marker extends right
// from its column, the high marker left to its column.
void draw_range_marker(DisplayWindow sw, int col, bool high, int grey) {
  static const int widths[5] = {2, 4, 6, 4, 2};
  for (int r = 0; r < 5; ++r)
    for (int i = 0; i < widths[r]; ++i) dpoint(sw, 2 + r, high ? col - i : col + i, grey);
}

}  // namespace

void histogram_counts(const ImagePlane* plane, uint16_t counts[128]) {
  // Four interleaved sets of counters keep runs of equal pixels from
  // waiting on one another's stores; summed at the end.
  uint32_t part[4][128] = {};
  const WorkAreaRect wa = work_area();
  for (int y = wa.first_row; y < wa.end_row; ++y) {
    const uint8_t* row = plane + y * kPlaneSide;
    int x = wa.first_col;
    for (; x + 8 <= wa.end_col; x += 8) {
      uint64_t v;
      std::memcpy(&v, row + x, 8);
      ++part[0][(v >> 1) & 127];
      ++part[1][(v >> 9) & 127];
      ++part[2][(v >> 17) & 127];
      ++part[3][(v >> 25) & 127];
      ++part[0][(v >> 33) & 127];
      ++part[1][(v >> 41) & 127];
      ++part[2][(v >> 49) & 127];
      ++part[3][(v >> 57) & 127];
    }
    for (; x < wa.end_col; ++x) ++part[0][row[x] >> 1];
  }
  for (int k = 0; k < 128; ++k) counts[k] = static_cast<uint16_t>(part[0][k] + part[1][k] + part[2][k] + part[3][k]);
}

void histogram(DisplayWindow, const ImagePlane* plane) {
  DisplayWindow w = App.RightWindow;
  if (App.DisplayOn == 1) {
    fill(w, 0);
    text_down(6, 23, "Num Pixels", App.TextColour);
    text1(20, 24, "0", App.TextColour);
    text1(20, 38, "255", App.TextColour);
    text1(20, 27, "Intensity", App.TextColour);
    draw_axes(App.TextColour);
  }
  uint16_t counts[128];
  histogram_counts(plane, counts);
  if (App.DisplayOn != 1) return;

  int m = 0;
  for (int k = 0; k < 128; ++k)
    if (counts[k] > m) m = counts[k];
  // Height scale 127 / m in single precision; the product is formed in
  // double (the float promoted) and truncated, so a counter below m / 127
  // plots on the bottom row. An empty work area plots all on the bottom.
  const float scale = m > 0 ? 127.0f / static_cast<float>(m) : 0.0f;
  int16_t points[2 * 128];
  for (int k = 0; k < 128; ++k) {
    points[2 * k] = static_cast<int16_t>(127 - static_cast<int>(counts[k] * static_cast<double>(scale)));
    points[2 * k + 1] = static_cast<int16_t>(k);
  }
  dpoly(w, points, 127, 255);
  App.PlotShown = 1;
}

void clear_plot() {
  if (App.DisplayOn != 1) return;
  for (int r = 6; r <= 17; ++r) text1(r, 23, " ", App.TextColour);
  text1(4, 21, "   ", App.TextColour);
  text1(19, 23, " ", App.TextColour);
  text1(20, 24, "                 ", App.TextColour);
  draw_axes(App.BackColour);
  fill(App.RightWindow, 0);
  App.PlotShown = 0;
}

int profile(const char* linetext) {
  if (App.DisplayOn != 1 || !linetext || !linetext[0]) return 0;
  const ImagePlane* plane = current_plane();
  if (!plane) return 0;
  DisplayWindow rw = App.RightWindow;
  fill(rw, 0);
  App.PlotShown = 1;
  text_down(6, 23, "Intensity", App.TextColour);
  text1(4, 21, "255", App.TextColour);
  text1(19, 23, "0", App.TextColour);
  text1(20, 24, "0", App.TextColour);
  text1(20, 38, "128", App.TextColour);
  text1(20, 29, "Column", App.TextColour);
  draw_axes(App.TextColour);

  DisplayWindow mw = dopen(20, 129, 128, 137);
  int line = level_value(linetext);
  App.ResultValid = 0;
  text1(23, 2, "Use ", App.TextColour);
  text1(23, 6, "\x19", App.TextColour);
  text1(23, 7, "\x18", App.TextColour);
  text1(23, 9, "to change lines.", App.TextColour);
  text1(24, 2, "Press ESC to continue with program.", App.TextColour);
  if (line < 0 || line > 127) {
    message_box("Invalid Line Number (Use 0-127)");
    blank_prompt_rows();  // the instructions are void once the viewer is gone
    dclose(mw);
    return 0;
  }

  int16_t shown[2 * kPlaneSide];
  draw_marker(mw, line, 255);
  build_curve(plane, line, shown);
  dpoly(rw, shown, 127, 255);

  for (;;) {
    int old_line = line;
    bool image_changed = false;
    int scan = 0;
    int c = read_one(&scan);
    if (c == kEsc) {
      blank_prompt_rows();
      draw_marker(mw, line, 0);
      char text[12];
      std::snprintf(text, sizeof text, "%d", line);
      set_text(App.ProfileLineText, text);
      dclose(mw);
      return 1;
    }
    if (c == '8') {
      line = line < 16 ? 0 : line - 16;
    } else if (c == '2') {
      line = line + 16 >= 128 ? 127 : line + 16;
    } else if (c == 0) {
      switch (scan) {
        case Scan::Up: line = line < ProfileStep ? 0 : line - ProfileStep; break;
        case Scan::Down: line = line + ProfileStep >= 128 ? 127 : line + ProfileStep; break;
        case Scan::Home: line = 0; break;
        case Scan::End: line = 127; break;
        case Scan::Ins: ProfileStep = ProfileStep == 1 ? 16 : 1; break;
        case Scan::F4:
          restore_all();
          nextbuffer();
          image_changed = true;
          break;
        case Scan::AltB:
          restore_all();
          choosebuffer();
          image_changed = true;
          break;
        case Scan::AltP: restore_all(); print_screen(); break;
        case Scan::AltZ: restore_all(); dos_shell(); break;
        case Scan::AltX: quit(0);
        case Scan::F1: context_help(kCodeProfile); break;
        case Scan::ShiftF1: context_help(kCodeNone); break;
        case Scan::F2: case Scan::F3: case Scan::F5: case Scan::F6:
        case Scan::ShiftF2: case Scan::ShiftF3: case Scan::ShiftF5: case Scan::ShiftF6:
          beep();
          break;
        default: break;
      }
    }
    if (line == old_line && !image_changed) continue;
    const ImagePlane* now = current_plane();
    if (now) plane = now;
    draw_marker(mw, old_line, 0);
    draw_marker(mw, line, 255);
    int16_t fresh[2 * kPlaneSide];
    build_curve(plane, line, fresh);
    dpoly(rw, shown, 127, 0);
    dpoly(rw, fresh, 127, 255);
    std::memcpy(shown, fresh, sizeof shown);
  }
}

void range_levels(int low_col, int high_col, int16_t* low, int16_t* high) {
  // Column k of the plot shows the levels 2k and 2k + 1; the range runs
  // from the first level of the low column to the last of the high one.
  *low = static_cast<int16_t>(2 * low_col);
  *high = static_cast<int16_t>(2 * high_col + 1);
}

int range_selection(const char* prompt, int16_t* low, int16_t* high) {
  (void)prompt;  // the strip's own instructions stand in for it
  if (App.DisplayOn != 1) return 0;  // nothing to choose from without a display
  long size = gr_imagesize(192, 160, 319, 169);
  void* block = size > 0 ? far_alloc(static_cast<std::size_t>(size)) : nullptr;
  if (!block) {
    *low = 0;
    *high = 255;
    return 0;
  }
  gr_getimage(192, 160, 319, 169, block);
  DisplayWindow sw = dopen(160, 192, 9, 128);
  gr_setcolor(0);
  gr_rectangle(true, 192, 160, 319, 168);
  gr_setcolor(App.TextColour);
  gr_rectangle(false, 192, 160, 319, 168);

  int lo = 1, hi = 126;
  draw_range_marker(sw, lo, false, 255);
  draw_range_marker(sw, hi, true, 255);
  text1(23, 2, "Use Arrow and Shift-Arrow keys", App.TextColour);
  text1(24, 2, "Press Enter to accept", App.TextColour);

  for (;;) {
    int scan = 0;
    int c = read_one(&scan);
    int new_lo = lo, new_hi = hi;
    if (c == kEnter || c == kEsc) {
      dclose(sw);
      gr_putimage(192, 160, block, PutAction::Replace);
      if (c == kEnter) range_levels(lo, hi, low, high);
      far_free(block);
      blank_prompt_rows();
      return c == kEnter ? 1 : 0;
    }
    if (c == 0 && scan == Scan::Left) {
      if (lo > 1) --new_lo;
    } else if (c == 0 && scan == Scan::Right) {
      if (lo + 11 < hi) ++new_lo;
    } else if (c == '4') {
      if (lo + 11 < hi) --new_hi;
    } else if (c == '6') {
      if (hi < 126) ++new_hi;
    }
    if (new_lo != lo) {
      draw_range_marker(sw, lo, false, 0);
      draw_range_marker(sw, new_lo, false, 255);
      lo = new_lo;
    } else if (new_hi != hi) {
      draw_range_marker(sw, hi, true, 0);
      draw_range_marker(sw, new_hi, true, 255);
      hi = new_hi;
    }
  }
}
