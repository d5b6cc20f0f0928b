// Burns line extraction: groups the strong-gradient pixels of the work area
// by orientation (two partitions offset by half a class) into line-support
// regions, keeps those that win their pixels' votes, fits a straight line
// to each and draws it in grey 255. All tables are taken from the far heap
// for one run; the ScratchPlane holds the orientation codes.
#pragma once
#include <cstdint>
#include "core/plane.h"
#include "display/window_table.h"

// The whole extraction into the window. With the display on, the
// destination receives the partition-2 orientation picture. Failures are
// reported by message boxes; every run counts as done, so the result is 1.
int burns(DisplayWindow window, const ImagePlane* source, ImagePlane* destination);

// What the steps (burns_label.h, burns_fit.h) share with the driver.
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
