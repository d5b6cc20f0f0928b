// The contour trace of one region for the raster scan (region_scan.h):
// the neighbour tables it walks by and the trace itself, on the binary
// plane marks described there.
#pragma once
#include <cstdint>
#include "core/region_table.h"
#include "display/window_table.h"

// Plane offsets of the eight neighbours clockwise from the north-west, then
// the four clockwise from the north.
extern const int16_t NeighbourOffset[12];
// Direction at which the search around a contour pixel starts, by the
// direction the trace arrived in (indexed like NeighbourOffset).
extern const int8_t TraceTurn[12];
// Mark of a contour pixel by arriving direction and the offset index of the
// leaving one: 0 left edge, 1 right edge, 2 and 3 no mark.
extern const int8_t EdgeMark[8][12];

// Traces the contour of region r (label r->label) from its start pixel
// (plane offset), with connectivity 4 or 8; marks the binary plane, writes
// the label into the label image, sets the perimeter and bounding box.
void region_trace(DisplayWindow window, uint8_t* binary, uint8_t* label_image,
                  int start, int connectivity, RegionRecord* r);
