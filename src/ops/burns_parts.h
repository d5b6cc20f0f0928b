// The steps of the Burns line extraction, open to its driver and the tests:
// the gradient and orientation codes, the labelling of one partition, the
// selection of the kept regions and the line fit. Each works on tables the
// driver took from the far heap; none draws or shows a message.
#pragma once
#include <cstdint>
#include "core/plane.h"

// 1000 x tan(2 atan((c + 0.5) / 128)) rounded, c = 0..127: the boundary,
// as 1000 x tan 2 theta, between the slopes c/128 and (c+1)/128.
extern const int32_t SlopeTable[128];

constexpr int kBurnsStrong = 6;         // a pixel is strong at this magnitude
constexpr int kBurnsMinRegion = 6;      // a region needs more pixels than this
constexpr int kBurnsMaxLabel = 9998;
constexpr int kBurnsParents = 10000;
constexpr int kBurnsMaxKept = 2047;     // kept regions 1..2047
constexpr int kBurnsListSize = 10000;   // PixelList positions 1..9999

enum class BurnsStatus { Ok, TooMuchTexture, InternalB2 };

// Magnitude and the two orientation codes (low nibble partition 1, high
// nibble partition 2; 8 for a weak pixel) of the work area's inner pixels.
// The first row and column of the work area get code 8 and magnitude 0.
void burns_gradient(const ImagePlane* source, uint8_t* magnitude, uint8_t* codes);

// Grey of an orientation code in the pictures: 0 -> 16, c -> 32c, else 0.
inline uint8_t burns_code_grey(int code) {
  return code == 0 ? 16 : code < 8 ? static_cast<uint8_t>(code * 32) : 0;
}

// Labels one partition (shift 0 or 4 selects its nibble) from first_label
// with union-find, then renumbers densely; bound receives the partition's
// label bound.
BurnsStatus burns_label(const uint8_t* magnitude, const uint8_t* codes, int shift, int first_label,
                        int16_t* labels, int16_t* parent, int* bound);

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
