// The straight segments of the last line extraction (find lines, Exec
// Burns), for `write lines`: emptied at the start of each extraction and
// filled with every segment it draws, in the order drawn. One record for
// the whole run, like the region table; reset with the other records.
#pragma once
#include <cstdint>

struct LineSegment {
  int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;   // end points: column, row
};

constexpr int kLineTableSize = 2047;   // one per kept line-support region at most

struct LineTableState {
  LineSegment lines[kLineTableSize] = {};
  int16_t count = 0;
  int16_t LinesExist = 0;   // 1 after the first extraction that got to its segments
};

extern LineTableState Lines;
