// The help viewer's key loop, page drawing and link selection. Any file in
// the help format is shown without running past a buffer: page text and
// marks outside the box are not drawn, and a topic that is not in the index
// (from a caller or a link) is refused.
#include "services/help_viewer.h"

#include <cstdlib>
#include <string>

#include "core/app_state.h"
#include "records/record_file.h"
#include "records/vlr.h"
#include "records/vstr.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "services/dos_shell.h"
#include "tui/messages.h"
#include "tui/popups.h"

namespace {
// The three arrays live for the whole run: set up at the first use and
// reset (keeping their storage) afterwards.
vstr TopicIndex;   // 34-byte topic entries
vstr PageText;     // the page's bytes
vstr PageLinks;    // 10-byte link entries

// The box in box units, and its pixel rectangle.
constexpr int kBoxTop = 14, kBoxLeft = 5, kBoxBottom = 82, kBoxRight = 73;
constexpr int kBoxTopPx = kBoxTop * 2, kBoxLeftPx = kBoxLeft * 4;
constexpr int kBoxBottomPx = kBoxBottom * 2, kBoxRightPx = kBoxRight * 4;
constexpr int kFirstAddress = 32;

int32_t get32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

struct Viewer {
  int file = -1;
  int topic = 0;
  int selected = 0;
};

int link_count() { return PageLinks.data ? PageLinks.count : 0; }
HelpLink link(int i) { return help_link_at(vstr_element(&PageLinks, i)); }
bool in_index(long topic) { return topic >= 0 && topic < TopicIndex.count; }

// The selection mark: the link's cells widened by one pixel to the left,
// kept inside the box's border so that nothing outside it is touched.
void toggle_mark(const Viewer& v) {
  if (v.selected < 0 || v.selected >= link_count()) return;
  HelpLink l = link(v.selected);
  long x1 = 8L * l.first_col + 23, y1 = 8L * l.first_row + 32;
  long x2 = 8L * l.last_col + 31, y2 = 8L * l.last_row + 39;
  if (x1 < kBoxLeftPx + 1) x1 = kBoxLeftPx + 1;
  if (y1 < kBoxTopPx + 1) y1 = kBoxTopPx + 1;
  if (x2 > kBoxRightPx - 1) x2 = kBoxRightPx - 1;
  if (y2 > kBoxBottomPx - 1) y2 = kBoxBottomPx - 1;
  if (x1 > x2 || y1 > y2) return;
  invert_rect(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2), static_cast<int>(y2));
}

// Reads a record into an array; an array without storage stays empty.
void read_record(int file, vstr* v, int capacity, int element_size, int growth, int32_t address) {
  if (!vstr_reset(v, capacity, element_size, growth)) return;
  vlr_read(file, v, address);   // a failure leaves what was read
}

// Draws the page by its control bytes, from the page's first cell.
void draw_page() {
  const uint8_t* text = PageText.data;
  int length = PageText.data ? PageText.count : 0;
  int colour = App.TextColour;
  long row = kPageRow1, col = kPageCol1;
  for (int i = 0; i < length && text[i]; ++i) {
    uint8_t b = text[i];
    if (b == kPageRow) {
      ++row;
    } else if (b == kPageColumn) {
      col = kPageCol1;
    } else if (b == kPageColour) {
      colour = colour == App.TextColour ? App.HintColour : App.TextColour;
    } else if (b == kPageHidden) {
      // Hidden up to the closing mark; without one the page ends here.
      do ++i;
      while (i < length && text[i] && text[i] != kPageHidden);
      if (i >= length || !text[i]) break;
    } else {
      if (row >= kPageRow1 && row < kPageRow1 + kPageRows && col >= kPageCol1 && col < kPageCol1 + kPageCols) {
        char cell[2] = {static_cast<char>(b), 0};
        put_text(static_cast<int>(row), static_cast<int>(col), colour, cell);
      }
      ++col;
    }
  }
}

// Shows the current topic; the first page after the box opened needs no clearing.
void show_topic(Viewer& v, bool fresh_box) {
  const uint8_t* entry = vstr_element(&TopicIndex, v.topic);
  read_record(v.file, &PageText, 500, 1, 100, get32(entry + kTopicTextAt));
  read_record(v.file, &PageLinks, 10, kLinkEntryBytes, 5, get32(entry + kTopicLinksAt));
  if (!fresh_box) draw_box(kBoxTopPx, kBoxLeftPx, kBoxBottomPx, kBoxRightPx, App.TextColour);
  draw_page();
  v.selected = 0;
  toggle_mark(v);
}

// The selection rules, over any way of getting link i.
template <class Get>
int nearest_on_row(Get get, int n, int row, int col) {
  int best = -1;
  long best_distance = 0;
  for (int i = 0; i < n; ++i) {
    HelpLink l = get(i);
    if (l.first_row != row) continue;
    long d = std::labs(static_cast<long>(l.first_col) - col);
    if (best < 0 || d < best_distance) {
      best = i;
      best_distance = d;
    }
  }
  return best;
}

