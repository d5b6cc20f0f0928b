// The raster scan of the region analysis, open to the driver and the tests.
// Binary plane values: 0 and 1 not yet reached by a trace; L (3..127) a
// left-edge mark of region L, L + 125 a right-edge mark (region_trace.h).
// Works on App.WorkArea and the RegionTable.
#pragma once
#include <cstdint>
#include "core/region_table.h"
#include "display/window_table.h"

// Runs the scan over the prepared binary plane (border already forced to
// FrameColour). 1 on success, 0 when a record could not be had or label 127
// was reached.
int region_scan(DisplayWindow window, uint8_t* binary, uint8_t* label_image);
