// Fitting a grey image of any size to the 128 x 128 plane with an area
// filter: each output pixel is the mean of the source area it covers, with
// partly covered source pixels weighted by the part covered.
#pragma once
#include <cstdint>

#include "decode.h"

enum class FitMode { Fit, Crop, Stretch };

constexpr int kSide = 128;

// Fit: the whole image, aspect kept, centred, the rest black.
// Crop: the centred square of the shorter side, filling the plane.
// Stretch: the whole image onto the whole plane.
void fit_to_plane(const GreyImage& image, FitMode mode, uint8_t* plane);

// The area filter alone: the source rectangle (x0, y0, w, h, fractional)
// onto an out_w x out_h block at (ox, oy) of a plane with the given stride.
void resample_area(const GreyImage& image, double x0, double y0, double w, double h, uint8_t* out, int out_w,
                   int out_h, int stride);