template <class Get>
int rule_down(Get get, int n, int s) {
  if (n <= 0 || s < 0 || s >= n) return 0;
  HelpLink from = get(s);
  int k = s + 1;
  while (k < n && get(k).first_row == from.first_row) ++k;
  if (k >= n) return s == 0 ? (n >= 2 ? 1 : 0) : 0;
  return nearest_on_row(get, n, get(k).first_row, from.first_col);
}

template <class Get>
int rule_up(Get get, int n, int s) {
  if (n <= 0 || s < 0 || s >= n) return 0;
  HelpLink from = get(s);
  int k = s - 1;
  while (k >= 0 && get(k).first_row == from.first_row) --k;
  if (k < 0) return n - 1 == s ? (n >= 2 ? n - 2 : s) : n - 1;
  return nearest_on_row(get, n, get(k).first_row, from.first_col);
}

enum class Move { Right, Left, Down, Up };

// Moves the mark; a page without links has none to move.
void move_mark(Viewer& v, Move move) {
  int n = link_count();
  if (n == 0) return;
  toggle_mark(v);
  switch (move) {
    case Move::Right: v.selected = v.selected + 1 < n ? v.selected + 1 : 0; break;
    case Move::Left: v.selected = v.selected > 0 ? v.selected - 1 : n - 1; break;
    case Move::Down: v.selected = rule_down(link, n, v.selected); break;
    case Move::Up: v.selected = rule_up(link, n, v.selected); break;
  }
  toggle_mark(v);
}
}  // namespace

int help_link_down(const HelpLink* links, int n, int s) {
  return rule_down([links](int i) { return links[i]; }, n, s);
}

int help_link_up(const HelpLink* links, int n, int s) {
  return rule_up([links](int i) { return links[i]; }, n, s);
}

// The help file of the current folder when there is one, else the one in
// the program's own data folder; the plain name when neither is there, so
// that the message names the file the user would put here.
std::string help_file_path() {
  if (host_file_kind(kHelpFileName) != HostFileKind::None) return kHelpFileName;
  const char* folder = Host.data_folder ? Host.data_folder() : nullptr;
  if (folder) {
    const std::string beside = std::string(folder) + "/" + kHelpFileName;
    if (host_file_kind(beside.c_str()) == HostFileKind::Regular) return beside;
  }
  return kHelpFileName;
}

void help_topic(int n) {
  if (!App.DisplayOn) return;
  Viewer v;
  v.file = vlr_open(help_file_path().c_str(), "rb", kFirstAddress);
  if (v.file < 0) {
    message_box("Cannot find help file");
    return;
  }
  VlrHeader header;
  bool has_room = vstr_reset(&TopicIndex, 30, kTopicEntryBytes, 10);
  int32_t read = has_room && vlr_read_header(v.file, &header) == 0 ? vlr_read(v.file, &TopicIndex, header.root) : -1;
  if (!has_room || read == kVlrNoMemory) {
    // A shortage of memory is no damaged file: no help now, the session goes on.
    rf_close(v.file);
    message_box("Not Enough Memory");
    return;
  }
  if (read < 0) {
    // A damaged file is no help file (the vlr layer has said why on the
    // console); the session and its images go on.
    rf_close(v.file);
    message_box("Cannot find help file");
    return;
  }
  if (!in_index(n)) {
    rf_close(v.file);
    return;
  }
  if (!open_box(kBoxTop, kBoxLeft, kBoxBottom, kBoxRight)) {
    restore_window();
    rf_close(v.file);
    return;
  }
  v.topic = n;
  show_topic(v, true);
  for (;;) {
    int scan = 0;
    int c = read_key(&scan);   // Alt-X leaves the program here
    if (c == Ascii::Enter) {
      if (link_count() == 0) continue;
      long target = static_cast<long>(link(v.selected).target) - kLinkTargetBias;
      if (!in_index(target)) continue;   // refused: the page stays
      v.topic = static_cast<int>(target);
      show_topic(v, false);
    } else if (c == Ascii::Esc) {
      restore_window();
      rf_close(v.file);
      return;
    } else if (c == ' ') {
      move_mark(v, Move::Right);
    } else if (c != 0) {
      continue;   // other ordinary keys are ignored
    } else if (scan == Scan::Right) {
      move_mark(v, Move::Right);
    } else if (scan == Scan::Left) {
      move_mark(v, Move::Left);
    } else if (scan == Scan::Down) {
      move_mark(v, Move::Down);
    } else if (scan == Scan::Up) {
      move_mark(v, Move::Up);
    } else if (scan == Scan::AltZ) {
      toggle_mark(v);
      restore_all();
      dos_shell();
      // Back from the shell the box is opened again on the same page, so
      // that the mark is not left on the bare screen.
      int selected = v.selected;
      if (!open_box(kBoxTop, kBoxLeft, kBoxBottom, kBoxRight)) {
        restore_window();
        rf_close(v.file);
        return;
      }
      draw_page();
      v.selected = selected;
      toggle_mark(v);
    } else {
      toggle_mark(v);
      toggle_mark(v);
    }
  }
}
