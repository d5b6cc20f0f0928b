// Message boxes, status boxes, the title box and the formatted-text calls.
// Boxes are centred over the middle of the screen and sized by their first
// text; texts in boxes are cut at 33 characters, formatted texts at 79.
#include "tui/messages.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/app_state.h"
#include "core/hooks.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "platform/keyboard.h"
#include "tui/leave.h"
#include "tui/popups.h"

namespace {
constexpr int kFormatBytes = 80;
constexpr int kBoxTextMax = 33;
constexpr int kHalfWidthMax = 17;

// Half width of a centred text in cells, plus one: where it starts.
int half_width(const char* text) {
  int n = static_cast<int>(std::strlen(text)) / 2 + 1;
  return n > kHalfWidthMax ? kHalfWidthMax : n;
}

void put_box_text(int row1, int col1, const char* text) {
  char cut[kBoxTextMax + 1];
  std::snprintf(cut, sizeof cut, "%s", text);
  put_text(row1, col1, App.TextColour, cut);
}

int show_box(const char* text1, const char* text2);

// A report taken by the hook is not shown, and so waits for no key: the
// answer is the Esc of input that has ended.
int box_key(const char* text1, const char* text2) {
  if (!App.DisplayOn && up_report(text1)) {
    if (text2) up_report(text2);
    return Ascii::Esc;
  }
  return show_box(text1, text2);
}

int show_box(const char* text1, const char* text2) {
  if (!App.DisplayOn) {
    con_puts(text1);
    con_puts("\n");
    if (text2) {
      con_puts(text2);
      con_puts("\n");
    }
    con_puts("Press Any Key To Continue");
    // On the console the key is only answered (Alt-X still leaves).
    int scan = 0;
    return read_key(&scan);
  }
  int n = half_width(text1);
  int w = n < 14 ? 14 : n;
  if (open_box(50, (20 - w) * 2 - 1, 66, w * 2 + 39)) {
    put_box_text(14, 21 - n, text1);
    if (text2) {
      put_box_text(16, 21 - half_width(text2), text2);
    } else {
      put_text(16, 7, App.HintColour, " Press Any Key To Continue ");
    }
  } else {
    // No memory for the box: the text takes the message row instead. Of
    // two texts that do not fit the row together the second is kept: it is
    // the question that the key answers.
    clear_message();
    std::string row = text2 ? std::string(text1) + " " + text2 : text1;
    if (text2 && row.size() > 37) row = text2;
    print_at(2, 23, "%.37s", row.c_str());
  }
  int scan = 0;
  int c = read_key(&scan);
  if (c == 0) {
    if (scan == Scan::AltZ) up_dos_shell();
    c = ' ';
  }
  restore_window();
  return c;
}

int vformat_at(bool move, int col1, int row1, const char* format, va_list args) {
  char text[kFormatBytes];
  std::vsnprintf(text, sizeof text, format, args);
  int length = static_cast<int>(std::strlen(text));
  if (!App.DisplayOn) return length;
  gr_settextcolor(App.TextColour);
  if (move) gr_settextposition(row1, col1);
  gr_outtext(text);
  return length;
}
}  // namespace

void put_text(int row1, int col1, int colour, const char* text) {
  gr_settextposition(row1, col1);
  gr_settextcolor(colour);
  gr_outtext(text);
}

int read_key(int* scan) {
  int c = kb_getch();
  *scan = 0;
  if (c == 0) {
    *scan = kb_getch();
    if (*scan == Scan::AltX) quit(0);
  }
  return c;
}

namespace {
long plain_key_count = 0;
}

long plain_keys() { return plain_key_count; }

int any_key() {
  long reads = kb_reads();
  int scan = 0;
  int c = read_key(&scan);
  plain_key_count += kb_reads() - reads;
  return c;
}

namespace {
// A one-text box, its keys counted as plain keys; its text cut as a
// formatted text is.
int counted_box(const char* text, bool note) {
  char cut[kFormatBytes];
  std::snprintf(cut, sizeof cut, "%s", text);
  long reads = kb_reads();
  int c = note ? show_box(cut, nullptr) : box_key(cut, nullptr);
  plain_key_count += kb_reads() - reads;
  return c;
}
}  // namespace

int message_box(const char* format, ...) {
  char text[kFormatBytes];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return counted_box(text, false);
}

int message_box2(const char* text1, const char* text2) {
  return box_key(text1 ? text1 : "", text2 ? text2 : "");
}

int note_box(const char* text) { return counted_box(text ? text : "", true); }

void status_box(const char* format, ...) {
  if (!App.InformFlag || !App.DisplayOn) return;
  if (!format || !format[0]) {
    restore_window();
    return;
  }
  char text[kFormatBytes];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  int n = half_width(text);
  // A refused box stays on the stack for the status_box("") that closes it.
  if (open_box(50, (20 - n) * 2 - 1, 58, n * 2 + 39)) put_box_text(14, 21 - n, text);
}

void close_status() { status_box(nullptr); }

int print_at(int col1, int row1, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int length = vformat_at(true, col1, row1, format, args);
  va_end(args);
  return length;
}

int print_here(const char* format, ...) {
  va_list args;
  va_start(args, format);
  int length = vformat_at(false, 0, 0, format, args);
  va_end(args);
  return length;
}

void clear_input() { print_at(2, 24, "%37s", ""); }

void clear_message() { print_at(2, 23, "%37s", ""); }

void tidy_message_row() {
  if (App.DisplayOn == 1) clear_message();
}

int title_screen() {
  if (!App.DisplayOn) return 13;
  if (open_box(34, 7, 70, 71)) {
    put_text(10, 6, App.TitleColour, "     -- Halvoran V1.7 --  ");
    put_text(16, 15, App.TextColour, " F1 - Help ");
    put_text(17, 7, App.HintColour, " Press Any Key To Continue ");
  }
  // The caller reads an extended key's scan code itself (Alt-X, F1).
  int c = kb_getch();
  restore_window();
  return c;
}
