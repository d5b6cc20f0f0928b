// Point operations: each output pixel from the input pixel at the same place
// (and the marked image's pixel there): threshold, invert, contrast stretch,
// logarithm, and the image arithmetic subtract, add, and, or. Loops cover
// App.WorkArea only, so source and destination may be the same plane. Each
// returns 1 when it produced an image (and drew it into the window), else 0.
#pragma once
#include <cstdint>

#include "core/plane.h"
#include "display/window_table.h"

// Decimal value of a setting text: leading blanks, an optional sign, digits
// up to the first other character; no digits gives 0. Saturates far outside
// 0..255 instead of overflowing.
int level_value(const char* text);

// Output 255 where input >= the level of `text`, else 0. An empty text does
// nothing; a level outside 0..255 gives "Invalid threshold value (Use 0-255)".
int threshold(DisplayWindow w, const ImagePlane* src, ImagePlane* dst, const char* text);
// Output 255 - input.
int invert(DisplayWindow w, const ImagePlane* src, ImagePlane* dst);
// Contrast stretch of low..high to 0..255 with the single-precision scale
// 255.0f / (high - low); "Invalid stretch values" unless 0 <= low <= high <= 255.
// With low = high every level from low up becomes 255 (our choice).
int stretch(DisplayWindow w, const ImagePlane* src, ImagePlane* dst, int low, int high);
// Logarithm through the table of log_table().
int logimage(DisplayWindow w, const ImagePlane* src, ImagePlane* dst);
// table[v] = trunc(log10(v) * 255 / 2.41); table[0] = 0 (our choice).
const uint8_t* log_table();

// Image arithmetic with App.MarkedImage as the second operand. The shared
// preamble (arith_operand) marks the other buffer of a ring of two, or
// answers "No Image Marked" / "Put unmarked image in current buffer".
const ImagePlane* arith_operand();
int subtractimage(DisplayWindow w, const ImagePlane* src, ImagePlane* dst);  // |s - m|
int addimage(DisplayWindow w, const ImagePlane* src, ImagePlane* dst);       // min(s + m, 255)
int andimage(DisplayWindow w, const ImagePlane* src, ImagePlane* dst);       // s & m
int orimage(DisplayWindow w, const ImagePlane* src, ImagePlane* dst);        // s | m
