// The layout of the help file, shared by the viewer and the help compiler:
// the topic index entries, the link entries, the page's control bytes and
// the part of the help box a page may use. The file is a vlr file whose
// root record is the topic index.
#pragma once
#include <cstdint>

// Topic index entry n is topic n: 34 bytes; 0-21 the topic's name (for the
// compiler's own use), 22-25 the text record, 26-29 the link record.
constexpr int kTopicEntryBytes = 34;
constexpr int kTopicNameBytes = 22;
constexpr int kTopicTextAt = 22;
constexpr int kTopicLinksAt = 26;

// Link entry: first column, first row, last column, last row, target; all
// 16-bit little-endian, cells counted from the page's first cell. The
// topic a link leads to is target - 2.
constexpr int kLinkEntryBytes = 10;
constexpr int kLinkTargetBias = 2;

struct HelpLink {
  int16_t first_col, first_row, last_col, last_row;
  uint16_t target;
};

inline HelpLink help_link_at(const uint8_t* entry) {
  auto word = [entry](int at) { return static_cast<uint16_t>(entry[at] | entry[at + 1] << 8); };
  return HelpLink{static_cast<int16_t>(word(0)), static_cast<int16_t>(word(2)), static_cast<int16_t>(word(4)),
                  static_cast<int16_t>(word(6)), word(8)};
}

// Page bytes: CR next row, LF first column, '@' switches between the text
// and the hint colour, '!' ... '!' is hidden, 0 ends the page.
constexpr uint8_t kPageRow = 13, kPageColumn = 10, kPageColour = '@', kPageHidden = '!';

// The page's first cell is 1-based row 5, column 4 (pixel 24, 32); the
// cells wholly inside the box's border are 16 rows of 33 columns.
constexpr int kPageRow1 = 5, kPageCol1 = 4;
constexpr int kPageRows = 16, kPageCols = 33;
