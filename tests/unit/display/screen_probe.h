// Test helpers over the 256-colour screen: fresh display state, reading
// the text of character cells back from the pixels, and catching the
// program's exits with their console text.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "display/adapter.h"
#include "display/windows.h"
#include "platform/font.h"
#include "platform/graph.h"
#include "platform/heap.h"
#include "platform/video.h"
#include "support/test_host.h"
#include "tui/windows.h"

namespace probe {

// A clean program state on the given adapter (dinit also clears the screen).
inline void fresh_display(int code) {
  test_host::install();
  App = AppState{};
  heap_set_limit(0);
  restore_all();
  reset_windows();
  Disp = DisplayState{};
  for (WindowSlot& s : WindowTable) s = WindowSlot{};
  Cross = CrossState{};
  if (code) dinit(code); else gr_setvideomode(3);
  if (code == 1) { App.BackColour = 0; App.HintColour = 1; App.TitleColour = 2; App.TextColour = 3; }
  if (code == 6) { App.BackColour = 4; App.HintColour = 5; App.TitleColour = 6; App.TextColour = 7; }
  if (code == 7) { App.BackColour = 0x40; App.HintColour = 0x41; App.TitleColour = 0x42; App.TextColour = 0x43; }
}

inline std::vector<uint8_t> screen() { return {Video.memory, Video.memory + 320 * 200}; }

// The character shown in a 1-based cell of a linear 320 x 200 screen: the
// glyph whose set bits are exactly the cell's non-zero pixels ('?' if none).
inline char cell_char(const std::vector<uint8_t>& s, int row1, int col1) {
  uint8_t bits[8] = {};
  bool any = false;
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c)
      if (s[((row1 - 1) * 8 + r) * 320 + (col1 - 1) * 8 + c]) {
        bits[r] |= static_cast<uint8_t>(0x80 >> c);
        any = true;
      }
  if (!any) return ' ';
  for (int ch = 1; ch < 256; ++ch)
    if (std::memcmp(bits, Cp437Font[ch], 8) == 0) return static_cast<char>(ch);
  return '?';
}

inline std::string cells(const std::vector<uint8_t>& s, int row1, int col1, int n) {
  std::string out;
  for (int i = 0; i < n && col1 + i <= 40; ++i) out += cell_char(s, row1, col1 + i);
  return out;
}
inline std::string cells(int row1, int col1, int n) { return cells(screen(), row1, col1, n); }

// Runs f, which must leave the program; gives the exit code and console text.
struct Exit { int code = -1; std::string console; };
inline Exit exit_of(const std::function<void()>& f) {
  Exit e;
  try {
    f();
    ADD_FAILURE() << "the program did not end";
  } catch (const ProgramExit& x) {
    e.code = x.code;
    e.console = test_host::console();
  }
  return e;
}

}  // namespace probe
