// The prompt, the one-line editor of the input row and the level slider.
// All three return their text in InputBuffer (35 characters at most).
// Message row: row1 23; input row: row1 24; the field starts at col1 3.
#include "tui/line_input.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/app_state.h"
#include "display/window_table.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "platform/keyboard.h"
#include "tui/messages.h"

char InputBuffer[kInputMax + 1] = "";

namespace {
constexpr int kMessageRow = 23, kInputRow = 24, kFieldCol = 3;
constexpr int kDefaultShownMax = 33;
constexpr int kEnter = 13, kEsc = 27, kBackspace = 8;

void blank_field() {
  print_at(kFieldCol, kInputRow, "%35s", "");
  print_at(kFieldCol, kInputRow, "_");
  // The next character goes over the cursor mark, not after it.
  gr_settextposition(kInputRow, kFieldCol);
}

const char* cancelled() {
  InputBuffer[0] = '\0';
  return InputBuffer;
}

const char* read_console_line() {
  con_gets(InputBuffer, kInputMax);
  return InputBuffer;
}

// Slider geometry: a window at pixel row 183, column 18; the bar fills rows
// 2 to 4 of columns 0..v, the scale is row 7 with ticks on row 6.
constexpr int kLevelMax = 255;

// Only a column of the scale: a level beyond it (a default as written)
// has no column, and the window's last columns hold the "255".
void level_column(DisplayWindow w, int col, int grey) {
  if (col < 0 || col > kLevelMax) return;
  for (int r = 2; r <= 4; ++r) dpoint(w, r, col, grey);
}
}  // namespace

const char* prompt(const char* label, const char* deflt) {
  if (!label) label = "";
  if (!deflt) deflt = "";
  if (!App.DisplayOn) {
    con_printf("%s: %s", label, deflt);
    return read_console_line();
  }
  print_at(2, kMessageRow, "%s", label);
  const char* answer = get_line(deflt);
  print_at(2, kMessageRow, "%38s", "");
  return answer;
}

const char* get_line(const char* deflt) {
  if (!deflt) deflt = "";
  if (!App.DisplayOn) return read_console_line();
  print_at(2, kInputRow, ">_");
  if (!deflt[0]) {
    blank_field();
  } else {
    print_at(kFieldCol, kInputRow, "%.*s_", kDefaultShownMax, deflt);
  }

  int scan = 0;
  int c = read_key(&scan);
  if (c == kEnter) {
    clear_input();
    return deflt;
  }
  if (c == kEsc) {
    clear_input();
    return cancelled();
  }
  blank_field();
  // An extended key only erases the default; any other key is the first
  // typed key.
  if (c == 0) c = read_key(&scan);

  int length = 0;
  for (;;) {
    if (c == kEnter) break;
    if (c == kEsc) {
      clear_input();
      return cancelled();
    }
    if (c == 0) {
      // Ignored: there is no cursor movement inside the text.
    } else if (c == kBackspace) {
      if (length > 0) {
        if (length < kInputMax) print_here(" ");
        --length;
      }
    } else if (length < kInputMax) {
      InputBuffer[length++] = static_cast<char>(c);
      print_here("%c", c);
    }
    if (length < kInputMax) {
      print_at(length + kFieldCol, kInputRow, "_");
      gr_settextposition(kInputRow, length + kFieldCol);
    }
    c = read_key(&scan);
  }
  InputBuffer[length] = '\0';
  clear_input();
  return InputBuffer;
}

const char* get_level(const char* label, const char* deflt) {
  if (!label) label = "";
  if (!App.DisplayOn) return read_console_line();
  DisplayWindow w = dopen(183, 18, 8, 274);
  // The default as written, also beyond the scale: Enter gives it back.
  int v = deflt && deflt[0] ? std::atoi(deflt) : 0;
  print_at(2, kMessageRow, "%s%d    ", label, v);
  dline(w, 7, 0, 7, kLevelMax, 255);
  for (int c = 0; c <= 240; c += 16) dpoint(w, 6, c, 255);
  dpoint(w, 6, kLevelMax, 255);
  print_at(2, kInputRow, "0");
  print_at(36, kInputRow, "255");
  // Up to the scale's end only: a default of nine digits is no loop of a billion.
  for (int i = 0; i <= std::min(v, kLevelMax); ++i) level_column(w, i, 255);

  int value_col = static_cast<int>(std::strlen(label)) + 2;
  for (;;) {
    int scan = 0;
    int c = read_key(&scan);
    if (c == kEnter) break;
    if (c == kEsc) {
      print_at(2, kInputRow, "%38s", "");
      dclose(w);
      return cancelled();
    }
    int before = v;
    if (c == 0 && scan == Scan::Right) {
      if (v < kLevelMax) level_column(w, ++v, 255);
    } else if (c == 0 && scan == Scan::Left) {
      if (v > 0) level_column(w, v--, 0);
    } else if (c == '6') {
      for (int i = 0; i < 16 && v < kLevelMax; ++i) level_column(w, ++v, 255);
    } else if (c == '4') {
      for (int i = 0; i < 16 && v > 0; ++i) level_column(w, v--, 0);
    } else if (c == 0 && scan == Scan::Home) {
      for (int i = std::min(v, kLevelMax); i > 0; --i) level_column(w, i, 0);
      v = 0;
    } else if (c == 0 && scan == Scan::End) {
      for (int i = v; i <= kLevelMax; ++i) level_column(w, i, 255);
      v = kLevelMax;
    }
    if (v != before) print_at(value_col, kMessageRow, "%d    ", v);
  }
  print_at(2, kInputRow, "%37s", "");
  dclose(w);
  std::snprintf(InputBuffer, sizeof InputBuffer, "%d", v);
  return InputBuffer;
}
