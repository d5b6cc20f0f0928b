// The region browser (Alt-D, macro "display regions"): shows the measures of
// the selected regions of the last analysis one at a time in a box over the
// image window that does not show results, with a cross at the region's
// centre in the ResultWindow. Reads the RegionTable; changes nothing in it.
#pragma once

void region_browser();
