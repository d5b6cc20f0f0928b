// The line fit of the Burns extraction, open to its driver and the tests:
// the votes and selection of the kept regions, their pixel lists and the
// fitted segments. Works on tables the driver took from the far heap;
// draws nothing and shows no message.
#pragma once
#include <cstdint>
#include "ops/burns.h"

// 1000 x tan(2 atan((c + 0.5) / 128)) rounded, c = 0..127: the boundary,
// as 1000 x tan 2 theta, between the slopes c/128 and (c+1)/128.
extern const int32_t SlopeTable[128];

// Sizes, votes and the selection over labels 1..bound: a kept label's size
// entry becomes its region number k, with line_start[k] its first PixelList
// position; kept receives the number of kept regions.
BurnsStatus burns_select(const int16_t* labels1, const int16_t* labels2, int bound, int16_t* size,
                         int16_t* votes, int16_t* line_start, int16_t* line_count, int* kept);

// Puts each inner pixel into the PixelList of the kept regions of its two
// labels.
BurnsStatus burns_lists(const int16_t* labels1, const int16_t* labels2, const int16_t* size,
                        const int16_t* line_start, int16_t* line_count, int16_t* pixel_list);

// Direction (dx, dy) of a fitted line from a = 2 (n Sxy - Sx Sy) and
// b = (n Sxx - Sx^2) - (n Syy - Sy^2), both within 16 bits.
void burns_direction(int32_t a, int32_t b, int* dx, int* dy);

struct BurnsSegment { int x1, y1, x2, y2; bool valid; };

// Fits a line to the n pixels (plane offsets) of one region, weighting each
// by its magnitude and keeping those whose partition-2 grey is near the
// weighted mean; gives the end points on the region's bounding box.
BurnsSegment burns_fit(const int16_t* pixels, int n, const uint8_t* magnitude, const uint8_t* codes);
