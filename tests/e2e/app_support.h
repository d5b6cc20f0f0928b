// Helpers for the end-to-end tests of the application shell: .im fixtures,
// the text grid read cell by cell, highlight detection from the PNG, the
// screen's fixed places (menu titles, pull-down items, name field, Result
// marker) and the files a run writes. Builds on tests/e2e/runner.h.
#pragma once
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "e2e/runner.h"
#include "support/sample_data.h"

namespace app_e2e {

// Interface colours as the screen shows them with DISPLAY = VGA64: text,
// hint and title, and the text colour after invert_rect (0x43 inverted is
// palette entry 0xBC). The black background inverts to entry 0xFF, black too.
inline const e2e::Rgb kVgaText{170, 170, 170};
inline const e2e::Rgb kVgaHint{0, 170, 170};
inline const e2e::Rgb kVgaTitle{170, 0, 170};
inline const e2e::Rgb kVgaInvertedText{255, 255, 85};
inline const e2e::Rgb kBlack{0, 0, 0};
inline const e2e::Rgb kWhite{255, 255, 255};

// A .im file: the 128-byte header and 128 rows of 128 pixels from f(x, y).
inline std::vector<uint8_t> im_bytes(const std::function<int(int x, int y)>& f) {
  std::vector<uint8_t> b(128 + 128 * 128, 0);
  auto word = [&b](int at, int v) {
    b[static_cast<std::size_t>(at)] = static_cast<uint8_t>(v & 0xFF);
    b[static_cast<std::size_t>(at) + 1] = static_cast<uint8_t>(v >> 8);
  };
  word(0, 0x61);
  b[2] = 1;
  b[8] = 8;
  word(114, 1);
  word(116, 1);
  word(118, 128);
  word(120, 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) b[128 + static_cast<std::size_t>(y) * 128 + x] = static_cast<uint8_t>(f(x, y) & 0xFF);
  return b;
}

// A plane with a different value almost everywhere: (x + 2y) mod 256.
inline int ramp(int x, int y) { return (x + 2 * y) & 0xFF; }

// The help file the build compiles (see support/sample_data.h).
inline std::filesystem::path built_help() { return sample_data::help_file(); }

// A run folder with the VGA configuration and, optionally, images.
inline void vga_folder(const e2e::TempDir& dir, const std::vector<std::string>& images = {}) {
  dir.write("halvoran.cfg", e2e::kConfigVga64);
  for (std::size_t i = 0; i < images.size(); ++i) {
    int shift = static_cast<int>(i) * 40;
    dir.write(images[i], im_bytes([shift](int x, int y) { return ramp(x, y) + shift; }));
  }
}

// n bright squares on black, placed by the seed, so each image has its own regions.
inline std::vector<uint8_t> squares(int seed, int n) {
  return im_bytes([seed, n](int x, int y) {
    for (int k = 0; k < n; ++k) {
      int cx = 10 + (seed * 37 + k * 53) % 100, cy = 10 + (seed * 61 + k * 29) % 100, half = 2 + (seed + k) % 7;
      if (x >= cx - half && x <= cx + half && y >= cy - half && y <= cy + half) return 200;
    }
    return 10;
  });
}

// The cells [col, col + n) of a grid line, decoding its UTF-8 so that a
// column is a cell even after arrows or box characters.
inline std::string cells(const e2e::Run& r, int row, int col, int n) {
  const std::string line = r.line(row);
  std::vector<std::string> cell;
  for (std::size_t i = 0; i < line.size();) {
    std::size_t len = 1;
    unsigned char c = static_cast<unsigned char>(line[i]);
    if (c >= 0xF0) len = 4;
    else if (c >= 0xE0) len = 3;
    else if (c >= 0xC0) len = 2;
    cell.push_back(line.substr(i, len));
    i += len;
  }
  std::string out;
  for (int k = col; k < col + n && k < static_cast<int>(cell.size()); ++k)
    if (k >= 0) out += cell[static_cast<std::size_t>(k)];
  return out;
}

inline bool region_has(const e2e::Run& r, int x1, int y1, int x2, int y2, const e2e::Rgb& colour) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (r.pixel(x, y) == colour) return true;
  return false;
}

