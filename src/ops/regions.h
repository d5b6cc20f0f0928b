// Region analysis: thresholds the work area, finds its connected regions
// by one raster scan with contour tracing, and fills the RegionTable
// (core/region_table.h) with their measures as a containment tree. Owns
// only the two working planes of one analysis; draws into the given window.
// Regions of the work area's frame colour are 4-connected, the others 8.
#pragma once
#include "core/plane.h"
#include "display/window_table.h"

// The analysis behind the contour command, with the calling order of the
// other operations: window, source plane, destination plane (receives the
// contour picture: every contour in the grey of its label on 255, 0 outside
// the work area), threshold text (decimal, 0..255). 1 when it ran (also
// after "Out of Memory"), 0 when it did nothing.
int contour(DisplayWindow window, const ImagePlane* source, ImagePlane* destination,
            const char* threshold_text);

// The smallest label above n and below RegionCount whose record exists and
// is selected, or -1.
int next_selected(int n);
