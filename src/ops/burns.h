// Burns line extraction: groups the strong-gradient pixels of the work area
// by orientation (two partitions offset by half a class) into line-support
// regions, keeps those that win their pixels' votes, fits a straight line
// to each and draws it in grey 255. All tables are taken from the far heap
// for one run; the ScratchPlane holds the orientation codes.
#pragma once
#include "core/plane.h"
#include "display/window_table.h"

// The whole extraction into the window. With the display on, the
// destination receives the partition-2 orientation picture. Failures are
// reported by message boxes; every run counts as done, so the result is 1.
int burns(DisplayWindow window, const ImagePlane* source, ImagePlane* destination);
