// The regions found by the last analysis, arranged as a containment tree.
// Records are allocated when a label is first needed and reused by later
// analyses; the table lives for the whole run.
#pragma once
#include <cstdint>

struct RegionRecord {
  RegionRecord* next = nullptr;         // next sibling under the same parent
  RegionRecord* first_child = nullptr;
  RegionRecord* parent = nullptr;
  int16_t colour = 0;                   // 1 "White" (above the threshold), 0 "Black"
  int16_t label = 0;                    // 3..127; 253 for the root
  int16_t maxx = 0, minx = 0, maxy = 0, miny = 0;
  int16_t area = 0;
  int16_t xcenter = 0, ycenter = 0;
  int16_t holes = 0;
  int16_t perimeter = 0;
  int16_t selected = 0;
};

constexpr int kRegionTableSize = 128;
constexpr int kRootLabel = 2;        // table entry of the root
constexpr int kFirstRegionLabel = 3;

// The table and its counters, one record like the ring.
struct RegionTableState {
  RegionRecord* RegionTable[kRegionTableSize] = {};
  int16_t RegionCount = kFirstRegionLabel;   // next free label; regions are 3..RegionCount-1
  int16_t RegionsExist = 0;                  // 1 after the first analysis
  int16_t FrameColour = 0;                   // binary value of the work area's top-left pixel
};

extern RegionTableState Regions;
