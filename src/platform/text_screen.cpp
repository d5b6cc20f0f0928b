/*
 * Turns console text into a grid of character codes and draws that grid as pixels. Each byte
 * written goes through put, which moves the cursor, wraps and scrolls; rendering only reads the
 * cells, so it can be repeated. Both share ts, whose ended flag, once set, stops writing and
 * showing alike.
 */
#include "platform/text_screen.h"

#include <cstring>

#include "platform/font.h"
#include "platform/video.h"

namespace {

struct TextScreen {
  unsigned char cells[kTextRows][kTextColumns] = {};
  int row = 0, col = 0;
  bool written = false;
  bool ended = false;
};
TextScreen ts;

// The PC's text attribute 7: light grey on black.
constexpr uint8_t kGrey = 170;

void scroll() {
  std::memmove(ts.cells[0], ts.cells[1], sizeof ts.cells - sizeof ts.cells[0]);
  std::memset(ts.cells[kTextRows - 1], 0, sizeof ts.cells[0]);
  ts.row = kTextRows - 1;
}

void new_line() {
  ts.col = 0;
  if (++ts.row >= kTextRows) scroll();
}

void put(unsigned char c) {
  switch (c) {
    case '\n': new_line(); return;
    case '\r': ts.col = 0; return;
    case '\a': return;
    case '\b':
      if (ts.col > 0) --ts.col;
      return;
    case '\t':
      // At least one space is put: from column 3 five, from column 8 eight.
      do put(' ');
      while (ts.col % 8 != 0);
      return;
    default:
      // The wrap waits for the next character: after 40 characters col is 40, so a line end there
      // starts one new row, not two.
      if (ts.col >= kTextColumns) new_line();
      ts.cells[ts.row][ts.col++] = c;
  }
}

}  // namespace

void ts_write(const char* text, std::size_t length) {
  if (ts.ended || Video.have_last || vid_mode() != kModeText) return;
  for (std::size_t i = 0; i < length; ++i) put(static_cast<unsigned char>(text[i]));
  ts.written = true;
}

bool ts_shown() { return ts.written && !ts.ended && !Video.have_last; }

void ts_end() { ts.ended = true; }

void ts_render(uint8_t* rgb) {
  std::memset(rgb, 0, kScreenWidth * kScreenHeight * 3);
  for (int r = 0; r < kTextRows; ++r)
    for (int c = 0; c < kTextColumns; ++c)
      for (int y = 0; y < 8; ++y) {
        uint8_t bits = Cp437Font[ts.cells[r][c]][y];
        for (int x = 0; x < 8; ++x)
          if (bits & (0x80 >> x)) std::memset(rgb + ((r * 8 + y) * kScreenWidth + c * 8 + x) * 3, kGrey, 3);
      }
}
