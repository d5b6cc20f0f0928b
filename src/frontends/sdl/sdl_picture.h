// Where and how large the 320 x 200 screen is drawn in a drawing area of a
// given pixel size, in either shape, and the drawing itself into an RGB
// buffer of the picture's size. Square pixels scale by the largest whole
// factor that fits. The 4:3 shape (each pixel 1.2 times as tall as wide)
// uses whole 5 x 6 blocks where they fit (1600 x 1200, 3200 x 2400, ...);
// otherwise the screen is first enlarged by whole factors and only the
// remaining step is bilinear, so every output column and row comes from at
// most two neighbouring screen columns or rows. Needs no window.
#pragma once
#include <cstdint>
#include <vector>

#include "frontends/sdl/sdl_shape.h"

struct Picture {
  int x = 0, y = 0, w = 0, h = 0;   // in the drawing area, centred
  int factor_x = 1, factor_y = 1;   // the whole-pixel enlargement before the last step
};

Picture picture_fit(int area_w, int area_h, PictureShape shape);
// The whole-pixel picture used for screenshots: 5 x 5 or 5 x 6 blocks.
Picture picture_whole(PictureShape shape);
// The size of a new window with nothing remembered: three screen widths
// across in the shape, times the display's density (its dots per inch over
// 96, rounded; 0 when unknown), as large as still fits the usable area.
struct WindowSize {
  int w = 0, h = 0;
};
WindowSize picture_first_window(PictureShape shape, float display_dpi, int usable_w, int usable_h);
// rgb: the 320 x 200 screen; out gets p.w x p.h RGB pixels.
void picture_draw(const uint8_t* rgb, const Picture& p, std::vector<uint8_t>& out);
