// Shared set-up for the buffer ring, list dialog, file selection and work
// area tests: a fresh program state (optionally with the VGA display and
// the two image windows open) and a reader for text cells on the screen.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/app_state.h"
#include "core/buffer_ring.h"
#include "core/menu_table.h"
#include "core/name_list.h"
#include "display/adapter.h"
#include "display/windows.h"
#include "images/ring.h"
#include "platform/font.h"
#include "platform/graph.h"
#include "platform/heap.h"
#include "platform/video.h"
#include "support/test_host.h"
#include "tui/windows.h"

namespace ring_test {

inline ImagePlane* result_plane() {
  static ImagePlane plane[kPlaneBytes];
  return plane;
}

// Empties the ring through closebuffer, with nothing drawn.
inline void free_ring() {
  int16_t on = App.DisplayOn;
  App.DisplayOn = 0;
  while (Ring.count > 0) closebuffer(0);
  App.DisplayOn = on;
}

// Start-up state; with display the VGA mode and both windows, as the
// program has them after start-up.
inline void reset_state(bool display) {
  test_host::install();
  heap_set_limit(0);
  free_ring();
  Ring = BufferRing{};
  restore_all();
  reset_windows();
  clearlist(&Names);
  reset_menu_table();
  gr_setviewport(0, 0, 319, 199);
  App = AppState{};
  App.ResultImage = result_plane();
  std::memset(App.ResultImage, 0, kPlaneBytes);
  App.DisplayOn = display ? 1 : 0;
  if (display) {
    App.DisplayCode = kDisplayVga64;
    dinit(kDisplayVga64);
    App.LeftWindow = dopen(20, 0, 128, 128);
    App.RightWindow = dopen(20, 192, 128, 128);
    App.BackColour = 0x40;
    App.HintColour = 0x41;
    App.TitleColour = 0x42;
    App.TextColour = 0x43;
  }
  App.ResultWindow = App.RightWindow;
}

// The character in a 0-based text cell: the lowest code whose glyph matches
// the cell in either of its two colours; a one-colour cell reads as a space.
inline char cell_char(int row0, int col0) {
  int c0 = vid_get_pixel(col0 * 8, row0 * 8), c1 = c0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      int p = vid_get_pixel(col0 * 8 + x, row0 * 8 + y);
      if (p != c0) {
        if (c1 != c0 && p != c1) return '?';
        c1 = p;
      }
    }
  if (c1 == c0) return ' ';
  for (int code = 1; code < 256; ++code) {
    for (int fg : {c0, c1}) {
      bool same = true;
      for (int y = 0; y < 8 && same; ++y)
        for (int x = 0; x < 8 && same; ++x) {
          bool set = (Cp437Font[code][y] >> (7 - x)) & 1;
          same = set == (vid_get_pixel(col0 * 8 + x, row0 * 8 + y) == fg);
        }
      if (same) return static_cast<char>(code);
    }
  }
  return '?';
}

inline std::string row_text(int row0, int col0, int length) {
  std::string s;
  for (int i = 0; i < length; ++i) s += cell_char(row0, col0 + i);
  return s;
}

// A fresh temporary folder as the current directory, removed afterwards.
struct TempFolder {
  std::filesystem::path old_dir = std::filesystem::current_path();
  std::filesystem::path dir;
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "halvoran-ring-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir = pattern;
    std::filesystem::current_path(dir);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::current_path(old_dir, ec);
    std::filesystem::remove_all(dir, ec);
  }
};

}  // namespace ring_test