// Inverted text: the rectangle shows text in the inverted colour and none
// in the plain one.
inline bool highlighted(const e2e::Run& r, int x1, int y1, int x2, int y2) {
  return region_has(r, x1, y1, x2, y2, kVgaInvertedText) && !region_has(r, x1, y1, x2, y2, kVgaText);
}

inline bool all_black(const e2e::Run& r, int x1, int y1, int x2, int y2) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (r.pixel(x, y) != kBlack) return false;
  return true;
}

enum Menu { kFile = 1, kSnap, kExec, kImages, kOption, kExit };

// A title's rectangle in the bar: (left x 4, top x 2) to (right x 4 + 1, bottom x 2 + 1).
inline bool title_highlighted(const e2e::Run& r, int menu) {
  static const int boxes[7][4] = {{0, 0, 0, 0},   {3, 1, 7, 10},  {3, 13, 7, 22}, {3, 23, 7, 32},
                                  {3, 35, 7, 48}, {3, 51, 7, 64}, {3, 67, 7, 76}};
  const int* b = boxes[menu];
  return highlighted(r, b[1] * 4, b[0] * 2, b[3] * 4 + 1, b[2] * 2 + 1);
}

// The highlight bar of the pull-down row row0 of a menu (its box's left and
// right in box units).
inline bool row_highlighted(const e2e::Run& r, int menu, int row0) {
  static const int sides[7][2] = {{0, 0}, {0, 29}, {0, 0}, {23, 43}, {35, 62}, {51, 78}, {0, 0}};
  return highlighted(r, sides[menu][0] * 4 + 4, row0 * 8, sides[menu][1] * 4 - 3, row0 * 8 + 7);
}

// Where the pull-down items stand: first row0 3, at these columns.
inline int item_col(int menu) {
  static const int cols[7] = {0, 1, 0, 12, 18, 26, 0};
  return cols[menu];
}

// The number of the highlighted row among rows 3 .. 3 + count - 1 of a
// pull-down (1-based item), 0 when none.
inline int highlighted_item(const e2e::Run& r, int menu, int count) {
  for (int i = 1; i <= count; ++i)
    if (row_highlighted(r, menu, 2 + i)) return i;
  return 0;
}

inline std::string name_field(const e2e::Run& r) { return cells(r, 19, 8, 12); }

// The column of "Result" + up arrow on row 20, -1 when not shown there.
inline int result_marker_col(const e2e::Run& r) {
  if (cells(r, 20, 0, 8) == "Result ↑") return 0;
  if (cells(r, 20, 24, 8) == "Result ↑") return 24;
  return -1;
}

// Text of a file the program wrote in DOS text mode (configuration, macro
// output), its CR LF line ends made \n. The format fixes those line ends,
// so a bare LF or a lone CR fails the calling test (and is kept as it is).
inline std::string text_file(const e2e::TempDir& dir, const std::string& name) {
  std::string s = dir.read(name), out;
  bool reported = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
      out += '\n';
      ++i;
      continue;
    }
    if ((s[i] == '\r' || s[i] == '\n') && !reported) {
      ADD_FAILURE() << name << ": byte " << i << " ends a line without CR LF";
      reported = true;
    }
    out += s[i];
  }
  return out;
}

// The names in the run folder, as they are on disk.
inline std::vector<std::string> folder_names(const e2e::TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path)) names.push_back(e.path().filename().string());
  return names;
}

// A file's name on disk when one matches without regard to case; empty if none.
inline std::string find_name(const e2e::TempDir& dir, const std::string& name) {
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  for (const std::string& n : folder_names(dir))
    if (lower(n) == lower(name)) return n;
  return "";
}

// The value of a key in a configuration file the program wrote ("" when absent).
inline std::string config_value(const e2e::TempDir& dir, const std::string& file, const std::string& key) {
  for (const std::string& line : e2e::split_lines(text_file(dir, file))) {
    const std::string head = key + " = ";
    if (line.rfind(head, 0) == 0) return line.substr(head.size());
    if (line == key + " =") return "";
  }
  return "<missing>";
}

inline int beeps(const e2e::Run& r) {
  int n = 0;
  for (const std::string& l : r.log) n += l == "beep";
  return n;
}

}  // namespace app_e2e
