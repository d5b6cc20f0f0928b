// Pictures of any size made into a 128 x 128 plane, shared by halvoran-im
// and the web page: grey from colour with the luma weights, and an area
// filter, each output pixel the mean of the source area it covers, with
// partly covered source pixels weighted by the part covered.
#pragma once
#include <cstdint>
#include <vector>

struct GreyImage {
  int width = 0;
  int height = 0;
  std::vector<float> pixels;   // row-major, width * height values 0..255
};

// Pictures larger than this are refused rather than allocated: what is
// accepted decodes in well under a second and 256 MB.
constexpr int kMaxSide = 20000;
constexpr long kMaxPixels = 4096L * 4096;

inline float luma(float r, float g, float b) { return 0.299f * r + 0.587f * g + 0.114f * b; }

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
