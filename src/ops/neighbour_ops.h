// Neighbourhood operations over App.WorkArea: sharpen, 3 x 3 average,
// Roberts cross, horizgrad, vertgrad, Sobel, Prewitt. The formula covers the
// area's interior; its border becomes 0; pixels outside it are neither read
// nor written. Source and destination may be the same plane; in place,
// sharpen and average work through App.ScratchPlane, Sobel and Prewitt
// through a temporary plane that they take from the far heap in any case.
// Each returns 1 when it produced an image.
#pragma once
#include "core/plane.h"
#include "display/window_table.h"

// min(|5p - N - S - E - W|, 255); does not draw (the enhance command does).
int sharpen(DisplayWindow w, const ImagePlane* src, ImagePlane* dst);
// Sum of the 3 x 3 block div 9.
int average(DisplayWindow w, const ImagePlane* src, ImagePlane* dst);
// (|p - SE| + |E - S|) div 2, written straight into the destination.
int roberts(DisplayWindow w, const ImagePlane* src, ImagePlane* dst);
// |p - S|: responds to horizontal edges.
int horizgrad(DisplayWindow w, const ImagePlane* src, ImagePlane* dst);
// |p - E|: responds to vertical edges.
int vertgrad(DisplayWindow w, const ImagePlane* src, ImagePlane* dst);
// Sobel and Prewitt from sums of absolute pair differences; 0 and
// "Not Enough Memory" when no temporary plane can be had.
int sobel(DisplayWindow w, const ImagePlane* src, ImagePlane* dst);
int prewitt(DisplayWindow w, const ImagePlane* src, ImagePlane* dst);

// Helpers shared with the region analysis and line extraction.
// Sets the first and last rows and columns of the area to `value`.
void set_border(ImagePlane* plane, const WorkAreaRect& area, uint8_t value);
// Copies the pixels of the area from one plane to another.
void copy_area(ImagePlane* dst, const ImagePlane* src, const WorkAreaRect& area);
